#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace TestSupport {

// Where picture tests write: $CURBSIDE_SCREENSHOT_DIR when set (to look at
// them), else a temporary folder named after `prefix`, removed afterwards.
class PictureFolder {
public:
    explicit PictureFolder(const std::string& prefix = "pictures") {
        if (const char* dir = std::getenv("CURBSIDE_SCREENSHOT_DIR"); dir && *dir) {
            _path = dir;
        } else {
            _path = std::filesystem::temp_directory_path() /
                    (prefix + "-" + std::to_string(::getpid()));
            _remove = true;
        }
        std::filesystem::create_directories(_path);
    }
    ~PictureFolder() {
        if (_remove) {
            std::error_code ec;
            std::filesystem::remove_all(_path, ec);
        }
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
    bool _remove = false;
};

}  // namespace TestSupport
