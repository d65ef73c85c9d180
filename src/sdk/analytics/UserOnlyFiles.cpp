/*
 * Creates folders and files through POSIX calls that take the mode at creation, so no moment
 * exists when an entry is there with wider permissions.
 */
#include "sdk/analytics/UserOnlyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace Sdk {

void CreateFolderUserOnly(const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return;
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        CreateFolderUserOnly(folder.parent_path());
    }
    ::mkdir(folder.c_str(), S_IRWXU);
}

void CreateFileUserOnly(const std::filesystem::path& path) {
    // O_EXCL makes the open fail when the path exists, leaving that file's content and mode
    // untouched.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace Sdk
