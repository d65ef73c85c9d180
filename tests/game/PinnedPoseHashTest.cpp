#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "game/GameProgram.h"

namespace {

using GameProgram::TempFolder;

// One fixed-seed autopilot run of a level with traffic, pinned to the hash of
// every body's pose at every physics step. Equal runs alone would not show a
// change that moves every run alike (a new order of the frame's phases, a
// changed physics set-up); this value does. When a change is meant to move
// the simulation, re-pin it in that change and say why in its message.
TEST(PinnedPoseHash, TheAutopilotRunOfLevel23MovesEveryBodyAsPinned) {
    TempFolder folder;
    const auto run = GameProgram::Run({"--headless", "--autopilot", "--seed", "7", "--level", "23",
                                       "--pose-hash", "--data-dir", (folder / "data").string()},
                                      folder.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.Output, m,
                                  std::regex(R"(pose hash: ([0-9a-f]{16}) after (\d+) steps)")))
        << run.Output;
    EXPECT_EQ(m[2], "2341");
    EXPECT_EQ(m[1], "84c74bd2663f2025");
    EXPECT_NE(run.Output.find("level 23: complete in 46.3 s"), std::string::npos) << run.Output;
}

}  // namespace
