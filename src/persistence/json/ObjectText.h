#pragma once

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/util/TypeName.h"
#include "persistence/json/JsonMembers.h"

namespace Tarn::Shared {

// The ordinary text form of a value, as error lines quote it: texts as they
// are, numbers in decimal (floats in their shortest round-trip form),
// booleans True/False, null as an empty text, a value with a ToString()
// member through it, a described record as its type name, anything else as
// its short type name.
template <class T>
std::string ObjectText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return std::string(buffer, end);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        if constexpr (std::is_pointer_v<T>) {
            if (value == nullptr) {
                return {};
            }
        }
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return {};
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value.has_value() ? ObjectText(*value) : std::string();
    } else if constexpr (requires {
                             value == nullptr;
                             *value;
                         }) {
        return value == nullptr ? std::string() : ObjectText(*value);
    } else if constexpr (requires {
                             { value.ToString() } -> std::convertible_to<std::string>;
                         }) {
        return value.ToString();
    } else if constexpr (JsonRecord<T>) {
        return std::string(T::JsonTypeName);
    } else {
        return ShortTypeName<T>();
    }
}

}  // namespace Tarn::Shared
