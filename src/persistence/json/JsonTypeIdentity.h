#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "persistence/json/JsonMembers.h"

namespace Tarn::Shared {

// The module name written for every type of this program.
inline constexpr std::string_view GameModuleName = "Curbside";
// The module that defines the basic value types and collections. The binder
// writes it under its older name, "mscorlib".
inline constexpr std::string_view CoreLibraryModuleName = "System.Private.CoreLib";

// Who a type is, for the "$type" member: its namespace-qualified name, the
// module that defines it and, for a type moved from another module, the name
// of that module.
struct JsonTypeIdentity {
    std::string FullName;
    std::string ModuleName;
    std::string ForwardedFrom;
};

// JsonTypeOf<T>::Identity() for the types the JSON forms know: described
// records, the basic values and arrays (std::vector) of them. An unset
// std::optional<U> is null, so it is named as U.
template <class T>
struct JsonTypeOf {
    static constexpr bool Known = false;
};

namespace Detail {
struct CoreType {
    static constexpr bool Known = true;
};
}  // namespace Detail

#define TARN_JSON_CORE_TYPE(CppType, Name)                                    \
    template <>                                                               \
    struct JsonTypeOf<CppType> : Detail::CoreType {                           \
        static JsonTypeIdentity Identity() {                                  \
            return {Name, std::string(CoreLibraryModuleName), std::string()}; \
        }                                                                     \
    };
TARN_JSON_CORE_TYPE(bool, "System.Boolean")
TARN_JSON_CORE_TYPE(std::int32_t, "System.Int32")
TARN_JSON_CORE_TYPE(std::int64_t, "System.Int64")
TARN_JSON_CORE_TYPE(float, "System.Single")
TARN_JSON_CORE_TYPE(double, "System.Double")
TARN_JSON_CORE_TYPE(std::string, "System.String")
#undef TARN_JSON_CORE_TYPE

template <JsonRecord T>
struct JsonTypeOf<T> {
    static constexpr bool Known = true;
    static JsonTypeIdentity Identity() {
        JsonTypeIdentity identity{std::string(T::JsonTypeName), std::string(GameModuleName), {}};
        if constexpr (requires { T::JsonForwardedFrom; }) {
            identity.ForwardedFrom = std::string(T::JsonForwardedFrom);
        }
        return identity;
    }
};

template <class U>
struct JsonTypeOf<std::optional<U>> : JsonTypeOf<U> {};

// An array is named after its element type, with "[]", in the element's module.
template <class U, class A>
struct JsonTypeOf<std::vector<U, A>> {
    static constexpr bool Known = JsonTypeOf<U>::Known;
    static JsonTypeIdentity Identity() {
        JsonTypeIdentity identity = JsonTypeOf<U>::Identity();
        identity.FullName += "[]";
        return identity;
    }
};

}  // namespace Tarn::Shared
