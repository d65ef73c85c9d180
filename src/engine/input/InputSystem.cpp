/*
 * Drives Input once per frame from two sources, queued platform events and an optional script, and
 * can record the result as a new script. Marks split a run into drives: they restart the recorded
 * time and select which scripted drive is read. BeforeFrame does the per-frame work in a fixed
 * order, so later systems read a finished state.
 */
#include "engine/input/InputSystem.h"

#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

InputSystem& InputSystem::Install(Runtime& runtime) {
    // Installing twice keeps the first system, along with its queue, script and marks.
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

void InputSystem::StartRecording() {
    // Replaces a recording still in progress with an empty one.
    _recording.emplace();
    // Marks set before the recording started have no line in it: its times
    // count from the start of the run until its own first mark.
    _recordOrigin = 0;
}

void InputSystem::Mark() {
    ++_marks;
    const std::uint64_t frame = Time::FrameCount();
    const double seconds = Time::UnscaledTimeSinceStart();
    if (_script)
        _script->MarkReached(frame, seconds);
    if (_recording) {
        _recording->AddMark();
        _recordOrigin = seconds;
    }
}

void InputSystem::RecordDrive(std::uint64_t step, const DriveControls& controls) {
    // Tests the recording's own mark count, not _marks, because a recording may start after marks
    // were set.
    if (_recording && _recording->Marks() > 0)
        _recording->DriveAtStep(step, controls);
}

void InputSystem::RecordRelease(std::uint64_t step) {
    if (_recording && _recording->Marks() > 0)
        _recording->ReleaseAtStep(step);
}

std::optional<DriveControls> InputSystem::ScriptedDrive(std::uint64_t step) const {
    if (!_script || _marks == 0)
        return std::nullopt;
    // Marks count from 1, so the first drive is asked for as 1.
    return _script->DriveAt(_marks, step);
}

std::optional<std::uint64_t> InputSystem::ScriptedRelease() const {
    if (!_script || _marks == 0)
        return std::nullopt;
    return _script->ReleaseStep(_marks);
}

std::optional<ScriptedInput> InputSystem::StopRecording() {
    auto out = std::move(_recording);
    // A moved-from optional still holds a value, so without this Recording() would stay true.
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
    // Runs last so that everything fed this frame is included. With a mark at 12.5 seconds, events
    // applied at 14.0 are recorded at 1.5.
    if (_recording && !_input.FrameEvents().empty())
        _recording->Record(Time::UnscaledTimeSinceStart() - _recordOrigin, _input.FrameEvents());
}

void InputSystem::OnFocusChanged(bool hasFocus) {
    // Just sets a flag: releasing at once would create up edges that the next BeginFrame clears.
    if (!hasFocus)
        _releaseAll = true;
}

}  // namespace Engine
