#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/ScriptedInput.h"

namespace {

// The input script example in the README is one the game reads, line for
// line (the suite runs in the source folder).
TEST(Readme, TheInputScriptExampleReads) {
    std::ifstream in("README.md");
    ASSERT_TRUE(in) << "README.md not found in the working folder";
    std::string line, example;
    bool inSection = false, inBlock = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0 && !inBlock)
            inSection = line == "### Input scripts";
        if (inSection && line.rfind("```", 0) == 0) {
            if (inBlock)
                break;
            inBlock = true;
            continue;
        }
        if (inBlock)
            example += line + "\n";
    }
    ASSERT_FALSE(example.empty()) << "no example under '### Input scripts'";
    auto script = Engine::ScriptedInput::Parse(example);
    std::size_t events = 0;
    std::istringstream lines(example);
    while (std::getline(lines, line))
        events += !line.empty() && line[0] != '#';
    EXPECT_EQ(script.Entries().size() + script.Drive().size() + script.Marks(), events);
}

}  // namespace
