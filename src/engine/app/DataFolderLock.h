#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace Engine {

// Thrown when another process holds the lock on the data folder.
class DataFolderInUseError : public std::runtime_error {
public:
    DataFolderInUseError(const std::string& productName, std::filesystem::path folder);
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
};

// An advisory lock on a data folder, so that two game processes never use one
// folder at the same time. It is a flock on a lock file in the folder: the
// kernel releases it when the process ends in any way, so a killed game never
// leaves a stale lock behind. The file descriptor is not inherited by programs
// the game starts.
class DataFolderLock {
public:
    static constexpr const char* FileName = "instance.lock";

    // Takes the lock; throws DataFolderInUseError when another process holds
    // it. When the lock file cannot be made or locked at all (a read-only
    // folder without one, a file system without locks) it says so in one
    // warning and holds nothing: the game still runs.
    DataFolderLock(std::filesystem::path folder, const std::string& productName);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool Held() const { return _fd >= 0; }
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
    int _fd = -1;
};

}  // namespace Engine
