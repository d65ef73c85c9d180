#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The names the traffic cars' drivers are given, read from
// content/driver-names.json: {"Names": ["Name", "Jake", ...]}. A name that
// occurs several times is drawn that much more often. Every entry is a short
// text (at most MaxLength characters, no control characters) so that it fits
// its badge; a list that breaks a rule throws ConfigError naming the entry.
struct DriverNames {
    static constexpr std::size_t MaxLength = 16;
    static constexpr const char* FileName = "driver-names.json";

    static std::vector<std::string> Load(const std::filesystem::path& file);
};
