/*
 * Keeps event parameters as a vector of key and value pairs and renders them as text. Add and Set
 * both walk the vector before appending, which keeps each key unique and the insertion order
 * intact; Find does the same walk for readers. ToJson goes over the pairs once and passes each
 * value to AppendValueJson, which picks a writer by the type the variant holds. ParameterValueText
 * is a separate rendering with its own spellings for booleans, null and non-finite floats, so its
 * output can't stand in for the JSON form.
 */
#include "analytics/services/ParameterMap.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "foundation/errors/Exceptions.h"
#include "foundation/util/JsonText.h"
#include "foundation/util/Overloaded.h"

namespace Tarn::Services {
namespace {

using Shared::Overloaded;

// Shortest text that reads back as the same number; whole numbers keep a
// ".0" so the JSON still says the value was fractional.
template <class T>
void AppendFloatJson(std::string& out, T value) {
    // JSON has no literal for NaN or the infinities, so they are written as quoted strings; bare
    // words would make the whole object unparsable.
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    // The buffer already holds earlier keys and values, so the search below starts at this number;
    // a '.' in an earlier key would otherwise suppress the suffix. A value printed as "3" becomes
    // "3.0", while "1e+20" stays as it is.
    const std::size_t start = out.size();
    fmt::format_to(std::back_inserter(out), "{}", value);
    if (out.find_first_of(".e", start) == std::string::npos)
        out += ".0";
}

template <class T>
void AppendInteger(std::string& out, T value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars can't run
    // out of room and its error code needs no check.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

void AppendValueJson(std::string& out, const ParameterValue& value) {
    std::visit(Overloaded{
                   [&](std::nullptr_t) { out += "null"; },
                   // Invalid UTF-8 in a logged text is replaced, so it never stops the log line.
                   [&](const std::string& s) { Shared::AppendJsonString(out, s); },
                   [&](std::int32_t v) { AppendInteger(out, v); },
                   [&](std::int64_t v) { AppendInteger(out, v); },
                   [&](float v) { AppendFloatJson(out, v); },
                   [&](double v) { AppendFloatJson(out, v); },
                   [&](bool v) { out += v ? "true" : "false"; },
               },
               value);
}

}  // namespace

std::string ParameterValueText(const ParameterValue& value) {
    return std::visit(Overloaded{
                          [](std::nullptr_t) -> std::string { return {}; },
                          [](const std::string& s) { return s; },
                          [](std::int32_t v) { return std::to_string(v); },
                          [](std::int64_t v) { return std::to_string(v); },
                          [](float v) { return fmt::format("{}", v); },
                          [](double v) { return fmt::format("{}", v); },
                          [](bool v) -> std::string { return v ? "True" : "False"; },
                      },
                      value);
}

ParameterMap::ParameterMap(std::initializer_list<Entry> entries) {
    _entries.reserve(entries.size());
    for (const auto& entry : entries)
        Add(entry.first, entry.second);
}

void ParameterMap::Add(std::string key, ParameterValue value) {
    // Checked before the key is moved into the vector, because the message still needs its text.
    if (ContainsKey(key)) {
        throw Shared::ArgumentException(
            "An item with the same key has already been added. Key: " + key, "key");
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

void ParameterMap::Set(std::string key, ParameterValue value) {
    for (auto& entry : _entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the vector, so a later Add, or a Set that appends, may reallocate and
// leave it dangling.
const ParameterValue* ParameterMap::Find(std::string_view key) const {
    for (const auto& entry : _entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

std::string ParameterMap::ToJson() const {
    // Room for the keys and texts plus quotes, separators and short numbers,
    // so the text is usually built without growing.
    std::size_t size = 2;
    // An estimate, not a limit: {"level":12} reserves 2 + 5 + 24 = 31 characters and uses 12.
    // Escaped characters aren't counted, so the string may still grow.
    for (const auto& [key, value] : _entries) {
        const auto* text = std::get_if<std::string>(&value);
        size += key.size() + (text != nullptr ? text->size() : 0) + 24;
    }
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (const auto& [key, value] : _entries) {
        if (!first)
            out += ',';
        first = false;
        Shared::AppendJsonString(out, key);
        out += ':';
        AppendValueJson(out, value);
    }
    out += '}';
    return out;
}

}  // namespace Tarn::Services
