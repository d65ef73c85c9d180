#include "game/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

long long ParseWhole(const std::string& option, const std::string& text, long long min,
                     long long max) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        throw std::invalid_argument(option + " takes a whole number from " + std::to_string(min) +
                                    " to " + std::to_string(max) + ", not '" + text + "'");
    }
    return value;
}

double ParseSeconds(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value) || value < 0) {
        throw std::invalid_argument(option + " takes a number of seconds, not '" + text + "'");
    }
    return value;
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw std::invalid_argument(arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            cl.ShowHelp = true;
        } else if (arg == "--version") {
            cl.ShowVersion = true;
        } else if (arg == "--headless") {
            cl.Headless = true;
        } else if (arg == "--offscreen") {
            cl.Offscreen = true;
        } else if (arg == "--autopilot") {
            cl.Autopilot = true;
        } else if (arg == "--level") {
            cl.Level = static_cast<int>(ParseWhole(arg, value(), 1, 1000));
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
            cl.TimeLimitSeconds = ParseSeconds(arg, value());
            if (cl.TimeLimitSeconds <= 0) {
                throw std::invalid_argument("--time-limit must be above 0 seconds");
            }
        } else if (arg == "--seed") {
            cl.Seed = static_cast<unsigned long long>(
                ParseWhole(arg, value(), 0, std::numeric_limits<long long>::max()));
        } else if (arg == "--frames") {
            cl.Frames = static_cast<std::uint64_t>(ParseWhole(arg, value(), 1, 1'000'000'000));
        } else if (arg == "--width") {
            cl.Width = static_cast<int>(ParseWhole(arg, value(), 320, 7680));
        } else if (arg == "--height") {
            cl.Height = static_cast<int>(ParseWhole(arg, value(), 240, 4320));
        } else if (arg == "--size") {
            const std::string& size = value();
            auto x = size.find('x');
            if (x == std::string::npos) {
                throw std::invalid_argument("--size takes WIDTHxHEIGHT, not '" + size + "'");
            }
            cl.Width = static_cast<int>(ParseWhole(arg, size.substr(0, x), 320, 7680));
            cl.Height = static_cast<int>(ParseWhole(arg, size.substr(x + 1), 240, 4320));
        } else if (arg == "--screenshot") {
            const std::string& spec = value();
            Screenshot shot;
            // FRAME:FILE takes the picture at a frame of the run.
            auto colon = spec.find(':');
            if (colon != std::string::npos && colon > 0 &&
                spec.find_first_not_of("0123456789") == colon) {
                shot.Frame = static_cast<std::uint64_t>(
                    ParseWhole(arg, spec.substr(0, colon), 1, 1'000'000'000));
                shot.File = spec.substr(colon + 1);
                if (shot.File.empty()) {
                    throw std::invalid_argument("--screenshot needs a file name");
                }
                cl.Screenshots.push_back(shot);
                continue;
            }
            auto at = spec.rfind('@');
            shot.File = spec.substr(0, at);
            if (at != std::string::npos) {
                std::string when = spec.substr(at + 1);
                if (when == "end") {
                    shot.AtCompletion = true;
                } else {
                    shot.AtSeconds = ParseSeconds(arg, when);
                }
            }
            if (shot.File.empty()) {
                throw std::invalid_argument("--screenshot needs a file name");
            }
            cl.Screenshots.push_back(shot);
        } else {
            throw std::invalid_argument("unknown option '" + arg + "' (try --help)");
        }
    }
    if (cl.Autopilot && !cl.Level) {
        throw std::invalid_argument("--autopilot needs --level N");
    }
    return cl;
}

std::string CommandLine::Help() {
    return "Usage: curbside [options]\n"
           "\n"
           "Curbside, a 3D car parking game: drive into the marked zone until every wheel\n"
           "stands inside it. Arrow keys or WASD drive, Space is the handbrake, F11\n"
           "toggles fullscreen.\n"
           "\n"
           "Options:\n"
           "  --level N            start in level N (1-based)\n"
           "  --autopilot          let the autopilot drive the level's reference route\n"
           "  --headless           run without a window, as fast as possible; with\n"
           "                       --autopilot, exit 0 when the level is complete and\n"
           "                       print one summary line\n"
           "  --time-limit S       headless: fail after S seconds of game time (120)\n"
           "  --screenshot FILE[@S]  write a PNG picture S seconds into the level (0),\n"
           "                       or with @end when it is complete; may be repeated\n"
           "  --screenshot N:FILE  write a PNG picture of frame N of the run\n"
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
           "  --seed N             seed the random numbers (repeatable runs)\n"
           "  --version            show the version and exit\n"
           "  --help               show this text and exit\n";
}
