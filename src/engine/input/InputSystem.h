#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/IEngineSystem.h"

namespace Engine {

class Runtime;

// The engine's input: the platform feeds raw events at any time during its
// event pump (Feed); at the platform-events phase of each frame, BeforeFrame
// starts a new input frame, applies the queued events in order, then the due
// events of the scripted source, so game code sees one consistent state for
// the whole frame. Scripted entries are due by the number of frames run
// (Time::FrameCount() at the start of the frame: 0 in the first frame) or by
// unscaled seconds since the engine started, or since a mark (Mark()).
class InputSystem final : public IEngineSystem {
public:
    // Runs before the UI system, which dispatches this frame's pointer events.
    static constexpr int Order = -200;

    // Adds the system to a runtime (between frames); returns the existing one
    // when there already is one.
    static InputSystem& Install(Runtime& runtime);
    // The system of the running engine (InvalidOperationException when there
    // is none).
    static InputSystem& Current();
    static InputSystem* TryCurrent();

    // Queues one platform event for the next BeforeFrame.
    void Feed(const InputEvent& event) { _queued.push_back(event); }
    // Releases everything held at the next BeforeFrame (focus loss).
    void ReleaseAllNextFrame() { _releaseAll = true; }
    // Scripted input for headless runs and tests (replaces any previous one).
    void SetScript(ScriptedInput script) { _script = std::move(script); }
    void ClearScript() { _script.reset(); }
    const ScriptedInput* Script() const { return _script ? &*_script : nullptr; }
    // Records every applied event, by unscaled time, as a replayable script
    // (see ScriptedInput).
    void StartRecording();
    std::optional<ScriptedInput> StopRecording();
    bool Recording() const { return _recording.has_value(); }

    // The game's mark where a drive begins (a new player car):
    // the script's entries after its next mark line count from here, and a
    // recording writes a mark line; what it records next counts from here.
    void Mark();
    // Marks set in this run.
    std::size_t Marks() const { return _marks; }
    // Records the car's controls at `step` fixed steps after the latest mark,
    // and the step at which the car was released.
    void RecordDrive(std::uint64_t step, const DriveControls& controls);
    void RecordRelease(std::uint64_t step);
    // The script's drive at `step` fixed steps after the latest mark, and its
    // car's release step, if it has them for that mark.
    std::optional<DriveControls> ScriptedDrive(std::uint64_t step) const;
    std::optional<std::uint64_t> ScriptedRelease() const;

    const Input& State() const { return _input; }
    // Direct access for tests that set state without frames.
    Input& MutableState() { return _input; }

    void BeforeFrame() override;
    void OnFocusChanged(bool hasFocus) override;

private:
    Input _input;
    std::vector<InputEvent> _queued;
    std::optional<ScriptedInput> _script;
    std::optional<ScriptedInput> _recording;
    // Unscaled seconds at the latest mark (what recorded times count from).
    double _recordOrigin = 0;
    std::size_t _marks = 0;
    bool _releaseAll = false;
};

}  // namespace Engine
