#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/util/ValueTraits.h"

namespace Tarn::Shared {

template <class T>
class Option;

namespace Detail {
template <class T>
struct IsOption : std::false_type {};
template <class T>
struct IsOption<Option<T>> : std::true_type {};
}  // namespace Detail

// The optional value of the system. An option has no flag of its own: it is
// empty exactly when its value is null or the default of T, as ValueTraits<T>
// decides (0, false, nullptr, an unset std::optional, a record equal to T{}).
// So Option<int>(0) is empty and equal in behaviour to None.
//
// Texts and lists cannot be null in C++, yet "" and {} are real values:
// Option<std::string>("") has a value. Their options therefore keep a
// separate null, and where an empty option has to hand out "the default of
// T" (Map, Bind, TryGetValue) it hands out "" or {}.
template <class T>
class Option {
    using Traits = ValueTraits<T>;
    using Storage = std::conditional_t<Traits::StoredNullable, std::optional<T>, T>;
    static constexpr bool CanBeNull =
        Traits::StoredNullable || std::is_constructible_v<T, std::nullptr_t>;

public:
    using ValueType = T;

    // The empty option.
    Option() = default;
    Option(T value) : _value(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    // Builds T from anything T is constructible from (a text from a literal).
    template <class U,
              class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, T> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, Option> &&
                                       !std::is_same_v<std::remove_cvref_t<U>, std::nullptr_t>>>
    explicit(!std::is_convertible_v<U&&, T>) Option(U&& value)
        : _value(T(std::forward<U>(value))) {}
    // An option of null is empty.
    template <bool B = CanBeNull, class = std::enable_if_t<B>>
    Option(std::nullptr_t) {}  // NOLINT

    // The empty option of T.
    static Option None() { return Option(); }

    // True when the value is neither null nor the default of T.
    bool HasValue() const {
        if constexpr (Traits::StoredNullable) {
            return _value.has_value();
        } else {
            return !Traits::IsNullOrDefault(_value);
        }
    }

    // Calls onSome(value) when there is a value. If onSome returns a result,
    // that result, else (empty) the default of the result type.
    template <class OnSome>
    auto Match(OnSome&& onSome) const {
        using R = std::remove_cvref_t<std::invoke_result_t<OnSome&, const T&>>;
        if constexpr (std::is_void_v<R>) {
            if (HasValue()) {
                std::invoke(onSome, Get());
            }
        } else {
            return HasValue() ? static_cast<R>(std::invoke(onSome, Get())) : R{};
        }
    }

    // onSome(value) when there is a value, else onNone(). An empty onNone
    // (a std::function holding nothing) counts as absent.
    template <class OnSome, class OnNone>
    auto Match(OnSome&& onSome, OnNone&& onNone) const {
        using R = std::remove_cvref_t<std::invoke_result_t<OnSome&, const T&>>;
        if (!HasValue() && IsAbsent(onNone)) {
            return Match(std::forward<OnSome>(onSome));
        }
        if constexpr (std::is_void_v<R>) {
            if (HasValue()) {
                std::invoke(onSome, Get());
            } else {
                std::invoke(onNone);
            }
        } else {
            return HasValue() ? static_cast<R>(std::invoke(onSome, Get()))
                              : static_cast<R>(std::invoke(onNone));
        }
    }

    // binder(value), which returns an option. HasValue is not tested: an empty
    // option passes the default of T.
    template <class Binder>
    auto Bind(Binder&& binder) const {
        using R = std::remove_cvref_t<std::invoke_result_t<Binder&, const T&>>;
        static_assert(Detail::IsOption<R>::value, "Bind needs a function returning an Option");
        return static_cast<R>(std::invoke(binder, Get()));
    }

    // Option(mapper(value)); empty when the mapper returns null or a default.
    // HasValue is not tested: an empty option passes the default of T.
    template <class Mapper>
    auto Map(Mapper&& mapper) const {
        using R = std::remove_cvref_t<std::invoke_result_t<Mapper&, const T&>>;
        static_assert(!std::is_void_v<R>, "Map needs a function returning a value");
        return Option<R>(std::invoke(mapper, Get()));
    }

    // The value when there is one, else defaultValue.
    T Or(T defaultValue) const { return HasValue() ? Get() : std::move(defaultValue); }

    // Whether the held value equals other by the general equality of T. A
    // null value equals only null, so an option of a text whose value is null
    // equals no text (use IsValueEqual(nullptr) for the null test).
    bool IsValueEqual(const T& other) const {
        if constexpr (Traits::StoredNullable) {
            return _value.has_value() && Traits::Equals(*_value, other);
        } else {
            return Traits::Equals(_value, other);
        }
    }
    template <bool B = CanBeNull, class = std::enable_if_t<B>>
    bool IsValueEqual(std::nullptr_t) const {
        if constexpr (Traits::StoredNullable) {
            return !_value.has_value();
        } else {
            return _value == nullptr;
        }
    }

    // HasValue; value receives the held value in every case (the default of
    // T for an empty option).
    bool TryGetValue(T& value) const {
        value = Get();
        return HasValue();
    }

    // JSON form {"Value": value}; an empty text or list option writes null.
    template <class Json>
    friend void to_json(Json& json, const Option& option) {
        json = Json::object();
        if constexpr (Traits::StoredNullable) {
            if (option._value) {
                json["Value"] = *option._value;
            } else {
                json["Value"] = nullptr;
            }
        } else {
            json["Value"] = option._value;
        }
    }
    template <class Json>
    friend void from_json(const Json& json, Option& option) {
        const auto& value = json.at("Value");
        option = value.is_null() ? Option() : Option(value.template get<T>());
    }

private:
    template <class F>
    static bool IsAbsent(const F& function) {
        if constexpr (std::is_constructible_v<bool, const F&>) {
            return !static_cast<bool>(function);
        } else {
            return false;
        }
    }

    const T& Get() const {
        if constexpr (Traits::StoredNullable) {
            static const T empty{};
            return _value ? *_value : empty;
        } else {
            return _value;
        }
    }

    Storage _value{};
};

// The construction operations. (C++ cannot give a class and a class template
// the same name, so Option.None<T>() / Option.Some(value) are free functions.)
template <class T>
Option<T> None() {
    return Option<T>();
}

// Option(value): Some of null or of a default value is empty.
template <class T>
Option<std::remove_cvref_t<T>> Some(T&& value) {
    return Option<std::remove_cvref_t<T>>(std::forward<T>(value));
}
// A C string becomes a text option; a null pointer gives None.
inline Option<std::string> Some(const char* value) {
    return value == nullptr ? Option<std::string>() : Option<std::string>(std::string(value));
}

}  // namespace Tarn::Shared
