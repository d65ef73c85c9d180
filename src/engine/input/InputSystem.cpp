#include "engine/input/InputSystem.h"

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

InputSystem& InputSystem::Install(Runtime& runtime) {
    if (auto* existing = runtime.GetSystem<InputSystem>())
        return *existing;
    return runtime.AddSystem(std::make_unique<InputSystem>(), Order);
}

InputSystem* InputSystem::TryCurrent() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->GetSystem<InputSystem>() : nullptr;
}

InputSystem& InputSystem::Current() {
    if (auto* system = TryCurrent())
        return *system;
    throw Tarn::Shared::InvalidOperationException(
        "No input system: install it with InputSystem::Install on the running engine");
}

std::optional<ScriptedInput> InputSystem::StopRecording() {
    auto out = std::move(_recording);
    _recording.reset();
    return out;
}

void InputSystem::BeforeFrame() {
    _input.BeginFrame();
    if (_releaseAll) {
        _releaseAll = false;
        _input.ReleaseAll();
    }
    // Swap out first: a listener never feeds during this loop, but keep the
    // queue valid if one does.
    std::vector<InputEvent> queued;
    queued.swap(_queued);
    for (const auto& e : queued)
        _input.Feed(e);
    if (_script)
        _script->Pump(_input, Time::FrameCount(), Time::UnscaledTimeSinceStart());
    if (_recording)
        _recording->Record(Time::FrameCount(), _input.FrameEvents());
}

void InputSystem::OnFocusChanged(bool hasFocus) {
    if (!hasFocus)
        _releaseAll = true;
}

}  // namespace Engine
