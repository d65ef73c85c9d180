/*
 * Checks the content loader from two sides. One test loads the shipped folder and asserts the
 * facts other code builds on, such as rising car prices and the scenes in use. The others work on
 * a private copy of that folder: they edit or remove a file, load the copy and compare the error
 * text with what is expected. Since one edit would hide the next, tests that break several things
 * call SetUp again to get a fresh copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "config/ConfigError.h"
#include "config/GameContent.h"

namespace {

namespace fs = std::filesystem;

// The shipped content satisfies every rule the level code relies on.
TEST(GameContent, ShippedContentLoadsAndKeepsItsRules) {
    auto content = GameContent::Load(GameContent::DefaultContentDir());
    const auto& cfg = content.Config;
    // These two asserts stop the test early, as the checks below index cars and levels directly,
    // up to level index 28.
    ASSERT_GE(cfg.Cars.size(), 8u);
    ASSERT_EQ(cfg.Levels.size(), 30u);
    EXPECT_EQ(cfg.Cars[0].Price, 0);
    // Starting from the free car 0, each price must be strictly higher than the one before; two
    // equal prices fail.
    for (std::size_t i = 1; i < cfg.Cars.size(); ++i) {
        EXPECT_GT(cfg.Cars[i].Price, cfg.Cars[i - 1].Price) << "car " << i;
    }
    EXPECT_EQ(cfg.Cars[0].GetFullName(), cfg.Cars[0].BrandName + " " + cfg.Cars[0].ModelName);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cfg.Levels[i].SceneIndex, 3) << "level " << i;
    std::set<int> scenes;
    for (const auto& level : cfg.Levels) {
        scenes.insert(level.SceneIndex);
        const auto& layout = content.LayoutOf(level);
        EXPECT_GE(layout.Route.size(), 2u) << level.Template;
        // Compares addresses, so only the element at index 3 may have a tutorial zone. The loop
        // must bind level by reference for this to work; a copy would have an address of its own.
        EXPECT_EQ(layout.TutorialZone.has_value(), &level == &cfg.Levels[3]) << level.Template;
    }
    // Equality of the sets means scenes 2, 3 and 4 are each used by some level and no other scene
    // is.
    EXPECT_EQ(scenes, (std::set<int>{2, 3, 4}));
    // The garage lies under a ceiling and the market opens after dark.
    EXPECT_EQ(content.LayoutOf(cfg.Levels[19]).Theme, LevelTheme::Underground);
    EXPECT_EQ(content.LayoutOf(cfg.Levels[28]).Theme, LevelTheme::Night);
    // Thirteen texts by level and enough to draw from for the later levels,
    // each told once.
    EXPECT_GE(content.StoryTexts.size(), 20u);
    // A set drops repeats, so its size matches the list's only when no text occurs twice.
    EXPECT_EQ(std::set<std::string>(content.StoryTexts.begin(), content.StoryTexts.end()).size(),
              content.StoryTexts.size());
}

// Gives each test a writable copy of the shipped content, so that breaking a file leaves the real
// folder alone. SetUp may be called again within a test to undo earlier edits.
class BrokenContent : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, which keeps the tests of this fixture out of each
        // other's folders. A repeated SetUp in one test arrives at the same path.
        dir = fs::temp_directory_path() /
              ("curbside-content-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first matters on a repeated SetUp: copying over the old folder would restore
        // changed files but leave added ones, and a folder put in a file's place would still be in
        // the way.
        fs::remove_all(dir);
        fs::create_directories(dir / "levels");
        fs::copy(GameContent::DefaultContentDir(), dir,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
    // statement ends and a load right after sees the full text.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::string Read(const fs::path& rel) {
        std::ifstream in(dir / rel);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Loads the copy and returns the error text, or an empty string when loading succeeds. Only
    // ConfigError is caught; an exception of another type escapes and fails the test, so the
    // loader must wrap its errors.
    std::string LoadError() {
        try {
            GameContent::Load(dir);
        } catch (const ConfigError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
};

// Each broken file is reported with the file and the field at fault.
TEST_F(BrokenContent, ErrorsNameTheFileAndTheField) {
    // One edit: the first occurrence of `from` in `file` becomes `to`, and the load error must
    // contain `expected`.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;
    };
    // Which entry an error names follows from where the first match sits: changing the first
    // "MaxSpeed": 35 is reported as Cars[0], and the first "Price": 1500 as Cars[1]. Reordering
    // the shipped files can therefore break a case without any change in the loader.
    const Case cases[] = {
        {"game.json", "\"Price\": 1500", "\"Price\": -1",
         "game.json: Cars[1].Price: must be between 0"},
        {"game.json", "\"MaxSpeed\": 35", "\"MaxSpeed\": 101",
         "Cars[0].MaxSpeed: must be between 0 and 100"},
        {"game.json", "\"SceneIndex\": 3", "\"SceneIndex\": 7",
         "Levels[0].SceneIndex: must be between 2 and 4"},
        {"game.json", "\"OrderInScene\": 2", "\"OrderInScene\": 1",
         "OrderInScene: place 1 in scene 3 is taken twice"},
        {"game.json", "\"BrandName\": \"Pelham\"", "\"BrandName\": 5",
         "Cars[0].BrandName: must be a non-empty text"},
        {"game.json", "{", "[", "game.json: is not valid JSON"},
        {"game.json", "\"BodyStyle\": \"Van\"", "\"BodyStyle\": \"Wagon\"",
         "Cars[1].BodyStyle: must be Hatchback, Saloon, Estate, SUV, Sports or Van"},
        {"game.json", "\"Car.Courier\"", "\"Car.Sprout\"",
         "Cars[1].CarTemplate: 'Car.Sprout' is already the template of car 0"},
        {"levels/level-01.json", "\"Spawn\"", "\"Spawm\"", "level-01.json: Spawn: is missing"},
        {"levels/level-05.json", "\"Gear\": \"R\"", "\"Gear\": \"P\"",
         "Route[0].Gear: must be \"D\" or \"R\""},
        {"levels/level-09.json", "\"Kind\": \"Cone\"", "\"Kind\": \"Rock\"",
         "Props[0].Kind: must be Cone, Barrel"},
        {"levels/level-20.json", "\"Theme\": \"Underground\"", "\"Theme\": \"Cellar\"",
         "level-20.json: Theme: must be Day, Evening, Night or Underground"},
        {"levels/level-29.json", "\"Theme\": \"Night\"", "\"Theme\": \"night\"",
         "level-29.json: Theme: must be Day, Evening, Night or Underground"},
        {"levels/level-01.json", "\"Theme\": \"Day\"", "\"Theme\": \"\"",
         "level-01.json: Theme: must be a non-empty text"},
        {"levels/level-01.json", "\"GroundSize\"", "\"GroundColor\": \"brown\", \"GroundSize\"",
         "level-01.json: GroundColor: must be a colour \"#rrggbb\""},
        // A number no double can hold is a reading error, not a crash.
        {"game.json", "\"Price\": 1500", "\"Price\": 1e400",
         "game.json: is not valid JSON: [json.exception.out_of_range.406] number overflow"},
        {"levels/level-03.json", "\"GroundSize\": [", "\"GroundSize\": [-1e999, ",
         "level-03.json: is not valid JSON"},
        // Layout files stay inside the content folder.
        {"game.json", "\"Template\": \"level-01\"", "\"Template\": \"/etc/passwd\"",
         "Levels[0].Template: '/etc/passwd' must name a file inside the levels folder"},
        {"game.json", "\"Template\": \"level-01\"", "\"Template\": \"../game\"",
         "Levels[0].Template: '../game' must name a file inside the levels folder"},
        {"game.json", "\"Template\": \"level-01\"", "\"Template\": \"old/../../game\"",
         "Levels[0].Template: 'old/../../game' must name a file inside"},
        // Story texts.
        {"stories.json", "\"stories\"", "\"story\"", "stories.json: stories: is missing"},
        {"stories.json", "\"stories\": [", "\"stories\": \"none\", \"rest\": [",
         "stories.json: stories: must be an array"},
        {"stories.json", "[\n", "[\n    \"\",", "stories.json: stories[0]: must be a non-empty text"},
        {"stories.json", "\"Your aunt", "7, \"Your aunt",
         "stories.json: stories[1]: must be a non-empty text"},
        {"stories.json", "\"Your aunt", "[\"Your aunt\"], \"Your aunt",
         "stories.json: stories[1]: must be a non-empty text"},
        {"stories.json", "{", "", "stories.json: is not valid JSON"},
        // A NUL would cut the name (and the file name it makes) short.
        {"game.json", "\"Template\": \"level-01\"", "\"Template\": \"level-01\\u0000x\"",
         "Levels[0].Template: 'level-01\\0x' must not hold control characters"},
    };
    for (const auto& c : cases) {
        // Starts each case from unbroken content, or the previous case's error could be reported
        // in place of this one's.
        SetUp();
        auto text = Read(c.file);
        auto at = text.find(c.from);
        // Catches a case that has gone stale because the shipped text changed; without it, replace
        // would throw on the npos position.
        ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        Write(c.file, text);
        auto error = LoadError();
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.to << " got: " << error;
    }
}

TEST_F(BrokenContent, TooFewLevelsAndAMissingLayoutAreRefused) {
    // The single car and single level are there so that the number of levels is what gets
    // reported.
    Write("game.json", R"({"Cars": [{"BrandName": "A", "ModelName": "B", "Price": 0, "MaxSpeed": 1,
        "BrakePower": 1, "Acceleration": 1, "Weight": 1, "CarTemplate": "Car", "BodyColor": "#ffffff"}],
        "Levels": [{"Template": "level-01", "SceneIndex": 3, "OrderInScene": 1}]})");
    EXPECT_NE(LoadError().find("Levels: must list at least 12 levels"), std::string::npos);

    // Brings back the full game.json, which lists the level whose layout is removed next.
    SetUp();
    fs::remove(dir / "levels" / "level-30.json");
    EXPECT_NE(LoadError().find("level-30.json: cannot be opened: No such file"), std::string::npos);

    // A folder where a file should be is refused like a missing file.
    SetUp();
    // The file has to go first, since a directory cannot be created under a name already taken by
    // a file.
    fs::remove(dir / "levels" / "level-05.json");
    fs::create_directory(dir / "levels" / "level-05.json");
    EXPECT_NE(LoadError().find("level-05.json: is a folder, not a file"), std::string::npos)
        << LoadError();
}

// Levels 1 to 13 each need their own story and later levels one to draw: a
// shorter list, or none at all, is refused.
TEST_F(BrokenContent, TooFewStoriesOrNoStoryFileAreRefused) {
    // Builds a story file with n numbered texts: 2 gives {"stories": ["Story 0", "Story 1"]}, and
    // 0 gives an empty list that is still valid JSON.
    auto stories = [](std::size_t n) {
        std::string text = R"({"stories": [)";
        for (std::size_t i = 0; i < n; ++i)
            text += std::string(i ? ", " : "") + "\"Story " + std::to_string(i) + "\"";
        return text + "]}";
    };
    // One below the minimum of 14, so this pins the lower edge of the rule together with the
    // accepted 14 further down.
    Write("stories.json", stories(13));
    EXPECT_NE(LoadError().find("stories.json: stories: must list at least 14 story texts (one "
                               "for each of levels 1 to 13, and more for the later levels to "
                               "draw from), not 13"),
              std::string::npos)
        << LoadError();
    Write("stories.json", stories(0));
    EXPECT_NE(LoadError().find("stories.json: stories: must list at least 14"), std::string::npos);

    Write("stories.json", stories(14));
    // Asserted rather than expected, because the Load below would throw out of the test if the
    // content were refused.
    ASSERT_EQ(LoadError(), "");
    auto loaded = GameContent::Load(dir).StoryTexts;
    ASSERT_EQ(loaded.size(), 14u);
    EXPECT_EQ(loaded[0], "Story 0");
    EXPECT_EQ(loaded[13], "Story 13");

    fs::remove(dir / "stories.json");
    EXPECT_NE(LoadError().find("stories.json: cannot be opened: No such file"), std::string::npos)
        << LoadError();
}

// A template name in a subfolder of levels/ is fine.
TEST_F(BrokenContent, ATemplateMayNameASubfolder) {
    fs::create_directories(dir / "levels" / "city");
    fs::rename(dir / "levels" / "level-01.json", dir / "levels" / "city" / "level-01.json");
    auto text = Read("game.json");
    // The 10 is the length of "level-01" with both quotes, 8 + 2. The new name also has a "." step
    // in it, which must be accepted, unlike the ".." names that lead out of the folder.
    text.replace(text.find("\"level-01\""), 10, "\"city/./level-01\"");
    Write("game.json", text);
    EXPECT_EQ(LoadError(), "");
}

// A level may name its own asphalt colour; without one it takes its theme's.
TEST_F(BrokenContent, ALevelMayNameItsGroundColour) {
    auto text = Read("levels/level-01.json");
    // The 12 covers "GroundSize" with its quotes; the key is put back after the inserted colour,
    // so its value still follows it.
    text.replace(text.find("\"GroundSize\""), 12, "\"GroundColor\": \"#804020\", \"GroundSize\"");
    Write("levels/level-01.json", text);
    const auto content = GameContent::Load(dir);
    EXPECT_EQ(content.LayoutOf(content.Config.Levels[0]).GroundColor, Engine::Color::Hex(0x804020));
    // A level without a colour keeps the field empty after loading; the loader does not fill in
    // the theme's colour here.
    EXPECT_EQ(content.LayoutOf(content.Config.Levels[1]).GroundColor, std::nullopt);
}

// A level may hold at most LevelLayout::MaxObjects objects, counted over all
// its lists; a larger one is refused with its count.
TEST_F(BrokenContent, ALevelWithTooManyObjectsIsRefused) {
    // Writes a small valid layout with the given numbers of markings and props, loads that file
    // alone and returns the error text, or an empty string on success. It goes through LoadLayout,
    // so game.json need not mention the file.
    auto layout = [&](std::size_t markings, std::size_t props) {
        std::string text = R"({"Name": "Big", "GroundSize": [100, 100],
            "Spawn": {"Position": [0, 0]}, "ParkingZone": {"Position": [0, 10], "Size": [3, 5]},
            "Route": [{"Position": [0, 0], "Speed": 10}, {"Position": [0, 10], "Speed": 5}],
            "Markings": [)";
        for (std::size_t i = 0; i < markings; ++i)
            text += std::string(i ? "," : "") + R"({"From": [0, 0], "To": [1, 1]})";
        text += R"(], "Props": [)";
        for (std::size_t i = 0; i < props; ++i)
            text += std::string(i ? "," : "") + R"({"Kind": "Cone", "Position": [1, 2]})";
        Write("levels/big.json", text + "]}");
        try {
            GameContent::LoadLayout(dir / "levels" / "big.json");
        } catch (const ConfigError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const std::size_t max = LevelLayout::MaxObjects;
    // Exactly the maximum is allowed. The spawn, parking zone and two route points are present as
    // well, so they evidently do not count as objects.
    EXPECT_EQ(layout(0, max), "");
    // Splits the maximum over two lists, 2500 + 2500 for 5000; the subtraction keeps the sum right
    // for an odd maximum too.
    EXPECT_EQ(layout(max / 2, max - max / 2), "");
    // The message has 5000 and 5001 written out, so changing MaxObjects means changing these
    // texts.
    EXPECT_NE(layout(0, max + 1)
                  .find("big.json: holds 5001 objects, more than the 5000 a level "
                        "may have"),
              std::string::npos);
    // With 2500 markings and 2501 props neither list is too long by itself; only the sum of 5001
    // breaks the limit.
    EXPECT_NE(layout(max / 2, max / 2 + 1).find("holds 5001 objects"), std::string::npos);
}

}  // namespace
