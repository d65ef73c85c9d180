#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace Engine {

// A timeline of input for headless runs, replays and tests. Each event entry
// is due at a frame number or at a number of seconds of unscaled time;
// Pump() feeds every entry that has come due, in the order the entries were
// added, exactly once.
//
// Marks: the game sets a mark where a drive begins (a new player car).
// Entries after the n-th `mark` line count their frames and seconds from the
// n-th mark of the run, and wait for it; entries before the first mark count
// from the start. So a drive replays the same however long the screens
// before it took.
//
// Drive entries (`step`) count fixed steps of the car from the latest mark:
// `drive` gives the car's controls from that step on, until the next drive
// entry (throttle, brake and handbrake 0..1, steering -1..1); `release` is
// the step from which the car is released (before it the car is held: it
// steers and brakes, but its gas is cut). The physics runs on fixed steps,
// so a drive given by step replays identically at any frame rate. A
// recording holds the events (by time) and the drive (by step) of every car.
//
// Text form, one entry a line ('#' starts a comment):
//     frame 12 key_down Space
//     time 1.5 pointer_down 960 540        (x y in window pixels; mouse left)
//     time 1.6 pointer_up 960 540 0        (optional pointer id: 0+ touch, -1..-3 mouse)
//     frame 30 pointer_move 100 200
//     frame 40 axis LeftX -0.5
//     frame 41 button_down South
//     frame 50 text Driver 42              (the rest of the line)
//     frame 60 press Accept                (the UI control named Accept, as a click)
//     frame 0 gamepad_connected
//     mark                                 (what follows counts from the next mark)
//     step 0 drive 0 1 -0.25 0             (throttle brake steer handbrake)
//     step 18 release                      (the car is released at its 18th step)
//     time 4.25 key_down Escape            (4.25 s after that mark)
// Events: key_down, key_up, pointer_down, pointer_up, pointer_move,
// pointer_cancel, axis, button_down, button_up, gamepad_connected,
// gamepad_disconnected, text, press.
// The player car's controls at one fixed step of a drive.
struct DriveControls {
    float Throttle = 0, Brake = 0, Steer = 0, Handbrake = 0;
    bool operator==(const DriveControls&) const = default;
};

class ScriptedInput {
public:
    struct Entry {
        bool ByFrame = true;
        std::uint64_t Frame = 0;
        double Time = 0;
        InputEvent Event;
        // The mark the frame or time counts from (0: the start of the run).
        std::size_t Mark = 0;
    };
    struct DriveEntry {
        std::size_t Mark = 1;  // a drive always follows a mark
        std::uint64_t Step = 0;
        DriveControls Controls;
    };

    ScriptedInput& AtFrame(std::uint64_t frame, InputEvent event);
    ScriptedInput& AtTime(double seconds, InputEvent event);
    // A press and release at one point: down at `frame`, up at `frame` + 1.
    ScriptedInput& TapAtFrame(std::uint64_t frame, Vector2 at, int pointerId = MouseLeftPointer);
    // A key held from `frame` for `frames` frames (at least one).
    ScriptedInput& KeyAtFrame(std::uint64_t frame, KeyCode key, std::uint64_t frames = 1);

    // Adds a `mark` line: entries added after it count from the next mark.
    ScriptedInput& AddMark();
    // Adds a drive entry after the latest mark line, unless the drive of that
    // mark already holds these controls at `step`.
    ScriptedInput& DriveAtStep(std::uint64_t step, const DriveControls& controls);
    // The car of the latest mark is released at `step` (the first release
    // of a mark counts; later ones are ignored).
    ScriptedInput& ReleaseAtStep(std::uint64_t step);

    // Feeds every entry due at `frame` / `seconds` (frame count and unscaled
    // seconds since the start of the run) that has not been fed yet.
    // Returns the number of events fed.
    std::size_t Pump(Input& input, std::uint64_t frame, double seconds);
    // The run has reached its next mark at `frame` / `seconds`: the entries
    // after the next mark line start counting from here.
    void MarkReached(std::uint64_t frame, double seconds);
    std::size_t MarksReached() const { return _origins.size(); }
    // The controls the drive after `mark` gives at `step` (the latest drive
    // entry at or before it), or none when that drive has no entry yet.
    std::optional<DriveControls> DriveAt(std::size_t mark, std::uint64_t step) const;
    // The step at which the car of `mark` is released, if the script says.
    std::optional<std::uint64_t> ReleaseStep(std::size_t mark) const;
    // True once every event entry has been fed.
    bool Finished() const { return AllFed(); }
    // Feeds nothing more, forgets the marks reached and starts again from the
    // first entry.
    void Rewind();

    const std::vector<Entry>& Entries() const { return _entries; }
    const std::vector<DriveEntry>& Drive() const { return _drive; }
    struct ReleaseEntry {
        std::size_t Mark = 1;
        std::uint64_t Step = 0;
    };
    const std::vector<ReleaseEntry>& Releases() const { return _releases; }
    // The number of mark lines.
    std::size_t Marks() const { return _marks; }
    bool Empty() const {
        return _entries.empty() && _drive.empty() && _releases.empty() && _marks == 0;
    }

    // Appends the events of one frame as time entries, `seconds` after the
    // latest mark line (recording a replay).
    void Record(double seconds, const std::vector<InputEvent>& events);

    // Parses the text form. Throws Tarn::Shared::ArgumentException naming the
    // line number and the fault for a line it cannot read; nothing is added
    // then.
    static ScriptedInput Parse(std::string_view text);
    // The text form of all entries (Parse reads it back).
    std::string ToText() const;
    static std::string FormatEvent(const InputEvent& event);

private:
    struct Origin {
        std::uint64_t Frame = 0;
        double Seconds = 0;
    };
    bool AllFed() const;
    std::vector<Entry> _entries;
    std::vector<bool> _fed;
    std::vector<DriveEntry> _drive;
    std::vector<ReleaseEntry> _releases;
    std::size_t _marks = 0;
    // Where the run reached each mark (index n-1 for mark n).
    std::vector<Origin> _origins;
};

}  // namespace Engine
