/*
 * Turns the argument list into a CommandLine in one pass from left to right, with one branch for
 * each option. An option that takes a value pulls the next argument and so moves the loop on;
 * numbers then go through ParseWhole or ParseSeconds, which check the text and its range before
 * anything is stored. Bad input leaves as std::invalid_argument, with a message that shows the
 * option and the value as the player typed it. Rules between options are checked after the loop,
 * so their order on the command line does not matter. The usage text is kept by hand beside the
 * parser.
 */
#include "game/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "foundation/util/QuotedText.h"

namespace {

using Tarn::Shared::QuotedIfNeeded;

// "--level abc: not a number": the option, the value as given, the fault.
[[noreturn]] void Refuse(const std::string& option, const std::string& text,
                         const std::string& problem) {
    throw std::invalid_argument(option + " " + QuotedIfNeeded(text) + ": " + problem);
}

// Used once a whole-number read has failed, to choose the message. A number too large for a double
// still counts, since from_chars then reports result_out_of_range and not invalid_argument;
// "1e999" is a number here, "12abc" and an empty text are not.
bool IsNumber(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error != std::errc::invalid_argument && end == text.data() + text.size();
}

// A value given as part of a larger one (the width of --size 800x600) is
// reported with the whole value and the part named: "--size 80x600: the
// width must be from 320 to 7680".
struct Part {
    // Held by reference, so a Part must not outlive the string it was made from. Parse makes each
    // one inside the call that uses it.
    const std::string& Whole;
    // Carries its own trailing space, because the messages append to it directly.
    std::string Name;  // "the width "; empty for the whole value
};

// "not a number" for the whole value, "the width is not a number" for a part.
std::string Is(const std::string& name, const std::string& problem) {
    return name.empty() ? problem : name + "is " + problem;
}

// Reads a whole number from min to max, both included, or refuses it with the closest of three
// messages. For 320 to 7680, "abc" is not a number, "800.5" is not a whole number, and "80" must
// be from 320 to 7680.
long long ParseWhole(const std::string& option, const std::string& text, long long min,
                     long long max, const std::optional<Part>& part = {}) {
    const std::string& shown = part ? part->Whole : text;
    const std::string name = part ? part->Name : "";
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" would read as 12 without
    // the check that the end was reached.
    if (error == std::errc() && end == text.data() + text.size() && value >= min && value <= max)
        return value;
    if (!IsNumber(text))
        Refuse(option, shown, Is(name, "not a number"));
    // A run of digits too long for long long skips this message and gets the range instead. "1e3"
    // stops here: the integer read ends at the "e".
    if (error != std::errc::result_out_of_range && text.find_first_of(".eE") != std::string::npos)
        Refuse(option, shown, Is(name, "not a whole number"));
    // Refuse never returns, so no value is needed after it.
    Refuse(option, shown,
           name + "must be from " + std::to_string(min) + " to " + std::to_string(max));
}

// Reads a finite number of seconds, 0 or more, fractions included. Callers that cannot take 0
// check for it themselves.
double ParseSeconds(const std::string& option, const std::string& text,
                    const std::optional<Part>& part = {}) {
    const std::string& shown = part ? part->Whole : text;
    const std::string name = part ? part->Name : "";
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument || end != text.data() + text.size())
        Refuse(option, shown, Is(name, "not a number of seconds"));
    // from_chars also reads "inf" and "nan" without an error, so the finite check is what keeps
    // them out.
    if (error != std::errc() || !std::isfinite(value))
        Refuse(option, shown, Is(name, "too large a number of seconds"));
    if (value < 0)
        Refuse(option, shown, name + "must be 0 seconds or more");
    return value;
}

}  // namespace

// Starts from the defaults in CommandLine, which an empty list returns unchanged. An option given
// twice keeps its last value, except --screenshot, which adds a picture each time.
CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Steps i onto the value, so the loop does not read it again as an option. Whatever comes
        // next is taken, even if it looks like an option: "--record --headless" records into a
        // file named --headless. The result refers into args, and arg still names the option after
        // i has moved.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value (try --help)");
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Only sets the flag; parsing goes on, so a bad option after --help still throws.
            cl.ShowHelp = true;
        } else if (arg == "--version") {
            cl.ShowVersion = true;
        } else if (arg == "--headless") {
            cl.Headless = true;
        } else if (arg == "--offscreen") {
            cl.Offscreen = true;
        } else if (arg == "--profile") {
            cl.Profile = true;
        } else if (arg == "--pose-hash") {
            cl.PoseHash = true;
        } else if (arg == "--autopilot") {
            cl.Autopilot = true;
        } else if (arg == "--accept-privacy") {
            cl.AcceptPrivacy = true;
        } else if (arg == "--no-ads") {
            cl.NoAds = true;
        } else if (arg == "--level") {
            cl.Level = static_cast<int>(ParseWhole(arg, value(), 1, 1000));
        } else if (arg == "--levels") {
            const std::string& range = value();
            // A dash in first place is refused too, so "-8" gets the message about the form and
            // not one about an empty first level.
            auto dash = range.find('-');
            if (dash == std::string::npos || dash == 0)
                Refuse(arg, range, "not FIRST-LAST (for example 1-8)");
            LevelRange levels;
            levels.First = static_cast<int>(
                ParseWhole(arg, range.substr(0, dash), 1, 1000, Part{range, "the first level "}));
            // For "5-" the rest is an empty string, which ParseWhole refuses as "the last level is
            // not a number".
            levels.Last = static_cast<int>(
                ParseWhole(arg, range.substr(dash + 1), 1, 1000, Part{range, "the last level "}));
            // Equal ends are allowed: "3-3" is a range of one level.
            if (levels.First > levels.Last)
                Refuse(arg, range, "the first level must not come after the last");
            cl.Levels = levels;
        } else if (arg == "--data-dir") {
            cl.DataDir = value();
        } else if (arg == "--input") {
            cl.InputScript = value();
        } else if (arg == "--record") {
            cl.RecordInput = value();
        } else if (arg == "--quit-after") {
            cl.QuitAfterSeconds = ParseSeconds(arg, value());
        } else if (arg == "--content") {
            cl.ContentDir = value();
        } else if (arg == "--time-limit") {
            // Kept in a variable because the check for 0 below needs the text again for its
            // message; calling value() twice would eat another argument.
            const std::string& text = value();
            cl.TimeLimitSeconds = ParseSeconds(arg, text);
            if (cl.TimeLimitSeconds <= 0)
                Refuse(arg, text, "must be more than 0 seconds");
        } else if (arg == "--seed") {
            // ParseWhole works in long long, so the largest seed is that type's maximum and not
            // the unsigned one. With a minimum of 0 the cast changes no value.
            cl.Seed = static_cast<unsigned long long>(
                ParseWhole(arg, value(), 0, std::numeric_limits<long long>::max()));
        } else if (arg == "--frames") {
            cl.Frames = static_cast<std::uint64_t>(ParseWhole(arg, value(), 1, 1'000'000'000));
        } else if (arg == "--width") {
            cl.Width = static_cast<int>(ParseWhole(arg, value(), 320, 7680));
        } else if (arg == "--height") {
            cl.Height = static_cast<int>(ParseWhole(arg, value(), 240, 4320));
        } else if (arg == "--size") {
            // Writes the same fields as --width and --height, so whichever comes last wins. "x720"
            // has an empty width and "800x600x2" a height of "600x2"; both are refused as not a
            // number.
            const std::string& size = value();
            auto x = size.find('x');
            if (x == std::string::npos)
                Refuse(arg, size, "not WIDTHxHEIGHT (for example 1280x720)");
            cl.Width = static_cast<int>(
                ParseWhole(arg, size.substr(0, x), 320, 7680, Part{size, "the width "}));
            cl.Height = static_cast<int>(
                ParseWhole(arg, size.substr(x + 1), 240, 4320, Part{size, "the height "}));
        } else if (arg == "--screenshot") {
            const std::string& spec = value();
            Screenshot shot;
            shot.Spec = spec;
            // FRAME:FILE takes the picture at a frame of the run.
            auto colon = spec.find(':');
            // The frame form needs digits and nothing else before the first colon, so the first
            // non-digit must be that colon. "120:a.png" is frame 120, while "shot:1.png" goes on
            // below as a file name.
            if (colon != std::string::npos && colon > 0 &&
                spec.find_first_not_of("0123456789") == colon) {
                shot.Frame = static_cast<std::uint64_t>(ParseWhole(
                    arg, spec.substr(0, colon), 1, 1'000'000'000, Part{spec, "the frame "}));
                // Everything after the first colon is the file, an @ included, because the
                // continue below skips the @ form.
                shot.File = spec.substr(colon + 1);
                if (shot.File.empty())
                    Refuse(arg, spec, "needs a file name");
                cl.Screenshots.push_back(shot);
                continue;
            }
            auto at = spec.rfind('@');
            // Without an @, at is npos and substr gives the whole text; the time then stays at its
            // default of 0.
            shot.File = spec.substr(0, at);
            if (at != std::string::npos) {
                std::string when = spec.substr(at + 1);
                if (when == "end") {
                    shot.AtCompletion = true;
                } else {
                    shot.AtSeconds = ParseSeconds(arg, when, Part{spec, "the time after @ "});
                }
            }
            if (shot.File.empty())
                Refuse(arg, spec, "needs a file name");
            cl.Screenshots.push_back(shot);
        } else {
            // Names must match exactly, so "--level=3" ends up here, as does a stray value with no
            // option before it.
            throw std::invalid_argument("unknown option " + Tarn::Shared::Quoted(arg) +
                                        " (try --help)");
        }
    }
    if (cl.Level && cl.Levels) {
        throw std::invalid_argument("--level and --levels cannot be used together");
    }
    // The level may come before or after --autopilot, which is why this waits for the end of the
    // loop.
    if (cl.Autopilot && !cl.Level && !cl.Levels) {
        throw std::invalid_argument("--autopilot needs --level N or --levels FIRST-LAST");
    }
    return cl;
}

// The defaults shown in brackets, such as 1280x720 and 120, repeat the initial values of
// CommandLine's fields, and the options repeat Parse's branches. Change them together.
std::string CommandLine::Help() {
    return "Usage: curbside [options]\n"
           "\n"
           "Curbside, a 3D car parking game: drive into the marked zone until every wheel\n"
           "stands inside it. Arrow keys or WASD drive, Space is the handbrake, F11\n"
           "toggles fullscreen.\n"
           "\n"
           "Options:\n"
           "  --level N            play level N (1-based) once the game has booted,\n"
           "                       instead of the menu or the level the game would pick\n"
           "  --levels FIRST-LAST  play levels FIRST to LAST in a row, each next level\n"
           "                       instead of the one the game would pick; with\n"
           "                       --autopilot one summary line per level, and the run\n"
           "                       ends after LAST or at the first level not completed\n"
           "  --autopilot          let the autopilot drive the level's reference route;\n"
           "                       it also accepts the privacy policy, closes the\n"
           "                       level's screens and test ads, and presses next level\n"
           "  --accept-privacy     accept the privacy policy when it is asked\n"
           "  --no-ads             no test ad ever fills (fill rate 0)\n"
           "  --profile            at the end, print the frame time p50, p99 and max,\n"
           "                       the real-time factor, draw calls, the time to the\n"
           "                       first drawn frame and the peak memory\n"
           "  --pose-hash          print a hash of every body's pose at every physics\n"
           "                       step up to the level's completion\n"
           "  --headless           run without a window, as fast as possible; with\n"
           "                       --autopilot, exit 0 when the level (each level of\n"
           "                       --levels) is complete, with one summary line each\n"
           "  --time-limit S       headless: stop after S seconds of the run, boot and\n"
           "                       screens included; time a screen stops still counts\n"
           "                       (120); with --levels, S seconds for each level\n"
           "  --screenshot FILE[@S]  write a PNG picture S seconds into the level (0),\n"
           "                       or with @end when it is complete; may be repeated\n"
           "  --screenshot N:FILE  write a PNG picture of frame N of the run; a picture\n"
           "                       not written by the end of the run fails it\n"
           "  --frames N           quit after N frames\n"
           "  --input FILE         play back input from FILE (as --record writes it)\n"
           "  --record FILE        record this run's input into FILE, for a replay\n"
           "  --quit-after S       quit after S seconds of play\n"
           "  --offscreen          draw into an offscreen buffer (no display needed)\n"
           "  --size WxH           window size in pixels (1280x720); also --width W,\n"
           "                       --height H\n"
           "  --data-dir DIR       keep the game's files in DIR instead of\n"
           "                       $XDG_DATA_HOME/Curbside\n"
           "  --content DIR        read cars and levels from DIR\n"
           "  --seed N             seed the random numbers (repeatable runs; without it\n"
           "                       a random seed, shown in the summary line)\n"
           "  --version            show the version and exit\n"
           "  --help               show this text and exit\n";
}
