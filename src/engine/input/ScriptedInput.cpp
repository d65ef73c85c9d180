/*
 * Keeps a timeline of input events, drive controls and car releases, and feeds the events to an
 * Input as a run proceeds. The builder calls and Parse append entries stamped with the current
 * value of _marks, so the order of AddMark and the other calls decides what an entry counts from.
 * During a run, MarkReached stores where each mark fell, and Pump uses that origin to decide which
 * entries are due. _fed runs parallel to _entries and remembers what has been delivered, until
 * Rewind clears it. ToText writes the timeline out mark by mark in the form that Parse reads.
 */
#include "engine/input/ScriptedInput.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <system_error>

#include "foundation/errors/Exceptions.h"

namespace Engine {
namespace {

// The words are views into `line`, not copies, so they live no longer than its text. Parse relies
// on this to find where the text of a `text` entry begins.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave `start` at the end of the line. Without this test an empty word
        // would be added, and Parse calls front() on words without checking them.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Being [[noreturn]], it lets callers go on after a failed check as if the value were good, for
// example dereferencing an optional key.
[[noreturn]] void Fail(std::size_t lineNo, const std::string& what) {
    throw Tarn::Shared::ArgumentException(
        "Input script line " + std::to_string(lineNo) + ": " + what, "text");
}

double ParseNumber(std::string_view word, std::size_t lineNo, const char* what) {
    // std::from_chars for doubles is missing from older standard libraries on
    // some platforms; strtod on a copy is portable and strict enough here.
    std::string copy(word);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // strtod stops at the first character it can't use, so "1.5x" leaves `end` short of the end of
    // the copy. The finite test refuses "nan", "inf" and numbers too large for a double, such as
    // "1e999".
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(v))
        Fail(lineNo, std::string("expected a number for ") + what + ", got '" + copy + "'");
    return v;
}

std::uint64_t ParseFrame(std::string_view word, std::size_t lineNo) {
    std::uint64_t v = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // An unsigned from_chars takes no sign, so "-1" fails, and a number beyond 64 bits sets `ec`.
    // The pointer test refuses trailing characters, as in "12x".
    if (ec != std::errc() || ptr != word.data() + word.size())
        Fail(lineNo, "expected a frame number, got '" + std::string(word) + "'");
    return v;
}

int ParsePointerId(std::string_view word, std::size_t lineNo) {
    int v = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // MouseMiddlePointer is the lowest id accepted; there is no upper limit besides the range of
    // int.
    if (ec != std::errc() || ptr != word.data() + word.size() || v < MouseMiddlePointer)
        Fail(lineNo, "expected a pointer id (-3 to -1 mouse, 0 and up touch), got '" +
                         std::string(word) + "'");
    return v;
}

// The shortest text that reads back as the same value, so a replay sees the
// very times and values that were recorded.
template <class T>
std::string FormatNumber(T v) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits for the type of `v`. A float 0.1
    // becomes "0.1"; widened to double first, it would become "0.10000000149011612".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// A drive value, read as a float directly so it is the very value recorded.
float ParseControl(std::string_view word, std::size_t lineNo, const char* what, float lo) {
    ParseNumber(word, lineNo, what);  // refuses what is not a finite number
    std::string copy(word);
    // Going through double would round twice and could change the last bit. A number that fits a
    // double but not a float, such as 1e39, becomes infinity here and is refused by the range
    // test.
    float v = std::strtof(copy.c_str(), nullptr);
    if (!(v >= lo && v <= 1))
        Fail(lineNo, std::string("the ") + what + " must be from " + (lo < 0 ? "-1" : "0") +
                         " to 1, got '" + copy + "'");
    return v;
}

}  // namespace

ScriptedInput& ScriptedInput::AtFrame(std::uint64_t frame, InputEvent event) {
    // Storing the current mark count ties the entry to the latest mark, or to the start of the run
    // when the count is 0. Each push to _entries needs one to _fed, because Pump uses the same
    // index for both.
    _entries.push_back({true, frame, 0, std::move(event), _marks});
    _fed.push_back(false);
    return *this;
}

ScriptedInput& ScriptedInput::AtTime(double seconds, InputEvent event) {
    _entries.push_back({false, 0, seconds, std::move(event), _marks});
    _fed.push_back(false);
    return *this;
}

ScriptedInput& ScriptedInput::AddMark() {
    // A mark is only a number: the first is 1, and entries added from now on carry the new count.
    ++_marks;
    return *this;
}

ScriptedInput& ScriptedInput::DriveAtStep(std::uint64_t step, const DriveControls& controls) {
    if (_marks == 0)
        throw Tarn::Shared::InvalidOperationException(
            "A drive counts its steps from a mark: add a mark before the drive");
    // Only changes are stored. With full throttle set at step 0, the same controls at step 5 add
    // nothing, since DriveAt already returns them there. The comparison sees just the entries
    // added so far, so add steps in rising order: a later insertion at step 3 would change what
    // step 5 gives.
    if (auto now = DriveAt(_marks, step); now && *now == controls)
        return *this;
    _drive.push_back({_marks, step, controls});
    return *this;
}

ScriptedInput& ScriptedInput::ReleaseAtStep(std::uint64_t step) {
    if (_marks == 0)
        throw Tarn::Shared::InvalidOperationException(
            "A release counts its steps from a mark: add a mark before the release");
    // Keeps at most one release for each mark, which ReleaseStep and ToText count on. Parse treats
    // a second release as an error instead of ignoring it.
    if (!ReleaseStep(_marks))
        _releases.push_back({_marks, step});
    return *this;
}

std::optional<std::uint64_t> ScriptedInput::ReleaseStep(std::size_t mark) const {
    for (const auto& r : _releases) {
        if (r.Mark == mark)
            return r.Step;
    }
    return std::nullopt;
}

void ScriptedInput::MarkReached(std::uint64_t frame, double seconds) {
    // The position in the list is the mark's number less one, so call this once for each mark, in
    // the order the run reaches them.
    _origins.push_back({frame, seconds});
}

std::optional<DriveControls> ScriptedInput::DriveAt(std::size_t mark, std::uint64_t step) const {
    const DriveEntry* best = nullptr;
    for (const auto& d : _drive) {
        // Finds the entry with the highest step not after `step`, whatever order they were added
        // in. With entries at 0, 10 and 18, step 12 gets the one at 10. The >= lets the later of
        // two entries at the same step win.
        if (d.Mark == mark && d.Step <= step && (!best || d.Step >= best->Step))
            best = &d;
    }
    if (!best)
        return std::nullopt;
    return best->Controls;
}

ScriptedInput& ScriptedInput::TapAtFrame(std::uint64_t frame, Vector2 at, int pointerId) {
    AtFrame(frame, InputEvent::PointerDown(at, pointerId));
    return AtFrame(frame + 1, InputEvent::PointerUp(at, pointerId));
}

ScriptedInput& ScriptedInput::KeyAtFrame(std::uint64_t frame, KeyCode key, std::uint64_t frames) {
    AtFrame(frame, InputEvent::KeyDown(key));
    // A count of 0 is raised to 1, so the key goes up at least one frame after it went down. Frame
    // 12 with 3 frames gives down at 12 and up at 15.
    return AtFrame(frame + (frames == 0 ? 1 : frames), InputEvent::KeyUp(key));
}

// Scans the list from the start on each call. Entries that were missed by a jump in frame or time
// are fed together, in the order they were added and not sorted by when they were due.
std::size_t ScriptedInput::Pump(Input& input, std::uint64_t frame, double seconds) {
    std::size_t fed = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_fed[i])
            continue;
        const Entry& e = _entries[i];
        // An entry after a mark waits for the run to reach that mark.
        if (e.Mark > _origins.size())
            continue;
        // The test above guarantees that the origin exists. Mark 0 has no stored origin and counts
        // from frame 0 and 0 seconds.
        Origin origin = e.Mark == 0 ? Origin{} : _origins[e.Mark - 1];
        // With a mark reached at frame 100 and 3.0 s, `frame 5` is due at frame 105 and `time 1.5`
        // at 4.5 s. Subtracting the origin from `seconds` matters: a time recorded as that same
        // difference compares equal, while adding the origin to e.Time could round differently and
        // come a frame late.
        bool due = e.ByFrame ? e.Frame + origin.Frame <= frame : e.Time <= seconds - origin.Seconds;
        if (!due)
            continue;
        // Set before the call to Feed, so an entry counts as used even if Feed throws.
        _fed[i] = true;
        input.Feed(e.Event);
        ++fed;
    }
    return fed;
}

// Looks at events alone; drives and releases have no part in it. An entry waiting for a mark not
// yet reached keeps the result false, and a script without events gives true.
bool ScriptedInput::AllFed() const {
    for (bool f : _fed) {
        if (!f)
            return false;
    }
    return true;
}

void ScriptedInput::Rewind() {
    // The entries, drives, releases and mark count stay. Entries after a mark wait again until
    // MarkReached is called anew.
    _fed.assign(_entries.size(), false);
    _origins.clear();
}

void ScriptedInput::Record(double seconds, const std::vector<InputEvent>& events) {
    // Events of one call share the same time; their order survives because Pump feeds in the order
    // of adding.
    for (const auto& e : events)
        AtTime(seconds, e);
}

ScriptedInput ScriptedInput::Parse(std::string_view text) {
    // Filled locally and returned only at the end, so a line that throws discards what was read
    // before it.
    ScriptedInput script;
    std::size_t lineNo = 0;
    std::size_t pos = 0;
    // A position equal to the size is still one more, empty line; size + 1 ends the loop. For
    // "mark\n" the positions are 0, 5 and 6, and the empty line at 5 is skipped below.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // SplitWords divides at blanks and tabs only, so with "\r\n" line ends the '\r' would
        // otherwise stick to the last word.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A text entry keeps '#' in its text; elsewhere '#' starts a comment.
        auto words = SplitWords(line);
        if (words.empty() || words[0].front() == '#')
            continue;
        if (words[0] == "mark") {
            if (words.size() > 1 && words[1].front() != '#')
                Fail(lineNo, "a mark line holds nothing but 'mark'");
            script.AddMark();
            continue;
        }
        if (words[0] == "step") {
            // step N drive THROTTLE BRAKE STEER HANDBRAKE [# comment]
            // step N release [# comment]
            std::size_t count = words.size();
            // Counts the words ahead of a comment, so `step 18 release # go` has a count of 3.
            for (std::size_t i = 1; i < words.size(); ++i) {
                if (words[i].front() == '#') {
                    count = i;
                    break;
                }
            }
            // The exact counts, 3 or 7, also guard the indexes: words[2] is read only once the
            // count is known to fit, and words[3] to words[6] exist for a drive.
            const bool release = count == 3 && words[2] == "release";
            if (!release && (count != 7 || words[2] != "drive"))
                Fail(lineNo, "expected 'step N drive THROTTLE BRAKE STEER HANDBRAKE' or "
                             "'step N release'");
            if (script._marks == 0)
                Fail(lineNo, "a drive counts its steps from a mark: put a 'mark' line before it");
            std::uint64_t step = ParseFrame(words[1], lineNo);
            if (release) {
                if (script.ReleaseStep(script._marks))
                    Fail(lineNo, "the car after this mark was released already");
                script._releases.push_back({script._marks, step});
                continue;
            }
            DriveControls c;
            c.Throttle = ParseControl(words[3], lineNo, "throttle", 0);
            c.Brake = ParseControl(words[4], lineNo, "brake", 0);
            c.Steer = ParseControl(words[5], lineNo, "steering", -1);
            c.Handbrake = ParseControl(words[6], lineNo, "handbrake", 0);
            // Added directly and not through DriveAtStep, so a line that repeats the controls
            // already held is kept as its own entry.
            script._drive.push_back({script._marks, step, c});
            continue;
        }
        // Three words are the least an event line can have, which makes words[1], words[2] and the
        // start of `args` valid below.
        if (words.size() < 3)
            Fail(lineNo, "expected 'frame N <event> ...' or 'time S <event> ...'");

        Entry entry;
        if (words[0] == "frame") {
            entry.ByFrame = true;
            entry.Frame = ParseFrame(words[1], lineNo);
        } else if (words[0] == "time") {
            entry.ByFrame = false;
            entry.Time = ParseNumber(words[1], lineNo, "the time");
            // Frames need no such test, as ParseFrame accepts no minus sign.
            if (entry.Time < 0)
                Fail(lineNo, "the time must not be negative");
        } else {
            Fail(lineNo, "a line starts with 'frame', 'time', 'mark' or 'step', not '" +
                             std::string(words[0]) + "'");
        }

        std::string_view kind = words[2];
        std::vector<std::string_view> args(words.begin() + 3, words.end());
        if (kind != "text") {
            // Strip a trailing comment.
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (args[i].front() == '#') {
                    args.resize(i);
                    break;
                }
            }
        }
        // Has to run before `args` is indexed in each branch. It counts after the comment was
        // stripped, so `key_down Space # jump` has one value.
        auto need = [&](std::size_t lo, std::size_t hi) {
            if (args.size() < lo || args.size() > hi)
                Fail(lineNo, "wrong number of values for '" + std::string(kind) + "'");
        };

        InputEvent& ev = entry.Event;
        if (kind == "key_down" || kind == "key_up") {
            need(1, 1);
            auto key = TryParseKeyCode(args[0]);
            if (!key)
                Fail(lineNo, "unknown key '" + std::string(args[0]) + "'");
            ev = kind == "key_down" ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key);
        } else if (kind == "pointer_down" || kind == "pointer_up" || kind == "pointer_move" ||
                   kind == "pointer_cancel") {
            need(2, 3);
            Vector2 at{static_cast<float>(ParseNumber(args[0], lineNo, "x")),
                       static_cast<float>(ParseNumber(args[1], lineNo, "y"))};
            // A missing id means the left mouse pointer, the same case in which FormatEvent leaves
            // the id out.
            int id = args.size() == 3 ? ParsePointerId(args[2], lineNo) : MouseLeftPointer;
            if (kind == "pointer_down")
                ev = InputEvent::PointerDown(at, id);
            else if (kind == "pointer_up")
                ev = InputEvent::PointerUp(at, id);
            else if (kind == "pointer_move")
                ev = InputEvent::PointerMove(at, id);
            else
                ev = InputEvent::PointerCancel(at, id);
        } else if (kind == "axis") {
            need(2, 2);
            auto axis = TryParseGamepadAxis(args[0]);
            if (!axis)
                Fail(lineNo, "unknown gamepad axis '" + std::string(args[0]) + "'");
            ev = InputEvent::AxisMoved(*axis,
                                       static_cast<float>(ParseNumber(args[1], lineNo, "value")));
        } else if (kind == "button_down" || kind == "button_up") {
            need(1, 1);
            auto button = TryParseGamepadButton(args[0]);
            if (!button)
                Fail(lineNo, "unknown gamepad button '" + std::string(args[0]) + "'");
            ev = kind == "button_down" ? InputEvent::ButtonDown(*button)
                                       : InputEvent::ButtonUp(*button);
        } else if (kind == "gamepad_connected" || kind == "gamepad_disconnected") {
            need(0, 0);
            ev = InputEvent::PadConnected(kind == "gamepad_connected");
        } else if (kind == "press") {
            // A UI control by its name (one word), pressed as a click.
            need(1, 1);
            ev = InputEvent::NamedPress(std::string(args[0]));
        } else if (kind == "text") {
            // Everything after "text " is the typed text, as written.
            auto at = static_cast<std::size_t>(kind.data() - line.data());
            std::string_view rest = line.substr(at + kind.size());
            // Removes one separator only, so further blanks belong to the text. With nothing after
            // `text`, the event carries an empty text.
            if (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
            ev = InputEvent::TextTyped(std::string(rest));
        } else {
            Fail(lineNo, "unknown event '" + std::string(kind) + "'");
        }
        // Done last, when the line has passed its checks. The mark and the matching _fed flag are
        // set here by hand, as AtFrame and AtTime do for built entries.
        entry.Mark = script._marks;
        script._entries.push_back(std::move(entry));
        script._fed.push_back(false);
    }
    return script;
}

// Gives the part of a line after the frame or time, in the words Parse expects; ToText adds the
// rest.
std::string ScriptedInput::FormatEvent(const InputEvent& e) {
    // Built by appending: g++ 12 warns wrongly (-Wrestrict) about chained
    // string + in optimised builds.
    auto point = [&](const char* name) {
        std::string s(name);
        s.append(" ").append(FormatNumber(e.Position.x));
        s.append(" ").append(FormatNumber(e.Position.y));
        if (e.PointerId != MouseLeftPointer)
            s.append(" ").append(std::to_string(e.PointerId));
        return s;
    };
    switch (e.Type) {
        case InputEventType::KeyDown:
            return "key_down " + std::string(KeyCodeName(e.Key));
        case InputEventType::KeyUp:
            return "key_up " + std::string(KeyCodeName(e.Key));
        case InputEventType::PointerDown:
            return point("pointer_down");
        case InputEventType::PointerUp:
            return point("pointer_up");
        case InputEventType::PointerMove:
            return point("pointer_move");
        case InputEventType::PointerCancel:
            return point("pointer_cancel");
        case InputEventType::GamepadAxis:
            return "axis " + std::string(GamepadAxisName(e.Axis)) + " " + FormatNumber(e.Value);
        case InputEventType::GamepadButtonDown:
            return "button_down " + std::string(GamepadButtonName(e.Button));
        case InputEventType::GamepadButtonUp:
            return "button_up " + std::string(GamepadButtonName(e.Button));
        case InputEventType::GamepadConnected:
            return "gamepad_connected";
        case InputEventType::GamepadDisconnected:
            return "gamepad_disconnected";
        case InputEventType::NamedPress:
            return "press " + e.Text;
        case InputEventType::Text: {
            // One entry is one line: line breaks in typed text become blanks.
            std::string text = e.Text;
            // This is one-way: "a\nb" reads back as "a b", and a "\r\n" pair turns into two
            // blanks.
            for (char& c : text) {
                if (c == '\n' || c == '\r')
                    c = ' ';
            }
            return "text " + text;
        }
    }
    // Reached only for a type the switch doesn't list.
    return "";
}

std::string ScriptedInput::ToText() const {
    std::string out;
    // Round 0 writes what comes before the first mark and so has no `mark` line. A mark without
    // entries still gets its line, or the numbers of later marks would shift. Within a mark,
    // events come before steps; mixing them would change nothing, since each line counts from the
    // mark and not from its neighbours.
    for (std::size_t mark = 0; mark <= _marks; ++mark) {
        if (mark > 0)
            out.append("mark\n");
        for (const auto& e : _entries) {
            if (e.Mark != mark)
                continue;
            out.append(e.ByFrame ? "frame " : "time ");
            out.append(e.ByFrame ? std::to_string(e.Frame) : FormatNumber(e.Time));
            out.append(" ").append(FormatEvent(e.Event)).append("\n");
        }
        std::optional<std::uint64_t> release = mark > 0 ? ReleaseStep(mark) : std::nullopt;
        // Resetting the optional makes sure the release is written once, either among the drive
        // lines or after them.
        auto writeRelease = [&] {
            out.append("step ").append(std::to_string(*release)).append(" release\n");
            release.reset();
        };
        for (const auto& d : _drive) {
            if (d.Mark != mark)
                continue;
            // Puts the release ahead of the first drive line at its step or later: a release at 18
            // with drives at 10 and 20 lands between them.
            if (release && *release <= d.Step)
                writeRelease();
            out.append("step ").append(std::to_string(d.Step)).append(" drive ");
            out.append(FormatNumber(d.Controls.Throttle)).append(" ");
            out.append(FormatNumber(d.Controls.Brake)).append(" ");
            out.append(FormatNumber(d.Controls.Steer)).append(" ");
            out.append(FormatNumber(d.Controls.Handbrake)).append("\n");
        }
        // Covers a release later than the listed drive steps, and a mark that has a release but no
        // drive.
        if (release)
            writeRelease();
    }
    return out;
}

}  // namespace Engine
