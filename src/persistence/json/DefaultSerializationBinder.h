#pragma once

#include <string>
#include <string_view>

#include "persistence/json/JsonTypeIdentity.h"

namespace Tarn::Shared {

// Turns types into the names written in "$type" and back.
class DefaultSerializationBinder {
public:
    struct BoundName {
        std::string ModuleName;
        std::string TypeName;
    };

    virtual ~DefaultSerializationBinder() = default;

    // The type's full name and the name of its module.
    virtual BoundName BindToName(const JsonTypeIdentity& type) const {
        return {type.ModuleName, type.FullName};
    }

    // The "$type" text: type name, a comma, a blank and the module name.
    std::string TypeNameText(const JsonTypeIdentity& type) const;

    // Whether a "$type" text names the type: the same full name, and the
    // module it is bound to or the one it is defined in. Version, culture and
    // key details after the module name are ignored.
    bool Names(std::string_view typeNameText, const JsonTypeIdentity& type) const;

    // Splits "Type, Module[, details]" into the type name and the bare module
    // name, trimmed; false when the text has no module part.
    static bool Split(std::string_view typeNameText, std::string_view& typeName,
                      std::string_view& moduleName);
};

}  // namespace Tarn::Shared
