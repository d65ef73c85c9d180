#include "foundation/util/JsonText.h"

#include <array>
#include <cstddef>

#include <nlohmann/json.hpp>

#include "foundation/util/Utf16.h"

namespace Tarn::Shared {
namespace {

// Bytes that end a run of bytes copied verbatim: the ones JSON escapes, and
// the lead bytes of multi-byte UTF-8 sequences, which are checked.
constexpr std::array<bool, 256> StopsRun = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    return table;
}();

void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    constexpr char Hex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]};
    out.append(escape, sizeof escape);
}

// The general writer, for texts that are not valid UTF-8: its replacement
// rules (how many U+FFFD a broken sequence becomes) are kept exactly.
void AppendReplacingInvalid(std::string& out, std::string_view text) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.reserve(start + text.size() + 2);
    out += '"';
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!StopsRun[c]) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t bytes = Utf8SequenceBytes(text, i);
            if (bytes == 1) {
                out.resize(start);
                AppendReplacingInvalid(out, text);
                return;
            }
            i += bytes;
            continue;
        }
        out.append(text.data() + runStart, i - runStart);
        AppendEscape(out, c);
        runStart = ++i;
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

std::string JsonString(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace Tarn::Shared
