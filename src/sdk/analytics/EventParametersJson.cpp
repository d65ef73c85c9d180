#include "sdk/analytics/EventParametersJson.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>

#include <nlohmann/json.hpp>

#include "foundation/util/JsonText.h"

namespace Sdk {
namespace {

void AppendValue(std::string& out, const std::string& text) {
    Tarn::Shared::AppendJsonString(out, text);
}

void AppendValue(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

void AppendValue(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    // The number writer of nlohmann::json's dump (shortest round-trip digits,
    // "3.0" for whole numbers, "1e+15" from 16 digits before the point on), so stored rows read
    // the same as those written through a JSON value.
    char digits[64];
    char* end = nlohmann::detail::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, static_cast<std::size_t>(end - digits));
}

bool SameName(const AnalyticsParameter& a, const AnalyticsParameter& b) {
    return a.Name.size() == b.Name.size() && a.Name == b.Name;
}

bool HasRepeatedName(std::span<const AnalyticsParameter> parameters) {
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (SameName(parameters[i], parameters[j]))
                return true;
        }
    }
    return false;
}

// The index of the last parameter from `first` on with the name of parameter
// `first`, or npos when an earlier one has that name (it was written there).
std::size_t ValueToWrite(std::span<const AnalyticsParameter> parameters, std::size_t first) {
    for (std::size_t i = 0; i < first; ++i) {
        if (SameName(parameters[i], parameters[first]))
            return std::string::npos;
    }
    std::size_t last = first;
    for (std::size_t i = first + 1; i < parameters.size(); ++i) {
        if (SameName(parameters[i], parameters[first]))
            last = i;
    }
    return last;
}

}  // namespace

std::string EventParametersJson(std::span<const AnalyticsParameter> parameters) {
    std::size_t size = 2;
    for (const auto& parameter : parameters) {
        const auto* text = std::get_if<std::string>(&parameter.Value);
        size += parameter.Name.size() + (text != nullptr ? text->size() : 0) + 28;
    }
    std::string out;
    out.reserve(size);
    out += '{';
    const bool repeated = HasRepeatedName(parameters);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::size_t value = repeated ? ValueToWrite(parameters, i) : i;
        if (value == std::string::npos)
            continue;
        if (out.size() > 1)
            out += ',';
        Tarn::Shared::AppendJsonString(out, parameters[i].Name);
        out += ':';
        std::visit([&](const auto& v) { AppendValue(out, v); }, parameters[value].Value);
    }
    out += '}';
    return out;
}

}  // namespace Sdk
