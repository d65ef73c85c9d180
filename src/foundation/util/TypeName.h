#pragma once

#include <string>
#include <typeinfo>

namespace Tarn::Shared {

// The full readable name of a mangled type name ("Tarn::Models::AnalyticsModel");
// the mangled text itself when it cannot be demangled.
std::string DemangledTypeName(const char* mangledName);
inline std::string DemangledTypeName(const std::type_info& type) {
    return DemangledTypeName(type.name());
}

// The short name of a type as log lines show it: the class name without
// namespaces, enclosing classes or template arguments
// ("Tarn::Models::AnalyticsModel" -> "AnalyticsModel", std::vector<int> ->
// "vector"). Texts (std::string) are called "string".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace Tarn::Shared
