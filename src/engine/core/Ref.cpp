/*
 * Turns a failed Ref::Checked into an InvalidOperationException, demangling the typeid name that
 * Checked passes so the message names the type readably.
 */
#include "engine/core/Ref.h"

#include <string>

#include "foundation/errors/Exceptions.h"
#include "foundation/util/TypeName.h"

namespace Engine {

void ThrowMissingReference(const char* typeName) {
    const std::string name = Tarn::Shared::DemangledTypeName(typeName);
    throw Tarn::Shared::InvalidOperationException(
        "The " + name +
        " this reference points at has been destroyed (or was never set); test the Ref before "
        "using it");
}

}  // namespace Engine
