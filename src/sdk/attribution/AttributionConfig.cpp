/*
 * Turns the attribution part of a service configuration into typed options. Loading reads a file
 * into ordered JSON and hands it to the ordered parse, which starts from the struct's defaults and
 * overwrites one field for each key it meets; the plain JSON overload converts its document and
 * takes the same path. Small readers check the values and report through one function that throws,
 * so a caller gets a whole configuration or an exception.
 */
#include "sdk/attribution/AttributionConfig.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace Sdk {
namespace {

constexpr std::string_view Section = "attribution";

// With an empty key the message names just the section. Source "services.json" and key "AppId"
// give "services.json: attribution.AppId must be a text".
[[noreturn]] void Fail(std::string_view source, std::string_view key, std::string_view problem) {
    std::string text(source);
    text += ": ";
    text += Section;
    if (!key.empty()) {
        text += ".";
        text += key;
    }
    text += " ";
    text += problem;
    throw AttributionConfigError(text);
}

std::string Text(const nlohmann::ordered_json& value, std::string_view source,
                 std::string_view key) {
    if (!value.is_string()) {
        Fail(source, key, "must be a text");
    }
    return value.get<std::string>();
}

// A value that is not a text becomes an empty string, which matches no name, so a wrong kind and
// an unknown name end in the same error.
AttributionAnswer Answer(const nlohmann::ordered_json& value, std::string_view source) {
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    if (text == "ConversionData") {
        return AttributionAnswer::ConversionData;
    }
    if (text == "Failure") {
        return AttributionAnswer::Failure;
    }
    if (text == "Never") {
        return AttributionAnswer::Never;
    }
    Fail(source, "Answer", "must be one of \"ConversionData\", \"Failure\", \"Never\"");
}

double Delay(const nlohmann::ordered_json& value, std::string_view source) {
    if (!value.is_number()) {
        Fail(source, "DelaySeconds", "must be a number of seconds");
    }
    double seconds = value.get<double>();
    // NaN compares false with both bounds and would pass the range tests, hence isfinite. The
    // limits 0 and 3600 are themselves accepted.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > MaxAttributionDelaySeconds) {
        Fail(source, "DelaySeconds", "must be between 0 and 3600");
    }
    return seconds;
}

}  // namespace

AttributionConfig ParseAttributionConfig(const nlohmann::ordered_json& services,
                                         std::string_view source) {
    AttributionConfig config;
    if (!services.is_object()) {
        throw AttributionConfigError(std::string(source) + ": must be a JSON object");
    }
    auto found = services.find(Section);
    if (found == services.end()) {
        return config;
    }
    const nlohmann::ordered_json& section = *found;
    if (!section.is_object()) {
        Fail(source, "", "must be an object");
    }
    for (const auto& [key, value] : section.items()) {
        if (key == "DevKey") {
            config.DevKey = Text(value, source, key);
        } else if (key == "AppId") {
            config.AppId = Text(value, source, key);
        } else if (key == "Answer") {
            config.Sdk.Answer = Answer(value, source);
        } else if (key == "DelaySeconds") {
            config.Sdk.DelaySeconds = Delay(value, source);
        } else if (key == "ConversionData") {
            if (!value.is_object()) {
                Fail(source, key, "must be an object");
            }
            // Replaces the default data whole rather than merging with it: a default key left out
            // of the configured object is absent from the answer.
            config.Sdk.Data = value;
        } else if (key == "FailureMessage") {
            config.Sdk.FailureMessage = Text(value, source, key);
        } else if (key == "DebugLog") {
            if (!value.is_boolean()) {
                Fail(source, key, "must be true or false");
            }
            config.Sdk.DebugLog = value.get<bool>();
        } else {
            Fail(source, key, "is not a known setting");
        }
    }
    return config;
}

AttributionConfig ParseAttributionConfig(const nlohmann::json& services, std::string_view source) {
    // Plain json keeps its keys sorted, so the file's order is already lost here; the round trip
    // through text only changes the type.
    return ParseAttributionConfig(nlohmann::ordered_json::parse(services.dump()), source);
}

AttributionConfig LoadAttributionConfig(const std::filesystem::path& servicesFile) {
    // Errors in the section name the file without its folder; read and syntax errors give the full
    // path.
    std::string name = servicesFile.filename().string();
    std::ifstream in(servicesFile, std::ios::binary);
    if (!in) {
        throw AttributionConfigError(servicesFile.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The false argument makes bad syntax yield a discarded value instead of the library's own
    // exception, so it can be reported as AttributionConfigError.
    auto document = nlohmann::ordered_json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        throw AttributionConfigError(servicesFile.string() + ": is not valid JSON");
    }
    return ParseAttributionConfig(document, name);
}

}  // namespace Sdk
