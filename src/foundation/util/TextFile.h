#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Tarn::Shared {

// A file from outside (content, an input script) that cannot be read. The
// message is the reason only ("is a folder, not a file"); the caller adds
// the file's name and what it was for.
class TextFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a whole file. A folder, a missing or unreadable file, a read error
// and a file longer than maxBytes raise TextFileError; nothing else escapes.
// The limit keeps an endless source (a device, a runaway file) from filling
// memory.
std::string ReadTextFile(const std::filesystem::path& file,
                         std::size_t maxBytes = std::size_t{64} << 20);

}  // namespace Tarn::Shared
