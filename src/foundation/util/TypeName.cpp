/*
 * Turns type names into readable text. DemangledTypeName gets the full name from the C++ ABI, and
 * ShortTypeName scans that name once from left to right to find where the short part begins and
 * ends.
 */
#include "foundation/util/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace Tarn::Shared {

std::string DemangledTypeName(const char* mangledName) {
    int status = 0;
    // With no buffer passed in, __cxa_demangle allocates the text with malloc, so it must be
    // released with free, not delete.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangledName, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangledName);
}

std::string ShortTypeName(const std::type_info& type) {
    // std::string is an alias of a basic_string specialization, so the scan below could name it
    // after that template.
    if (type == typeid(std::string)) {
        return "string";
    }
    const std::string full = DemangledTypeName(type);
    std::string_view name = full;

    // Keep the outermost name: cut the template arguments, then everything up
    // to the last "::" outside brackets and parentheses.
    std::size_t start = 0;
    std::size_t end = name.size();
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Depth keeps a "::" inside parentheses from moving the start: in "(anonymous
        // namespace)::Foo<a::B>" the start lands on "Foo", and the first "<" at depth 0 ends the
        // scan before "a::B" is read.
        if (c == '<' || c == '(') {
            if (c == '<' && depth == 0) {
                end = i;
                break;
            }
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return std::string(name.substr(start, end - start));
}

}  // namespace Tarn::Shared
