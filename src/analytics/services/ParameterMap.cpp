#include "analytics/services/ParameterMap.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/errors/Exceptions.h"
#include "foundation/util/Overloaded.h"

namespace Tarn::Services {
namespace {

using Shared::Overloaded;

// Shortest text that reads back as the same number; whole numbers keep a
// ".0" so the JSON still says the value was fractional.
template <class T>
std::string FloatJson(T value) {
    if (std::isnan(value))
        return "\"NaN\"";
    if (std::isinf(value))
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string ValueJson(const ParameterValue& value) {
    return std::visit(Overloaded{
                          [](std::nullptr_t) -> std::string { return "null"; },
                          [](const std::string& s) -> std::string {
                              // Invalid UTF-8 in a logged text must not stop the log line.
                              return nlohmann::json(s).dump(
                                  -1, ' ', false, nlohmann::json::error_handler_t::replace);
                          },
                          [](std::int32_t v) -> std::string { return std::to_string(v); },
                          [](std::int64_t v) -> std::string { return std::to_string(v); },
                          [](float v) { return FloatJson(v); },
                          [](double v) { return FloatJson(v); },
                          [](bool v) -> std::string { return v ? "true" : "false"; },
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

const ParameterValue* ParameterMap::Find(std::string_view key) const {
    for (const auto& entry : _entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

std::string ParameterMap::ToJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : _entries) {
        if (!first)
            out += ',';
        first = false;
        out += ValueJson(key);
        out += ':';
        out += ValueJson(value);
    }
    out += '}';
    return out;
}

}  // namespace Tarn::Services
