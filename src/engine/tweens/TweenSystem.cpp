/*
 * Keeps one TweenManager on the Runtime as a system: Install adds it, or hands back the one
 * already there, and each late frame drives one pass of that manager.
 */
#include "engine/tweens/TweenSystem.h"

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

TweenSystem& TweenSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<TweenSystem>())
        return *existing;
    return runtime.AddSystem(std::make_unique<TweenSystem>(), Order);
}

// Null both without a current Runtime and on one where Install has not run.
TweenSystem* TweenSystem::TryCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<TweenSystem>() : nullptr;
}

TweenSystem& TweenSystem::Current() {
    if (auto* system = TryCurrent())
        return *system;
    throw Tarn::Shared::InvalidOperationException(
        "No tween system: install it with TweenSystem::Install on the running engine");
}

void TweenSystem::LateFrame(float deltaTime) {
    _manager.Update(deltaTime, Time::UnscaledDeltaTime());
}

}  // namespace Engine
