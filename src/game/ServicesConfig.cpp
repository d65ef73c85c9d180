/*
 * Turns the services file into one checked configuration, stopping at the first fault. Load()
 * reads the text and hands it to Parse(), which passes the whole document to each section's reader
 * in turn and reads the host section itself. The readers' own configuration errors leave here as
 * ServicesConfigError, so callers have one type to catch for them.
 */
#include "game/ServicesConfig.h"

#include <nlohmann/json.hpp>

#include "engine/loop/Application.h"
#include "foundation/util/QuotedText.h"
#include "foundation/util/TextFile.h"
#include "sdk/ads/AdsConfig.h"

namespace {

// An empty field drops its part of the message: with one it reads "services.json:
// host.PrivacyPolicyLink: must be a text", without it "services.json: must hold a JSON object".
[[noreturn]] void Fail(const std::string& file, const std::string& field,
                       const std::string& problem) {
    throw ServicesConfigError(Tarn::Shared::QuotedIfNeeded(file) +
                              (field.empty() ? "" : ": " + field) + ": " + problem);
}

// A missing or empty section gives an empty link, while a misspelt key is an error rather than
// being ignored.
std::string ReadPrivacyPolicyLink(const nlohmann::ordered_json& services, const std::string& file) {
    const auto section = services.find("host");
    if (section == services.end())
        return {};
    if (!section->is_object())
        Fail(file, "host", "must be an object");
    std::string link;
    for (const auto& [key, value] : section->items()) {
        if (key != "PrivacyPolicyLink")
            Fail(file, "host." + key, "is not a known setting");
        if (!value.is_string())
            Fail(file, "host.PrivacyPolicyLink", "must be a text");
        link = value.get<std::string>();
        std::string why;
        if (!Engine::Application::IsOpenableUrl(link, &why))
            Fail(file, "host.PrivacyPolicyLink", why);
    }
    return link;
}

}  // namespace

ServicesConfig ServicesConfig::Load(const std::filesystem::path& contentDir) {
    const auto path = contentDir / FileName;
    std::string text;
    try {
        text = Tarn::Shared::ReadTextFile(path);
    } catch (const Tarn::Shared::TextFileError& e) {
        Fail(path.string(), "", e.what());
    }
    return Parse(text, path.string());
}

ServicesConfig ServicesConfig::Parse(const std::string& text, const std::string& file) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Fail(file, "", std::string("is not valid JSON: ") + e.what());
    }
    if (!document.is_object())
        Fail(file, "", "must hold a JSON object");
    ServicesConfig config;
    // Each part reads its own section and names the field at fault.
    try {
        config.Ads = Sdk::Ads::ReadAdsConfig(nlohmann::json(document));
        config.Attribution = Sdk::ParseAttributionConfig(document, file);
        config.Review = Tarn::Services::ParseReviewConfig(document, file);
    } catch (const Sdk::Ads::AdsConfigError& e) {
        // The ads reader is not given the file name, so it is added here; the two readers below
        // receive it, and their text passes on unchanged.
        Fail(file, "", e.what());
    } catch (const Sdk::AttributionConfigError& e) {
        throw ServicesConfigError(e.what());
    } catch (const Tarn::Services::ReviewConfigError& e) {
        throw ServicesConfigError(e.what());
    }
    config.PrivacyPolicyLink = ReadPrivacyPolicyLink(document, file);
    return config;
}
