#include <gtest/gtest.h>

#include <string>

#include "game/LevelRunWatch.h"
#include "level/GameManager.h"

namespace {

// The level state as the game leaves it between frames.
struct LevelState {
    LevelState() { Set(0, false, false); }
    ~LevelState() { Set(0, false, false); }
    static void Set(int level, bool complete, bool lost) {
        GameManager::CurrentLevel = level;
        GameManager::IsLevelComplete = complete;
        GameManager::isGameover = lost;
    }
};

std::string Head(const std::optional<std::string>& line) {
    return line ? line->substr(0, line->find(" in ")) : "none";
}

// A run of levels 3 to 5 (indexes 2 to 4): one line as each level is
// complete, however many frames its panel stays; over once the last is.
TEST(LevelRunWatch, OneLinePerCompletedLevelAndOverAfterTheLast) {
    LevelState state;
    LevelRunWatch watch(4, 11);
    LevelState::Set(2, false, false);
    EXPECT_EQ(Head(watch.AfterFrame(1)), "none");
    LevelState::Set(2, true, false);
    EXPECT_EQ(Head(watch.AfterFrame(20)), "level 3: complete");
    EXPECT_EQ(Head(watch.AfterFrame(21)), "none");
    EXPECT_FALSE(watch.Finished());
    // Stopped on the panel: the next level never started.
    EXPECT_EQ(Head(watch.Unfinished()), "level 4: not complete");
    EXPECT_NE(watch.Unfinished()->find(" in 0.0 s, crashes 0, top speed 0 km/h"),
              std::string::npos);
    EXPECT_NE(watch.Unfinished()->find(", seed 11"), std::string::npos);

    LevelState::Set(3, false, false);
    EXPECT_EQ(Head(watch.AfterFrame(22)), "none");
    EXPECT_DOUBLE_EQ(watch.LevelSeconds(30), 10);
    EXPECT_EQ(Head(watch.Unfinished()), "level 4: not complete");
    LevelState::Set(3, true, false);
    EXPECT_EQ(Head(watch.AfterFrame(40)), "level 4: complete");
    LevelState::Set(4, false, true);
    watch.AfterFrame(41);
    EXPECT_TRUE(watch.Failed());
    EXPECT_EQ(Head(watch.Unfinished()), "level 5: not complete");
    LevelState::Set(4, true, false);
    EXPECT_EQ(Head(watch.AfterFrame(60)), "level 5: complete");
    EXPECT_FALSE(watch.Failed());
    EXPECT_TRUE(watch.Finished());
    EXPECT_EQ(watch.Unfinished(), std::nullopt);
    EXPECT_EQ(watch.Completed(), 3);
}

}  // namespace
