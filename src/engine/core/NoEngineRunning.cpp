/*
 * Keeps the exception type and its text in one place, so callers need no exception header.
 */
#include "engine/core/NoEngineRunning.h"

#include "foundation/errors/Exceptions.h"

namespace Engine {

void ThrowNoEngineRunning() {
    throw Tarn::Shared::InvalidOperationException(
        "No engine instance is running: create an Engine::Runtime first (tests: "
        "TestSupport::TestWorld)");
}

}  // namespace Engine
