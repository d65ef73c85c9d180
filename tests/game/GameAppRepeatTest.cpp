// Several runs of the game in one process (as the level benchmarks do): each
// starts from a clean engine and a clean game, so it plays its own level from
// the start instead of ending at once with what the run before it left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "game/CommandLine.h"
#include "game/GameApp.h"
#include "support/TempFolder.h"

namespace {

struct RunResult {
    int ExitCode = -1;
    std::string Summary;  // the summary line ("level N: ...")
    std::uint64_t Frames = 0;
};

std::string SummaryLine(const std::string& output) {
    std::istringstream in(output);
    std::string found;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("level ", 0) == 0)
            found = line;
    return found;
}

RunResult PlayLevel(int level) {
    TestSupport::TempFolder data;
    GameApp app(CommandLine::Parse({"--headless", "--autopilot", "--seed", "7", "--level",
                                    std::to_string(level), "--data-dir", data.Path().string()}));
    testing::internal::CaptureStdout();
    RunResult result;
    result.ExitCode = app.Run();
    result.Summary = SummaryLine(testing::internal::GetCapturedStdout());
    result.Frames = app.Profile().Frames();
    return result;
}

TEST(GameAppRepeatTest, EachRunInOneProcessPlaysItsOwnLevelToTheEnd) {
    // The first run leaves a completed level behind; the later ones must not
    // take it for theirs (they once stopped after one frame reporting it).
    // Level 1 comes back last to show a repeat also starts over.
    std::vector<int> levels = {1, 2, 1};
    std::vector<RunResult> runs;
    for (int level : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        RunResult run = PlayLevel(level);
        EXPECT_EQ(run.ExitCode, 0);
        const std::string expected = "level " + std::to_string(level) + ": complete in ";
        EXPECT_EQ(run.Summary.rfind(expected, 0), 0u) << run.Summary;
        // A level takes the car several seconds of driving at 60 frames a second.
        EXPECT_GT(run.Frames, 120u);
        runs.push_back(run);
    }
    // The same level with the same seed plays the same way again: the same
    // frames, time, speeds, distance and cash.
    EXPECT_EQ(runs[0].Frames, runs[2].Frames);
    EXPECT_EQ(runs[0].Summary, runs[2].Summary);
}

}  // namespace
