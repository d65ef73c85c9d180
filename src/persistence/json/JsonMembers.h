#pragma once

#include <concepts>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Tarn::Shared {

// C++ has no reflection, so every record that is written as JSON describes
// its members once, in declaration order: its public fields, then its
// read-only properties. A record type provides
//
//     static constexpr std::string_view JsonTypeName = "Tarn.Models.DeviceModel";
//     static auto JsonMembers() {
//         return std::make_tuple(JsonField("DeviceId", &DeviceModel::DeviceId), ...,
//                                JsonProperty("Id", &DeviceModel::Id));
//     }
//
// JsonTypeName is the namespace-qualified name ("+" before a nested type's
// name); the module name is added when the name is written. A record that
// was moved from another module may also declare
//     static constexpr std::string_view JsonForwardedFrom = "OtherModule";
//
// Writers use every member; readers fill only the fields (properties have no
// setter and are ignored when reading). Equality of records is defined over
// the same fields (FieldsEqual).

// A public field, written and read under Name.
template <class Owner, class T>
struct JsonFieldMember {
    using ValueType = T;
    static constexpr bool IsField = true;
    std::string_view Name;
    T Owner::*Pointer;

    const T& Get(const Owner& owner) const { return owner.*Pointer; }
};

// A read-only property, written under Name and ignored when reading.
template <class Owner, class R>
struct JsonPropertyMember {
    using ValueType = std::remove_cvref_t<R>;
    static constexpr bool IsField = false;
    std::string_view Name;
    R (Owner::*Getter)() const;

    ValueType Get(const Owner& owner) const { return (owner.*Getter)(); }
};

template <class Owner, class T>
constexpr JsonFieldMember<Owner, T> JsonField(std::string_view name, T Owner::*pointer) {
    return {name, pointer};
}

template <class Owner, class R>
constexpr JsonPropertyMember<Owner, R> JsonProperty(std::string_view name,
                                                    R (Owner::*getter)() const) {
    return {name, getter};
}

// A type that describes its members as above.
template <class T>
concept JsonRecord = requires {
    { T::JsonTypeName } -> std::convertible_to<std::string_view>;
    T::JsonMembers();
};

// Calls fn(member) for each described member, in order.
template <class T, class Fn>
void ForEachJsonMember(Fn&& fn) {
    std::apply([&](const auto&... member) { (fn(member), ...); }, T::JsonMembers());
}

// True when every described field of a equals the same field of b. (Not
// constrained by JsonRecord: records call it from inside their own class,
// where the concept cannot be checked yet.)
template <class T>
bool FieldsEqual(const T& a, const T& b) {
    bool equal = true;
    ForEachJsonMember<T>([&](const auto& member) {
        if constexpr (std::remove_cvref_t<decltype(member)>::IsField) {
            equal = equal && member.Get(a) == member.Get(b);
        }
    });
    return equal;
}

}  // namespace Tarn::Shared
