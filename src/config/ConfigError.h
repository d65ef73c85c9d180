#pragma once

#include <stdexcept>
#include <string>

// A configuration file that is missing, unreadable or breaks a rule. The
// message names the file and the field: "content/game.json: Cars[2].Price: must be >= 0".
class ConfigError : public std::runtime_error {
public:
    ConfigError(const std::string& file, const std::string& field, const std::string& problem)
        : std::runtime_error(file + (field.empty() ? "" : ": " + field) + ": " + problem) {}
};
