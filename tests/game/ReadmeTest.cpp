/*
 * Collects the fenced blocks under one README heading and parses each as an input script. It then
 * compares the number of parsed items with the number of script lines, so a line that is dropped
 * fails the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"

namespace {

// The input script examples in the README are ones the game reads, line for
// line (the suite runs in the source folder).
TEST(Readme, TheInputScriptExamplesRead) {
    std::ifstream in("README.md");
    ASSERT_TRUE(in) << "README.md not found in the working folder";
    std::vector<std::string> examples;
    std::string line;
    bool inSection = false, inBlock = false;
    while (std::getline(in, line)) {
        // Headings are looked for only outside a block, because a script line starting with # is a
        // comment and would otherwise end the section.
        if (!inBlock && line.rfind("#", 0) == 0)
            inSection = line == "### Input scripts";
        if (inSection && line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (inBlock)
                examples.emplace_back();
        } else if (inBlock) {
            examples.back() += line + "\n";
        }
    }
    ASSERT_FALSE(examples.empty()) << "no example under '### Input scripts'";
    for (const auto& example : examples) {
        auto script = Engine::ScriptedInput::Parse(example);
        std::size_t lines = 0;
        std::istringstream text(example);
        // Blank lines and comments yield no item; each other line must yield exactly one.
        while (std::getline(text, line))
            lines += !line.empty() && line[0] != '#';
        EXPECT_EQ(script.Entries().size() + script.Drive().size() + script.Releases().size() +
                      script.Marks(),
                  lines)
            << example;
    }
}

}  // namespace
