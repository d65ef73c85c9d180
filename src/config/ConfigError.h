#pragma once

#include <stdexcept>
#include <string>

#include "foundation/util/QuotedText.h"

// A configuration file that is missing, unreadable or breaks a rule. The
// message names the file and the field: "content/game.json: Cars[2].Price: must be >= 0"
// (a file name with blanks or control characters is quoted, escaped).
class ConfigError : public std::runtime_error {
public:
    ConfigError(const std::string& file, const std::string& field, const std::string& problem)
        : std::runtime_error(Tarn::Shared::QuotedIfNeeded(file) + (field.empty() ? "" : ": " + field) + ": " + problem) {}
};
