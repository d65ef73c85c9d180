#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// Writes `parts` one after another to a file beside `file` (its folder made
// when missing), then renames that over `file`, so a reader never finds half
// a file, even after a run that stopped while writing. Returns what failed,
// or an empty text when the file is in place; a failure leaves no file
// behind and `file` as it was.
std::string ReplaceFile(const std::filesystem::path& file,
                        std::initializer_list<std::string_view> parts);

}  // namespace Engine
