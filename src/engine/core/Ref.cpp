#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "foundation/errors/Exceptions.h"

namespace Engine {

void ThrowMissingReference(const char* typeName) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeName, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeName;
    throw Tarn::Shared::InvalidOperationException(
        "The " + name +
        " this reference points at has been destroyed (or was never set); test the Ref before "
        "using it");
}

}  // namespace Engine
