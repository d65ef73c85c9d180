#pragma once

#include <memory>

#include "persistence/json/DefaultSerializationBinder.h"

namespace Tarn::Shared {

enum class TypeNameHandling { None, All };
enum class Formatting { None, Indented };

// How values are written and read. The default settings give the plain form:
// no type names, compact text, the default binder.
struct JsonSerializerSettings {
    TypeNameHandling TypeNames = TypeNameHandling::None;
    Formatting Format = Formatting::None;
    std::shared_ptr<const DefaultSerializationBinder> Binder =
        std::make_shared<DefaultSerializationBinder>();

    bool WritesTypeNames() const { return TypeNames == TypeNameHandling::All; }
};

}  // namespace Tarn::Shared
