#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameProgram.h"

namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;

bool HasSummary(const GameProgram::Result& run) {
    return run.Output.find("level 1: ") != std::string::npos;
}

// The limits (--frames, --time-limit) end a run even while pictures are
// still due; every picture asked for and not written is one error line and
// fails the run. A drawn run of the sanitizer build ends without a leak
// report from the GL driver (exit 0 in the cases that take every picture).
TEST(GameProgramRunEnd, LimitsWinAndMissingPicturesFailTheRun) {
    struct Case {
        std::vector<std::string> args;  // after "--level 1"; FOLDER/ is the test's folder
        int exitCode;
        std::vector<std::string> lines;  // the error lines, after "curbside: "
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {{"--headless", "--screenshot", "FOLDER/a.png@end", "--frames", "120"},
         1,
         {"--screenshot FOLDER/a.png@end: not taken: the level was not completed"},
         {}},
        {{"--headless", "--screenshot", "FOLDER/b.png@500", "--time-limit", "3"},
         1,
         // The limit counts the whole run: the boot took the first 0.6 s.
         {"--screenshot FOLDER/b.png@500: not taken: the run ended 2.4 s into the level"},
         {}},
        {{"--headless", "--screenshot", "99999:FOLDER/c.png", "--frames", "60"},
         1,
         {"--screenshot 99999:FOLDER/c.png: not taken: the run ended at frame 60"},
         {}},
        {{"--headless", "--screenshot", "FOLDER/missing/d.png@0", "--screenshot", "FOLDER/e.png@0",
          "--frames", "60"},
         1,
         {"--screenshot FOLDER/missing/d.png@0: could not be written"},
         {"e.png"}},
        {{"--headless", "--screenshot", "FOLDER/f.png@0.5", "--screenshot", "30:FOLDER/g.png",
          "--frames", "90"},
         0,
         {},
         {"f.png", "g.png"}},
        {{"--headless", "--autopilot", "--screenshot", "FOLDER/h.png@end"}, 0, {}, {"h.png"}},
        {{"--offscreen", "--screenshot", "FOLDER/i.png@end", "--screenshot", "10:FOLDER/j.png",
          "--frames", "30"},
         1,
         // A window runs on the real clock: how far 30 frames get (the boot, or
         // the level's first seconds) depends on the machine's speed.
         {"--screenshot FOLDER/i.png@end: not taken: *"},
         {"j.png"}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        auto expand = [&](std::string text) {
            for (auto at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER"))
                text.replace(at, 6, folder.Path().string());
            return text;
        };
        // A fresh data folder boots to the privacy panel: accepted at once,
        // and no test ad covers the level.
        std::vector<std::string> args{"--level",          "1",       "--data-dir",
                                      (folder / "data").string(), "--accept-privacy", "--no-ads"};
        for (const auto& a : c.args)
            args.push_back(expand(a));
        const std::string shown = expand(c.args[0] + " " + c.args[2]);
        auto run = GameProgram::Run(args, folder.Path());
        EXPECT_EQ(run.Signal, 0) << shown << "\n" << run.Errors;
        EXPECT_EQ(run.ExitCode, c.exitCode) << shown << "\n" << run.Errors;
        std::vector<std::string> expected;
        for (const auto& line : c.lines)
            expected.push_back("curbside: " + expand(line));
        // A line ending in '*' matches any line that starts with the rest.
        const auto errors = run.GameErrors();
        ASSERT_EQ(errors.size(), expected.size()) << shown << "\n" << run.Errors;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string& want = expected[i];
            if (!want.empty() && want.back() == '*')
                EXPECT_EQ(errors[i].substr(0, want.size() - 1), want.substr(0, want.size() - 1))
                    << shown;
            else
                EXPECT_EQ(errors[i], want) << shown;
        }
        for (const auto& file : c.written)
            EXPECT_TRUE(fs::exists(folder / file)) << shown << ": " << file;
        if (c.args[0] == "--headless") {
            EXPECT_TRUE(HasSummary(run)) << shown << "\n" << run.Output;
        }
    }
}

// SIGTERM and SIGINT end every kind of run as a quit does: the engine quits
// (saving the settings), the recording is written, a headless run prints its
// summary, and the exit status is 128 plus the signal.
TEST(GameProgramRunEnd, SignalsQuitCleanly) {
    struct Case {
        std::vector<std::string> args;
        int signal;
    };
    const Case cases[] = {
        {{"--headless"}, SIGTERM},
        {{"--headless"}, SIGINT},
        {{"--offscreen"}, SIGTERM},
        {{"--offscreen"}, SIGINT},
        {{"--headless", "--screenshot", "FOLDER/a.png@end"}, SIGTERM},
        {{"--offscreen", "--screenshot", "FOLDER/a.png@end"}, SIGINT},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path data = folder / "data";
        // A level without the autopilot never ends by itself.
        std::vector<std::string> args{"--level",      "1",     "--data-dir", data.string(),
                                      "--time-limit", "100000"};
        args.insert(args.end(), {"--record", (folder / "input.txt").string()});
        for (const auto& a : c.args)
            args.push_back(a == "FOLDER/a.png@end" ? (folder / "a.png@end").string() : a);
        const std::string shown = c.args[0] + (c.args.size() > 1 ? " --screenshot" : "") +
                                  " signal " + std::to_string(c.signal);
        GameProgram::Process game(args, folder.Path());
        ASSERT_TRUE(game.Started());
        // The first flush of the settings shows that the main loop runs.
        ASSERT_TRUE(game.WaitFor([&] { return fs::exists(data / "settings.db"); })) << shown;
        game.Signal(c.signal);
        auto run = game.Wait();
        EXPECT_EQ(run.Signal, 0) << shown;
        EXPECT_EQ(run.ExitCode, 128 + c.signal) << shown << "\n" << run.Errors;
        if (c.args[0] == "--headless") {
            EXPECT_TRUE(HasSummary(run)) << shown << "\n" << run.Output;
        }
        // What is written at the end of a run is there: the recording.
        EXPECT_TRUE(fs::exists(folder / "input.txt")) << shown;
    }
}

// An X display number that no server on this machine answers on: neither its
// socket nor its lock file is there (virtual servers started for other runs
// take numbers counting down from 99).
std::string UnusedDisplay() {
    for (int n = 177; n < 400; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock"))
            return ":" + number;
    }
    return ":399";
}

// A windowed run without a display says so in one line, naming the options
// that run without one, and fails at once instead of running unseen.
TEST(GameProgramRunEnd, NoDisplayIsOneLineAndAFailingExit) {
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
        {"DISPLAY=" + UnusedDisplay(), "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
    };
    for (const auto& environment : environments) {
        TempFolder folder;
        GameProgram::Process game({"--level", "1", "--data-dir", (folder / "data").string()},
                                  folder.Path(), environment);
        auto run = game.Wait(std::chrono::seconds(60));
        EXPECT_EQ(run.ExitCode, 1) << environment[0] << "\n" << run.Errors;
        auto lines = run.GameErrors();
        ASSERT_EQ(lines.size(), 1u) << environment[0] << "\n" << run.Errors;
        EXPECT_EQ(lines[0].rfind("curbside: no display to open a window on (", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--offscreen"), std::string::npos) << lines[0];
    }
}

}  // namespace

namespace {

// The figures of the summary line, from "complete in" on.
std::string Figures(const std::string& output) {
    const auto at = output.find("level 2: ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

// A run that goes on after the level to take a later picture reports the
// level as it was completed: the same line as a run that stops with it.
TEST(GameProgramRunEnd, APictureAfterTheLevelDoesNotLengthenItsTime) {
    TempFolder folder;
    const std::vector<std::string> common = {"--headless", "--autopilot", "--level", "2",
                                             "--seed",     "3"};
    auto plain = GameProgram::Run(common, folder.Path());
    auto args = common;
    args.insert(args.end(), {"--screenshot", (folder / "late.png").string() + "@60"});
    auto pictured = GameProgram::Run(args, folder.Path());
    ASSERT_EQ(plain.ExitCode, 0) << plain.Errors;
    ASSERT_EQ(pictured.ExitCode, 0) << pictured.Errors;
    EXPECT_TRUE(fs::exists(folder / "late.png"));
    ASSERT_NE(Figures(plain.Output), "") << plain.Output;
    EXPECT_EQ(Figures(pictured.Output), Figures(plain.Output));
}

}  // namespace
