#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "config/GameContent.h"

namespace {

struct RunResult {
    int ExitCode = -1;
    std::string Output;
};

RunResult RunGame(const std::string& arguments) {
    RunResult result;
    std::string command = std::string(CURBSIDE_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        result.Output += buffer;
    int status = pclose(pipe);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class AllLevels : public ::testing::TestWithParam<int> {};

// Every level can be finished: the autopilot drives its reference route into
// the zone within two minutes of game time, and the teaching levels (1-7)
// without touching traffic.
TEST_P(AllLevels, TheAutopilotParksWithinTwoMinutes) {
    const int level = GetParam();
    auto run = RunGame("--headless --autopilot --seed 7 --time-limit 120 --level " +
                       std::to_string(level));
    std::smatch m;
    std::regex summary(R"(level (\d+): (complete|not complete) in ([0-9.]+) s, crashes (\d+))");
    ASSERT_TRUE(std::regex_search(run.Output, m, summary)) << run.Output;
    EXPECT_EQ(std::stoi(m[1]), level);
    EXPECT_EQ(m[2], "complete") << run.Output;
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_LE(std::stod(m[3]), 120.0);
    if (level <= 7) {
        EXPECT_EQ(std::stoi(m[4]), 0) << run.Output;
    }
}

INSTANTIATE_TEST_SUITE_P(Content, AllLevels, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST(GameProgram, ARecordingThatCannotBeWrittenFailsTheRun) {
    auto run = RunGame("--headless --level 1 --frames 5 --record /nonexistent-folder/input.txt");
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
}

TEST(GameProgram, RefusesALevelThatDoesNotExist) {
    auto run = RunGame("--headless --level 31");
    EXPECT_EQ(run.ExitCode, 2);
}

}  // namespace
