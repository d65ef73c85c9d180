#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Tarn::Services {

// The "review" section of the service configuration.
struct ReviewConfig {
    // The game's store page, opened when the player agrees to rate the game.
    std::string StoreLink;
};

class ReviewConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the "review" section of a service configuration document (the whole
// document is given):
//     "review": { "StoreLink": "https://..." }
// A missing section or key leaves StoreLink empty (the prompt then cannot
// open a page and says so when asked). A section that is not an object, an
// unknown key, or a link that is not an http or https address raises
// ReviewConfigError naming `source` and the field.
ReviewConfig ParseReviewConfig(const nlohmann::ordered_json& services,
                               std::string_view source = "services.json");
ReviewConfig ParseReviewConfig(const nlohmann::json& services,
                               std::string_view source = "services.json");
// Reads and parses a service configuration file; a missing or unreadable
// file, or one that is not JSON, raises ReviewConfigError too.
ReviewConfig LoadReviewConfig(const std::filesystem::path& servicesFile);

}  // namespace Tarn::Services
