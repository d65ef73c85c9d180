/*
 * Reads a whole file into memory in blocks, up to a limit, and turns each failure it detects into
 * an error that carries just the reason.
 */
#include "foundation/util/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace Tarn::Shared {

namespace {

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Whole megabytes read as "64 MB"; other sizes, such as 1500000, stay in bytes.
std::string Size(std::size_t bytes) {
    constexpr std::size_t mb = std::size_t{1} << 20;
    return bytes >= mb && bytes % mb == 0 ? std::to_string(bytes / mb) + " MB"
                                          : std::to_string(bytes) + " bytes";
}

}  // namespace

std::string ReadTextFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code ec;
    // With an error code the test does not throw; a missing file gives false and is reported by
    // the open below.
    if (std::filesystem::is_directory(file, ec)) {
        throw TextFileError("is a folder, not a file");
    }
    // C stdio reports read errors through errno and never throws, unlike a
    // file stream, whose buffer throws on a failed read.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) {
        throw TextFileError("cannot be opened: " + Reason(errno));
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        std::size_t got = std::fread(buffer, 1, sizeof buffer, in.get());
        // Subtracting avoids overflow, and text never exceeds maxBytes, so the difference cannot
        // wrap. A file of exactly maxBytes is accepted.
        if (got > maxBytes - text.size()) {
            throw TextFileError("is larger than " + Size(maxBytes) +
                                ", more than any game file needs");
        }
        text.append(buffer, got);
        // A short read means either the end of the file or an error, and only ferror tells them
        // apart.
        if (got < sizeof buffer) {
            if (std::ferror(in.get())) {
                throw TextFileError("cannot be read: " + Reason(errno));
            }
            break;
        }
    }
    return text;
}

}  // namespace Tarn::Shared
