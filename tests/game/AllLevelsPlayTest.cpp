#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <unistd.h>

#include "config/GameContent.h"
#include "game/GameDatabase.h"
#include "support/TempFolder.h"

namespace {

struct RunResult {
    int ExitCode = -1;
    std::string Output;
};

// Runs the game; its error output is dropped unless `withErrors`.
RunResult RunGame(const std::string& arguments, bool withErrors = false) {
    RunResult result;
    std::string command =
        std::string(CURBSIDE_BINARY) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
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
// without touching traffic. The coins lie on the route, so the level pays
// 25 cash for each of them (the level's end event in analytics.db).
TEST_P(AllLevels, TheAutopilotParksWithinTwoMinutes) {
    const int level = GetParam();
    TestSupport::TempFolder data;
    auto run = RunGame("--headless --autopilot --seed 7 --time-limit 120 --level " +
                       std::to_string(level) + " --data-dir '" + data.Path().string() + "'");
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

    auto content = GameContent::Load(GameContent::DefaultContentDir());
    const auto& props = content.LayoutOf(content.Config.Levels[level - 1]).Props;
    auto coins = std::count_if(props.begin(), props.end(),
                               [](const LayoutProp& p) { return p.Kind == PropKind::Coin; });
    auto cash = GameProgram::Query(data.Path() / "analytics.db",
                                   "select json_extract(parameters, '$.ExtraCash') from events "
                                   "where name = 'LevelEnded'");
    ASSERT_EQ(cash.size(), 1u) << run.Output;
    EXPECT_EQ(cash[0][0], std::to_string(25 * coins)) << coins << " coins on level " << level;
}

INSTANTIATE_TEST_SUITE_P(Content, AllLevels, ::testing::Range(1, 31),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The summary line of a run (the last line of its output that names a level).
std::string SummaryOf(const RunResult& run) {
    std::smatch m;
    std::regex summary(R"(level \d+: [^\n]*, seed \d+)");
    return std::regex_search(run.Output, m, summary) ? m.str() : std::string();
}

// Level 12 draws its car, so the seed shows in the run. Seed 0 is a seed
// like any other; without one the run draws a seed, names it in the summary
// line, and that seed repeats the run.
TEST(GameProgram, EverySeedRepeatsTheRunAndADrawnSeedIsShown) {
    const std::string level = "--headless --autopilot --time-limit 120 --level 12";
    RunResult zero = RunGame(level + " --seed 0");
    std::string line = SummaryOf(zero);
    ASSERT_FALSE(line.empty()) << zero.Output;
    EXPECT_NE(line.find(", seed 0"), std::string::npos) << line;
    EXPECT_EQ(SummaryOf(RunGame(level + " --seed 0")), line);

    RunResult drawn = RunGame(level);
    std::smatch m;
    std::string drawnLine = SummaryOf(drawn);
    ASSERT_TRUE(std::regex_search(drawnLine, m, std::regex(R"(seed (\d+)$)"))) << drawn.Output;
    EXPECT_EQ(SummaryOf(RunGame(level + " --seed " + m[1].str())), drawnLine);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The autopilot's drive is recorded; replayed without the autopilot it
// finishes the level with the same summary line.
TEST(GameProgram, AnAutopilotDriveIsRecordedAndReplaysToTheSameSummary) {
    auto dir = std::filesystem::temp_directory_path() /
               ("curbside-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "drive.txt").string();
    const std::string level = "--headless --seed 3 --time-limit 120 --level 2 --no-ads";
    RunResult recorded = RunGame(level + " --autopilot --record " + file);
    std::string line = SummaryOf(recorded);
    ASSERT_NE(line.find(": complete in"), std::string::npos) << recorded.Output;
    std::string text = ReadFile(file);
    EXPECT_NE(text.find("mark\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("step 0 drive "), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find(" release\n"), std::string::npos) << text.substr(0, 400);

    // Without the autopilot, the privacy panel is accepted on the command line.
    RunResult replayed = RunGame(level + " --accept-privacy --input " + file);
    EXPECT_EQ(SummaryOf(replayed), line);
    EXPECT_EQ(replayed.ExitCode, 0);
    std::filesystem::remove_all(dir);
}

// A run that ends before anything happens still writes its recording, and
// says that it is empty.
TEST(GameProgram, AnEmptyRecordingIsWrittenWithAWarning) {
    auto dir = std::filesystem::temp_directory_path() /
               ("curbside-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "none.txt").string();
    RunResult run = RunGame("--headless --level 1 --frames 1 --record " + file, true);
    EXPECT_NE(run.Output.find("--record: the run had no input and no drive"), std::string::npos)
        << run.Output;
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove_all(dir);
}

TEST(GameProgram, ARecordingThatCannotBeWrittenFailsTheRun) {
    auto run = RunGame("--headless --level 1 --frames 5 --record /nonexistent-folder/input.txt");
    EXPECT_EQ(run.ExitCode, 1) << run.Output;
}

TEST(GameProgram, RefusesALevelThatDoesNotExist) {
    auto run = RunGame("--headless --level 31");
    EXPECT_EQ(run.ExitCode, 2);
}

}  // namespace
