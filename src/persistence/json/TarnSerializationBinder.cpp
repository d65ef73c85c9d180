/*
 * Adjusts the default binder's module name in two steps: a forwarded module replaces it first, and
 * the core-library test then runs on whichever name resulted.
 */
#include "persistence/json/TarnSerializationBinder.h"

#include <string_view>

namespace Tarn::Shared {

DefaultSerializationBinder::BoundName TarnSerializationBinder::BindToName(
    const JsonTypeIdentity& type) const {
    BoundName bound = DefaultSerializationBinder::BindToName(type);
    if (!type.ForwardedFrom.empty()) {
        bound.ModuleName = type.ForwardedFrom;
    }
    constexpr std::string_view core = "System.Private.CoreLib";
    // A prefix test; substr shortens itself for names shorter than core.
    if (std::string_view(bound.ModuleName).substr(0, core.size()) == core) {
        bound.ModuleName = "mscorlib";
    }
    return bound;
}

}  // namespace Tarn::Shared
