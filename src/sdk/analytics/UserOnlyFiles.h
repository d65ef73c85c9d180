#pragma once

#include <filesystem>

namespace Sdk {

// The analytics database and crash reports carry the player's identifiers:
// folders and files made for them are readable by the user only, whatever
// the process's umask.

// Creates the folder and its missing parents with user-only permissions.
// Folders that exist are left as they are.
void CreateFolderUserOnly(const std::filesystem::path& folder);

// Creates an empty file with user-only permissions when it does not exist.
void CreateFileUserOnly(const std::filesystem::path& path);

}  // namespace Sdk
