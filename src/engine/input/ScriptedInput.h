#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace Engine {

// A timeline of input events for headless runs, replays and tests. Each entry
// is due at a frame number or at a number of seconds of unscaled time since
// the run began; Pump() feeds every entry that has come due, in the order the
// entries were added, exactly once.
//
// Text form, one entry a line ('#' starts a comment):
//     frame 12 key_down Space
//     time 1.5 pointer_down 960 540        (x y in window pixels; mouse left)
//     time 1.6 pointer_up 960 540 0        (optional pointer id: 0+ touch, -1..-3 mouse)
//     frame 30 pointer_move 100 200
//     frame 40 axis LeftX -0.5
//     frame 41 button_down South
//     frame 50 text Driver 42              (the rest of the line)
//     frame 0 gamepad_connected
// Events: key_down, key_up, pointer_down, pointer_up, pointer_move,
// pointer_cancel, axis, button_down, button_up, gamepad_connected,
// gamepad_disconnected, text.
class ScriptedInput {
public:
    struct Entry {
        bool ByFrame = true;
        std::uint64_t Frame = 0;
        double Time = 0;
        InputEvent Event;
    };

    ScriptedInput& AtFrame(std::uint64_t frame, InputEvent event);
    ScriptedInput& AtTime(double seconds, InputEvent event);
    // A press and release at one point: down at `frame`, up at `frame` + 1.
    ScriptedInput& TapAtFrame(std::uint64_t frame, Vector2 at, int pointerId = MouseLeftPointer);
    // A key held from `frame` for `frames` frames (at least one).
    ScriptedInput& KeyAtFrame(std::uint64_t frame, KeyCode key, std::uint64_t frames = 1);

    // Feeds every entry due at `frame` / `seconds` that has not been fed yet.
    // Returns the number of events fed.
    std::size_t Pump(Input& input, std::uint64_t frame, double seconds);
    // True once every entry has been fed.
    bool Finished() const { return AllFed(); }
    // Feeds nothing more and starts again from the first entry.
    void Rewind();

    const std::vector<Entry>& Entries() const { return _entries; }

    // Appends the events of one frame as frame entries (recording a replay).
    void Record(std::uint64_t frame, const std::vector<InputEvent>& events);

    // Parses the text form. Throws Tarn::Shared::ArgumentException naming the
    // line number and the fault for a line it cannot read; nothing is added
    // then.
    static ScriptedInput Parse(std::string_view text);
    // The text form of all entries (Parse reads it back).
    std::string ToText() const;
    static std::string FormatEvent(const InputEvent& event);

private:
    bool AllFed() const;
    std::vector<Entry> _entries;
    std::vector<bool> _fed;
};

}  // namespace Engine
