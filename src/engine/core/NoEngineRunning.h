#pragma once

namespace Engine {

// Throws the error every engine-wide accessor (Runtime::Current(),
// Lifecycle::Current(), SceneLoader::Current()) gives when no engine
// instance runs: one text for all of them.
[[noreturn]] void ThrowNoEngineRunning();

}  // namespace Engine
