#pragma once

#include "persistence/json/DefaultSerializationBinder.h"

namespace Tarn::Shared {

// The binder of the typed JSON form. Only naming differs from the default:
// a type moved from another module is written under that module's name, and
// a module whose name starts with "System.Private.CoreLib" is written as
// "mscorlib", so that core-library types carry the same module name whatever
// the running platform calls its core library.
class TarnSerializationBinder final : public DefaultSerializationBinder {
public:
    BoundName BindToName(const JsonTypeIdentity& type) const override;
};

}  // namespace Tarn::Shared
