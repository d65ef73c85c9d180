// Arbitrary bytes through the JSON text writers of analytics events: each
// gives byte for byte what nlohmann::json's dump gives for the same value
// (invalid UTF-8 replaced), and what it writes reads back as the text given
// whenever that text was valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "analytics/services/ParameterMap.h"
#include "foundation/util/JsonText.h"
#include "foundation/util/Utf16.h"
#include "sdk/analytics/EventParametersJson.h"

namespace {

constexpr auto Replace = nlohmann::json::error_handler_t::replace;

std::string Dumped(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, Replace);
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t bytes = Tarn::Shared::Utf8SequenceBytes(text, i);
        if (bytes == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        i += bytes;
    }
    return true;
}

// Pieces of the input between NUL bytes.
std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            pieces.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string written = Tarn::Shared::JsonString(text);
    FUZZ_CHECK(written == Dumped(text));
    const auto read = nlohmann::json::parse(written, nullptr, false);
    FUZZ_CHECK(read.is_string());
    if (IsValidUtf8(text))
        FUZZ_CHECK(read.get<std::string>() == text);

    // Pieces in pairs: a key and a text value, with repeated keys and
    // every kind of number mixed in.
    const auto pieces = Pieces(text);
    Tarn::Services::ParameterMap map;
    std::vector<Sdk::AnalyticsParameter> row;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    std::string general = "{";
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string& key = pieces[i];
        const std::string& value = pieces[i + 1];
        const auto number = static_cast<std::int64_t>(value.size()) * (i % 3 == 0 ? -1 : 1);
        if (value.size() % 2 == 0) {
            row.push_back({key, value});
            object[key] = value;
        } else {
            row.push_back({key, number});
            object[key] = number;
        }
        if (!map.ContainsKey(key)) {
            map.Add(key, value);
            general += (general.size() > 1 ? "," : "") + Dumped(key) + ":" + Dumped(value);
        }
    }
    general += '}';
    FUZZ_CHECK(map.ToJson() == general);
    FUZZ_CHECK(Sdk::EventParametersJson(row) == object.dump(-1, ' ', false, Replace));
    return 0;
}
