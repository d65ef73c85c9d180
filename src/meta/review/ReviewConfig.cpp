/*
 * Turns the "review" section of the service configuration into a ReviewConfig, stopping at the
 * first problem with an exception that names the source. LoadReviewConfig reads and parses the
 * file, then hands the document to the ordered_json overload, which does the checking for both
 * other entry points.
 */
#include "meta/review/ReviewConfig.h"

#include <fstream>
#include <sstream>

#include "engine/loop/Application.h"

namespace Tarn::Services {
namespace {

// An empty key names the section itself: "services.json: review must be an object", against
// "services.json: review.StoreLink must be a text".
[[noreturn]] void Fail(std::string_view source, std::string_view key, std::string_view problem) {
    std::string text(source);
    text += ": review";
    if (!key.empty()) {
        text += ".";
        text += key;
    }
    text += " ";
    text += problem;
    throw ReviewConfigError(text);
}

}  // namespace

ReviewConfig ParseReviewConfig(const nlohmann::ordered_json& services, std::string_view source) {
    ReviewConfig config;
    if (!services.is_object()) {
        throw ReviewConfigError(std::string(source) + ": must be a JSON object");
    }
    auto found = services.find("review");
    if (found == services.end()) {
        return config;
    }
    if (!found->is_object()) {
        Fail(source, "", "must be an object");
    }
    for (const auto& [key, value] : found->items()) {
        if (key != "StoreLink") {
            Fail(source, key, "is not a known setting");
        }
        // The type is checked first because get<std::string>() below throws the JSON library's own
        // exception on a non-string.
        if (!value.is_string()) {
            Fail(source, key, "must be a text");
        }
        std::string why;
        if (!Engine::Application::IsOpenableUrl(value.get<std::string>(), &why)) {
            Fail(source, key, "cannot be opened: " + why);
        }
        config.StoreLink = value.get<std::string>();
    }
    return config;
}

// Converts by writing the document out and parsing it again, so one set of checks serves both JSON
// types.
ReviewConfig ParseReviewConfig(const nlohmann::json& services, std::string_view source) {
    return ParseReviewConfig(nlohmann::ordered_json::parse(services.dump()), source);
}

ReviewConfig LoadReviewConfig(const std::filesystem::path& servicesFile) {
    std::ifstream in(servicesFile, std::ios::binary);
    if (!in) {
        throw ReviewConfigError(servicesFile.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions switched off by the false, bad input comes back as a discarded value, tested
    // next.
    auto document = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        throw ReviewConfigError(servicesFile.string() + ": is not valid JSON");
    }
    return ParseReviewConfig(document, servicesFile.filename().string());
}

}  // namespace Tarn::Services
