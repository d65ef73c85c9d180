#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/ConfigError.h"
#include "config/DriverNames.h"
#include "config/GameContent.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The shipped list: 251 names, "Name" first, in the order the game starts
// and ends with, and with repeats that weight the draw.
TEST(DriverNames, TheShippedListHas251NamesWithItsRepeats) {
    const auto content = GameContent::Load(GameContent::DefaultContentDir());
    const auto& names = content.DriverNameList;
    ASSERT_EQ(names.size(), 251u);
    const std::vector<std::string> start{"Name", "Jake", "Mia", "Sam", "Zoe", "Luke",
                                         "Ava",  "Ben",  "Ivy", "Max", "Elle"};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), names.begin()));
    const std::vector<std::string> end{"Kaka", "Paul", "Momo"};
    EXPECT_TRUE(std::equal(end.begin(), end.end(), names.end() - 3));
    for (const char* repeated : {"Lee", "Luke", "Lulu"})
        EXPECT_GE(std::count(names.begin(), names.end(), repeated), 2) << repeated;
}

// A list that breaks a rule names the file and the entry at fault; nothing
// else of the list is taken.
TEST(DriverNames, ABrokenListNamesTheEntryAtFault) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"Names": ["Name", "Jake", 7]})", "Names[2]: must be a non-empty text"},
        {R"({"Names": ["Name", ""]})", "Names[1]: must be a non-empty text"},
        {R"({"Names": ["Name", "Ma\u0000x"]})", "Names[1]: 'Ma\\0x' must not hold control"},
        {R"({"Names": ["Name", "Bartholomew Maximilian"]})",
         "Names[1]: 'Bartholomew Maximilian' is longer than 16 characters"},
        {R"({"Names": []})", "Names: must hold at least one name"},
        {R"({"Names": "Jake"})", "Names: must be an array"},
        {R"({"Drivers": ["Jake"]})", "Names: is missing"},
        {R"(["Jake"])", "must be an object"},
        {R"({"Names": ["Jake",)", "is not valid JSON"},
    };
    TestSupport::TempFolder folder;
    const fs::path file = folder.Path() / DriverNames::FileName;
    for (const auto& c : cases) {
        std::ofstream(file) << c.text;
        try {
            DriverNames::Load(file);
            ADD_FAILURE() << c.text << " was read";
        } catch (const ConfigError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << ": " << message;
        }
    }
    fs::remove(file);
    EXPECT_THROW(DriverNames::Load(file), ConfigError);
}

// Names up to the limit are kept as written, non-ASCII letters counted as
// one character each.
TEST(DriverNames, ShortNamesAreKeptAsWritten) {
    TestSupport::TempFolder folder;
    const fs::path file = folder.Path() / DriverNames::FileName;
    std::ofstream(file) << R"({"Names": ["Name", "Zoë", "Ĳsbrand Ångström", "Bo Bo"]})";
    EXPECT_EQ(DriverNames::Load(file),
              (std::vector<std::string>{"Name", "Zoë", "Ĳsbrand Ångström", "Bo Bo"}));
}

}  // namespace
