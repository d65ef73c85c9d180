#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/settings/SqliteSettingsStore.h"
#include "game/GameDatabase.h"
#include "game/GameProgram.h"
#include "level/GameManager.h"
#include "level/UiManager.h"

// Whole levels through the real program, headless with a data folder of its
// own: the autopilot closes every screen of a level as a player does (the
// story, the first level's tutorial, the review prompt, the level-complete
// panel's next level), a run of levels prints one line per level, and what
// the rounds pay and report lands in settings.db and analytics.db.
namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;
using nlohmann::json;

struct Event {
    std::string Name;
    json Parameters;
};

std::vector<Event> Events(const fs::path& data) {
    std::vector<Event> events;
    for (const auto& row :
         GameProgram::Query(data / "analytics.db", "select name, parameters from events order by id"))
        events.push_back({row[0], json::parse(row[1])});
    return events;
}

std::vector<Event> Named(const std::vector<Event>& events, const std::string& name) {
    std::vector<Event> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [&](const Event& e) { return e.Name == name; });
    return out;
}

std::vector<int> LevelNumbers(const std::vector<Event>& events) {
    std::vector<int> numbers;
    for (const auto& e : events)
        numbers.push_back(e.Parameters.value("LevelNumber", -1));
    return numbers;
}

int StoredInt(const fs::path& data, const std::string& key, int fallback = -999) {
    Engine::SqliteSettingsStore store(data);
    return store.GetInt(key, fallback);
}

// "level N: complete in ..." lines of the run, in order: level and outcome.
std::vector<std::pair<int, std::string>> SummaryLines(const GameProgram::Result& run) {
    std::vector<std::pair<int, std::string>> lines;
    std::regex line(R"(^level (\d+): (complete|not complete) in [0-9.]+ s, .*, seed \d+$)");
    std::istringstream in(run.Output);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line))
            lines.emplace_back(std::stoi(m[1]), m[2]);
    }
    return lines;
}

std::vector<std::pair<int, std::string>> Completed(int first, int last) {
    std::vector<std::pair<int, std::string>> lines;
    for (int level = first; level <= last; ++level)
        lines.emplace_back(level, "complete");
    return lines;
}

// What the won levels paid, by their LevelEnded reports: the base reward,
// the mayhem cash (a tenth of the score, 0 to 200) and the extra cash.
int Rewards(const std::vector<Event>& events) {
    int coins = 0;
    for (const auto& e : Named(events, "LevelEnded")) {
        if (e.Parameters.value("Victory", -1) != 1)
            continue;
        const int mayhem = e.Parameters.value("MayhemScore", 0) / 10;
        coins += GameManager::LevelReward + std::clamp(mayhem, 0, UiManager::MaxMayhemCash) +
                 e.Parameters.value("ExtraCash", 0);
    }
    return coins;
}

GameProgram::Result Play(const TempFolder& folder, const fs::path& data,
                         std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--seed", "7", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return GameProgram::Run(args, folder.Path());
}

// A new player's run of levels 1 to 8: the autopilot gets through the boot,
// each story, the first level's tutorial and each level-complete panel,
// eight lines, exit 0, the rewards in "Coin" and each level's end reports.
// The same player then plays levels 8 and 9: moving on from level 8 costs 2
// energy, and level 9 is the one asked for, not a returning player's draw.
TEST(LevelRun, TheAutopilotPlaysARunOfLevelsThroughEveryScreen) {
    TempFolder folder;
    const fs::path data = folder / "data";
    auto first = Play(folder, data, {"--autopilot", "--levels", "1-8"});
    EXPECT_EQ(first.ExitCode, 0) << first.Output << first.Errors.substr(0, 4000);
    EXPECT_EQ(SummaryLines(first), Completed(1, 8)) << first.Output;
    // Every press of the autopilot reached its button.
    EXPECT_EQ(first.Errors.find("Scripted press"), std::string::npos) << first.Errors.substr(0, 4000);

    auto events = Events(data);
    const std::vector<int> oneToEight{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(LevelNumbers(Named(events, "LevelStarted")), oneToEight);
    const auto ended = Named(events, "LevelEnded");
    EXPECT_EQ(LevelNumbers(ended), oneToEight);
    // The backend keeps booleans as 1 and 0.
    for (const auto& e : ended)
        EXPECT_EQ(e.Parameters.value("Victory", -1), 1) << e.Parameters.dump();
    EXPECT_EQ(LevelNumbers(Named(events, "PerformanceEvent")), oneToEight);
    const int paid = Rewards(events);
    EXPECT_GE(paid, 8 * GameManager::LevelReward);
    EXPECT_EQ(StoredInt(data, "Coin"), paid);
    EXPECT_EQ(StoredInt(data, "Level"), 8);
    // Moving on up to level 8 is free.
    EXPECT_EQ(StoredInt(data, "LastRecordedEnergy", 110), 110);

    // A headless run's clock moves a frame at a time, ahead of the wall
    // clock, and the energy's saved time with it; set back, it charges
    // nothing for time away and leaves the energy full.
    {
        Engine::SqliteSettingsStore store(data);
        store.SetString("LastRecordedTimeEnergy", "01/01/2026 00:00:00");
        ASSERT_TRUE(store.Flush());
    }
    auto second = Play(folder, data, {"--autopilot", "--levels", "8-9"});
    EXPECT_EQ(second.ExitCode, 0) << second.Output << second.Errors.substr(0, 4000);
    EXPECT_EQ(SummaryLines(second), Completed(8, 9)) << second.Output;
    auto later = Events(data);
    later.erase(later.begin(), later.begin() + static_cast<std::ptrdiff_t>(events.size()));
    EXPECT_EQ(LevelNumbers(Named(later, "LevelStarted")), (std::vector<int>{8, 9}));
    EXPECT_EQ(LevelNumbers(Named(later, "LevelEnded")), (std::vector<int>{8, 9}));
    EXPECT_EQ(StoredInt(data, "Coin"), paid + Rewards(later));
    EXPECT_EQ(StoredInt(data, "LastRecordedEnergy", 110), 108);
}

// A player's rounds by keyboard, with no autopilot: close the story and
// the first level's tutorial, drive straight into the bay and brake, press
// next level on the level-complete panel, and park level 2 the same way;
// the run of levels ends after it.
TEST(LevelRun, APlayerParksLevelOneByKeyboardAndGoesOnToLevelTwo) {
    TempFolder folder;
    const fs::path data = folder / "data";
    const std::string drive = "time 0.6 key_down UpArrow\n"
                              "time 4.3 key_up UpArrow\n"
                              "time 4.3 key_down DownArrow\n"
                              "time 5.8 key_up DownArrow\n";
    std::ofstream(folder / "drive.txt") << "mark\n"
                                           "time 0.1 press StoryStart\n"
                                           "time 0.3 press TutorialDismiss\n"
                                        << drive
                                        << "time 7.5 press NextLevel\n"
                                           "mark\n"
                                           "time 0.1 press StoryStart\n"
                                        << drive;
    auto run = Play(folder, data,
                    {"--accept-privacy", "--no-ads", "--levels", "1-2", "--time-limit", "30",
                     "--input", (folder / "drive.txt").string()});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(run.Errors.find("Scripted press"), std::string::npos) << run.Errors.substr(0, 4000);
    EXPECT_EQ(SummaryLines(run), Completed(1, 2)) << run.Output;
    const auto events = Events(data);
    EXPECT_EQ(LevelNumbers(Named(events, "LevelStarted")), (std::vector<int>{1, 2}));
    EXPECT_EQ(LevelNumbers(Named(events, "LevelEnded")), (std::vector<int>{1, 2}));
    EXPECT_EQ(StoredInt(data, "Coin"), Rewards(events));
    EXPECT_EQ(StoredInt(data, "Level"), 2);
}

// The 20th level ends with the review prompt over its panel: the autopilot
// answers "no" and declines to write feedback, then goes on to level 21.
TEST(LevelRun, TheAutopilotDeclinesTheReviewPromptAfterTheTwentiethLevel) {
    TempFolder folder;
    const fs::path data = folder / "data";
    auto run = Play(folder, data, {"--autopilot", "--no-ads", "--levels", "20-21"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output << run.Errors.substr(0, 4000);
    EXPECT_EQ(SummaryLines(run), Completed(20, 21)) << run.Output;
    const auto events = Events(data);
    ASSERT_EQ(Named(events, "ReviewPopupShown").size(), 1u);
    EXPECT_EQ(Named(events, "ReviewPopupShown")[0].Parameters.value("PopupSource", ""),
              "InGameLevel20");
    EXPECT_EQ(Named(events, "ReviewFeedbackNotSubmitted").size(), 1u);
    EXPECT_EQ(LevelNumbers(Named(events, "LevelEnded")), (std::vector<int>{20, 21}));
}

// A level that is lost ends an autopilot run at once, with a failing exit:
// a run of levels with one line for each level done and one for the lost
// one, and a run of one level with its line.
TEST(LevelRun, AnAutopilotRunStopsAtTheFirstLevelLost) {
    struct Case {
        std::vector<std::string> Levels;
        const char* Script;  // the autopilot closes the story; this gives up
        std::vector<std::pair<int, std::string>> Lines;
    };
    const Case cases[] = {
        {{"--levels", "1-3"},
         "mark\nmark\nframe 60 press Pause\nframe 70 press GiveUp\n",
         {{1, "complete"}, {2, "not complete"}}},
        {{"--level", "2"},
         "mark\nframe 60 press Pause\nframe 70 press GiveUp\n",
         {{2, "not complete"}}},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const fs::path data = folder / "data";
        std::ofstream(folder / "give-up.txt") << c.Script;
        std::vector<std::string> args{"--autopilot", "--no-ads", "--input",
                                      (folder / "give-up.txt").string()};
        args.insert(args.end(), c.Levels.begin(), c.Levels.end());
        auto run = Play(folder, data, args);
        EXPECT_EQ(run.ExitCode, 1) << run.Output;
        EXPECT_EQ(SummaryLines(run), c.Lines) << run.Output;
        const auto ended = Named(Events(data), "LevelEnded");
        ASSERT_EQ(ended.size(), c.Lines.size()) << c.Levels[1];
        EXPECT_EQ(ended.back().Parameters.value("Victory", -1), 0);
        // Lost at once, not played on until the time limit: the line's level
        // time (from the car's start to the end of the run) is short.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run.Output, m, std::regex(R"(not complete in ([0-9.]+) s)")));
        EXPECT_LT(std::stod(m[1]), 20.0) << run.Output;
    }
}

}  // namespace
