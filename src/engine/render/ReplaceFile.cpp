/*
 * Saves a file in one step through a temporary sibling, reporting each failure as text rather than
 * by error code.
 */
#include "engine/render/ReplaceFile.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

namespace Engine {

std::string ReplaceFile(const std::filesystem::path& file,
                        std::initializer_list<std::string_view> parts) {
    std::error_code ec;
    if (!file.parent_path().empty())
        std::filesystem::create_directories(file.parent_path(), ec);
    // Same folder, so the rename stays within one filesystem; the process id keeps two processes'
    // temporaries apart.
    auto temporary = file;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (std::string_view part : parts)
            out.write(part.data(), static_cast<std::streamsize>(part.size()));
        // Closing flushes the buffer, so a late write error still shows in the check below.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return "cannot write '" + temporary.string() + "'";
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // Built first, because the removal below overwrites `ec`.
        const std::string why = "cannot move it into place: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return why;
    }
    return {};
}

}  // namespace Engine
