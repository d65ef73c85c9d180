/*
 * Keeps a data folder to one holder by taking a non-blocking flock on a file inside it. The
 * constructor opens the file and tries the lock once, with three outcomes: held, refused with
 * DataFolderInUseError, or a warning with nothing held. The descriptor alone records the state, so
 * Held() and the destructor both go by whether _fd is negative.
 */
#include "engine/app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/logging/PlatformLog.h"

namespace Engine {

DataFolderInUseError::DataFolderInUseError(const std::string& productName,
                                           std::filesystem::path folder)
    : std::runtime_error(productName + " is already running with data folder " + folder.string()),
      _folder(std::move(folder)) {}

DataFolderLock::DataFolderLock(std::filesystem::path folder, const std::string& productName)
    : _folder(std::move(folder)) {
    const std::filesystem::path file = _folder / FileName;
    // O_NOFOLLOW makes the open fail when the lock file is a symbolic link, which then ends in the
    // warning below.
    _fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (_fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A read-only folder: a lock file made by an earlier run can still be
        // locked through a read-only descriptor.
        _fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (_fd < 0) {
        Tarn::Shared::PlatformLog::Warning("Cannot lock the data folder " + _folder.string() + " (" +
                                           file.string() + ": " + std::strerror(errno) +
                                           "); another game process could use it at the same time");
        return;
    }
    int rc;
    // A signal can interrupt the call with EINTR, which says nothing about the lock, so it is
    // tried again.
    do {
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        return;
    }
    // Saved first, because close may overwrite errno. The close must come before the throw: the
    // destructor does not run for an object whose constructor throws.
    const int error = errno;
    ::close(_fd);
    _fd = -1;
    if (error == EWOULDBLOCK) {
        throw DataFolderInUseError(productName, _folder);
    }
    Tarn::Shared::PlatformLog::Warning("Cannot lock the data folder " + _folder.string() + " (" +
                                       std::strerror(error) +
                                       "); another game process could use it at the same time");
}

DataFolderLock::~DataFolderLock() {
    if (_fd >= 0) {
        ::close(_fd);  // closing the only descriptor releases the lock
    }
}

}  // namespace Engine
