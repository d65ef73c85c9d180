#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonSerializationException.h"
#include "persistence/json/JsonSerializerSettings.h"
#include "persistence/json/JsonTypeIdentity.h"

// Converts values to and from JSON documents in either form. The typed form
// puts "$type" first in every record and wraps every array as
// {"$type": ..., "$values": [...]}; the plain form has neither. Records are
// walked through their member descriptions (JsonMembers.h); other types with
// an nlohmann-json conversion are handled by it (plain form only).
namespace Tarn::Shared::JsonCodec {

using Json = nlohmann::ordered_json;

namespace Detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};

template <class T>
struct IsPointer : std::is_pointer<T> {};
template <class U>
struct IsPointer<std::shared_ptr<U>> : std::true_type {};
template <class U>
struct IsPointer<std::unique_ptr<U>> : std::true_type {};

template <class T>
constexpr bool IsInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>;

// Where in the document a reader is, for error messages; built on the stack
// and only turned into text when something fails.
struct Path {
    const Path* Parent = nullptr;
    std::string_view Member;
    std::size_t Index = 0;

    std::string Text() const {
        std::string text = Parent ? Parent->Text() : std::string();
        if (!Member.empty()) {
            if (!text.empty()) {
                text += '.';
            }
            text += Member;
        } else if (Parent) {
            // Appended piece by piece: "[" + to_string(...) trips a false
            // -Wrestrict warning of GCC 12 at -O3.
            text += '[';
            text += std::to_string(Index);
            text += ']';
        }
        return text;
    }
};

[[noreturn]] inline void Fail(const Path& path, const std::string& what) {
    const std::string where = path.Text();
    throw JsonSerializationException(where.empty() ? what : what + " (at '" + where + "')");
}

inline const char* KindName(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        default:
            return "a value";
    }
}

[[noreturn]] inline void Expected(const Path& path, const char* expected, const Json& found) {
    Fail(path, std::string("Expected ") + expected + ", found " + KindName(found));
}

// A 32-bit float as the shortest decimal that reads back as the same float,
// so 0.1f is written 0.1 and not 0.10000000149011612. Values that JSON
// numbers cannot hold are written as the texts "NaN", "Infinity" and
// "-Infinity" and read back from them.
template <class F>
Json WriteFloating(F value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if constexpr (std::is_same_v<F, float>) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        *end = '\0';
        return std::strtod(buffer, nullptr);
    } else {
        return static_cast<double>(value);
    }
}

template <class F>
F ReadFloating(const Json& json, const Path& path) {
    if (json.is_number()) {
        return static_cast<F>(json.get<double>());
    }
    if (json.is_string()) {
        const auto& text = json.get_ref<const std::string&>();
        if (text == "NaN") {
            return std::numeric_limits<F>::quiet_NaN();
        }
        if (text == "Infinity") {
            return std::numeric_limits<F>::infinity();
        }
        if (text == "-Infinity") {
            return -std::numeric_limits<F>::infinity();
        }
    }
    Expected(path, "a number", json);
}

template <class I>
I ReadInteger(const Json& json, const Path& path) {
    if (json.is_number_unsigned()) {
        const auto v = json.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<I>::max())) {
            return static_cast<I>(v);
        }
    } else if (json.is_number_integer()) {
        const auto v = json.get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(std::numeric_limits<I>::min()) &&
            (std::is_unsigned_v<I> ||
             v <= static_cast<std::int64_t>(std::numeric_limits<I>::max()))) {
            return static_cast<I>(v);
        }
    } else {
        Expected(path, "an integer", json);
    }
    Fail(path, "Integer " + json.dump() + " is out of range");
}

// Checks a "$type" member against the declared type, when there is one.
template <class T>
void CheckTypeName(const Json& object, const JsonSerializerSettings& settings, const Path& path) {
    const auto it = object.find("$type");
    if (it == object.end()) {
        return;
    }
    if (!it->is_string()) {
        Path at{&path, "$type"};
        Expected(at, "a type name", *it);
    }
    const auto& text = it->template get_ref<const std::string&>();
    const JsonTypeIdentity expected = JsonTypeOf<T>::Identity();
    if (!settings.Binder->Names(text, expected)) {
        Fail(path, "Type specified in JSON '" + text + "' is not compatible with '" +
                       settings.Binder->TypeNameText(expected) + "'");
    }
}

}  // namespace Detail

// The JSON document of a value.
template <class T>
Json Write(const T& value, const JsonSerializerSettings& settings) {
    using namespace Detail;
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (IsInteger<T>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        return WriteFloating(value);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? Json(std::string(value)) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return nullptr;
    } else if constexpr (IsOptional<T>::value || IsPointer<T>::value) {
        return value ? Write(*value, settings) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json values = Json::array();
        for (const auto& element : value) {
            values.push_back(Write(element, settings));
        }
        if (!settings.WritesTypeNames()) {
            return values;
        }
        Json wrapper = Json::object();
        wrapper["$type"] = settings.Binder->TypeNameText(JsonTypeOf<T>::Identity());
        wrapper["$values"] = std::move(values);
        return wrapper;
    } else if constexpr (JsonRecord<T>) {
        Json object = Json::object();
        if (settings.WritesTypeNames()) {
            object["$type"] = settings.Binder->TypeNameText(JsonTypeOf<T>::Identity());
        }
        ForEachJsonMember<T>([&](const auto& member) {
            object[std::string(member.Name)] = Write(member.Get(value), settings);
        });
        return object;
    } else {
        static_assert(std::is_constructible_v<Json, const T&>,
                      "No JSON form for this type: describe its members (JsonMembers.h) or give "
                      "it an nlohmann-json conversion");
        if (settings.WritesTypeNames()) {
            throw JsonSerializationException(
                "Only described records and basic values have a typed JSON form");
        }
        return Json(value);
    }
}

// Reads a value of type T from a document, raising JsonSerializationException
// when the document does not hold one. Members that T does not describe are
// ignored; fields missing from the document keep their default values; a null
// list is an empty one.
template <class T>
void Read(const Json& json, T& out, const JsonSerializerSettings& settings,
          const Detail::Path& path = {}) {
    using namespace Detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) {
            Expected(path, "a boolean", json);
        }
        out = json.get<bool>();
    } else if constexpr (IsInteger<T>) {
        out = ReadInteger<T>(json, path);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = ReadFloating<T>(json, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) {
            Expected(path, "a text", json);
        }
        out = json.get<std::string>();
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            Read(json, value, settings, path);
            out = std::move(value);
        }
    } else if constexpr (IsVector<T>::value) {
        // A list has no null of its own here: a null list (as another writer may
        // store an unset one) reads as an empty list rather than failing the record.
        if (json.is_null()) {
            out = T{};
            return;
        }
        const Json* values = &json;
        if (json.is_object() && settings.WritesTypeNames()) {
            CheckTypeName<T>(json, settings, path);
            const auto it = json.find("$values");
            if (it == json.end()) {
                Fail(path, "An array object has no \"$values\" member");
            }
            values = &*it;
        }
        if (!values->is_array()) {
            Expected(path, "an array", *values);
        }
        T result;
        result.reserve(values->size());
        for (std::size_t i = 0; i < values->size(); ++i) {
            Path at{&path, {}, i};
            typename T::value_type element{};
            Read((*values)[i], element, settings, at);
            result.push_back(std::move(element));
        }
        out = std::move(result);
    } else if constexpr (JsonRecord<T>) {
        if (!json.is_object()) {
            Expected(path, "an object", json);
        }
        if (settings.WritesTypeNames()) {
            CheckTypeName<T>(json, settings, path);
        }
        ForEachJsonMember<T>([&](const auto& member) {
            if constexpr (std::remove_cvref_t<decltype(member)>::IsField) {
                const auto it = json.find(std::string(member.Name));
                if (it != json.end()) {
                    Path at{&path, member.Name};
                    Read(*it, out.*(member.Pointer), settings, at);
                }
            }
        });
    } else {
        try {
            out = json.template get<T>();
        } catch (const nlohmann::json::exception& e) {
            Fail(path, e.what());
        }
    }
}

// Parses a JSON text; malformed text raises JsonSerializationException.
inline Json Parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw JsonSerializationException(std::string("Invalid JSON text: ") + e.what());
    }
}

// The text of a document: compact, or indented by two blanks per level.
// Texts must be valid UTF-8.
inline std::string Dump(const Json& json, const JsonSerializerSettings& settings) {
    try {
        return json.dump(settings.Format == Formatting::Indented ? 2 : -1);
    } catch (const nlohmann::json::exception& e) {
        throw JsonSerializationException(std::string("Cannot write JSON: ") + e.what());
    }
}

}  // namespace Tarn::Shared::JsonCodec
