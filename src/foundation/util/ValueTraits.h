#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Tarn::Shared {

// "Null or default" and "equal" for every kind of value the system keeps in
// an Option or tests with IsNullOrDefault, written down once:
//   - std::optional<U>: unset is null.
//   - pointers and smart pointers (the logger interface): nullptr is null;
//     equality is identity.
//   - texts (std::string) and lists (std::vector): never null by themselves
//     and never default, so "" and {} are real values. An Option of them
//     keeps a separate empty state (see StoredNullable).
//   - numbers: 0 (also -0.0) is the default; NaN equals NaN.
//   - everything else (bool, enums, records that compare field by field):
//     the default is T{}; a record is default when it equals T{}.
template <class T, class Enable = void>
struct ValueTraits {
    static constexpr bool StoredNullable = false;
    // One default value per type: comparing with a fresh temporary of a
    // record that holds optional texts trips g++ 12's -O3 flow analysis
    // into a false "maybe uninitialized" warning.
    static bool IsNullOrDefault(const T& value) {
        static const T defaultValue{};
        return value == defaultValue;
    }
    static bool Equals(const T& a, const T& b) { return a == b; }
};

template <class U>
struct ValueTraits<std::optional<U>> {
    static constexpr bool StoredNullable = false;
    static bool IsNullOrDefault(const std::optional<U>& value) { return !value.has_value(); }
    static bool Equals(const std::optional<U>& a, const std::optional<U>& b) { return a == b; }
};

template <class T>
struct PointerValueTraits {
    static constexpr bool StoredNullable = false;
    static bool IsNullOrDefault(const T& value) { return value == nullptr; }
    static bool Equals(const T& a, const T& b) { return a == b; }
};

template <class U>
struct ValueTraits<U*> : PointerValueTraits<U*> {};
template <class U>
struct ValueTraits<std::shared_ptr<U>> : PointerValueTraits<std::shared_ptr<U>> {};
template <class U>
struct ValueTraits<std::unique_ptr<U>> : PointerValueTraits<std::unique_ptr<U>> {};
template <>
struct ValueTraits<std::nullptr_t> : PointerValueTraits<std::nullptr_t> {};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool StoredNullable = false;
    static bool IsNullOrDefault(T value) { return value == T{}; }
    static bool Equals(T a, T b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

template <class T>
struct ReferenceValueTraits {
    static constexpr bool StoredNullable = true;
    static bool IsNullOrDefault(const T&) { return false; }
    static bool Equals(const T& a, const T& b) { return a == b; }
};

template <>
struct ValueTraits<std::string> : ReferenceValueTraits<std::string> {};
template <class U, class A>
struct ValueTraits<std::vector<U, A>> : ReferenceValueTraits<std::vector<U, A>> {};

}  // namespace Tarn::Shared
