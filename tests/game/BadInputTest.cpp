/*
 * Starts the real game on one damaged input at a time and checks how it ends: no signal, the right
 * exit status and a single error line with the expected text. Each case fills a fresh folder and
 * returns the extra arguments that point the game at it. Content cases damage one spot in a full
 * copy of the shipped content, so the rest stays valid and the one error comes from that spot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "config/GameContent.h"
#include "game/GameProgram.h"

namespace {

namespace fs = std::filesystem;
using GameProgram::TempFolder;

// Bad outside input ends the run with one clear line that names the file
// (and the field), and a failing exit status; never with an abort.
TEST(GameProgramBadInput, EachFaultIsOneLineAndAFailingExit) {
    struct Case {
        const char* name;
        // Prepares the folder; returns the arguments after the common ones.
        std::function<std::vector<std::string>(const TempFolder&)> prepare;
        // Faults in an --input script end with 2, faults in the game's content with 1.
        int exitCode;
        std::string line;  // what the one error line holds
    };
    // Call this before edit: it makes the copy that edit changes, and the shipped content stays
    // untouched.
    auto content = [](const TempFolder& t) {
        fs::copy(GameContent::DefaultContentDir(), t / "content", fs::copy_options::recursive);
        return (t / "content").string();
    };
    // Replaces the first match only. The searched text must be in the file: otherwise find gives
    // npos and replace throws, so a change to the shipped content cannot leave a case running on
    // undamaged files. The text is read before the stream opens, since opening empties the file.
    auto edit = [](const fs::path& file, const std::string& from, const std::string& to) {
        auto text = GameProgram::ReadAll(file);
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file) << text;
    };
    const Case cases[] = {
        {"input is a folder",
         [](const TempFolder& t) {
             return std::vector<std::string>{"--input", t.Path().string()};
         },
         2, "is a folder, not a file"},
        {"input line that cannot be read",
         [](const TempFolder& t) {
             std::ofstream(t / "in.txt") << "frame 1 key_down Space\nbogus\n";
             return std::vector<std::string>{"--input", (t / "in.txt").string()};
         },
         2, ": Input script line 2: expected 'frame N <event> ...'"},
        {"a NUL in a key name of an input script",
         [](const TempFolder& t) {
             // The length is given because the string would otherwise end at the NUL: 18
             // characters up to the A, then the NUL, the B and the newline make 21.
             std::ofstream(t / "in.txt", std::ios::binary)
                 << std::string("frame 1 key_down A\0B\n", 21);
             return std::vector<std::string>{"--input", (t / "in.txt").string()};
         },
         2, ": Input script line 1: unknown key 'A\\0B'"},
        {"a number no double holds",
         [&](const TempFolder& t) {
             auto dir = content(t);
             // 1e400 is well-formed JSON but beyond the largest double, about 1.8e308.
             edit(t / "content" / "game.json", "\"Price\": 1500", "\"Price\": 1e400");
             return std::vector<std::string>{"--content", dir};
         },
         1,
         "game.json: is not valid JSON: [json.exception.out_of_range.406] number overflow "
         "parsing '1e400'"},
        {"a folder where a level file should be",
         [&](const TempFolder& t) {
             auto dir = content(t);
             // The file has to go first, as a folder cannot be created under a name that is taken.
             fs::remove(t / "content" / "levels" / "level-05.json");
             fs::create_directory(t / "content" / "levels" / "level-05.json");
             return std::vector<std::string>{"--content", dir};
         },
         1, "level-05.json: is a folder, not a file"},
        {"a template outside the content folder",
         [&](const TempFolder& t) {
             auto dir = content(t);
             edit(t / "content" / "game.json", "\"level-01\"", "\"../../../../etc/hostname\"");
             return std::vector<std::string>{"--content", dir};
         },
         1,
         "game.json: Levels[0].Template: '../../../../etc/hostname' must name a file inside "
         "the levels folder"},
        {"a NUL in a template name",
         [&](const TempFolder& t) {
             auto dir = content(t);
             // The file gets the six-character JSON escape, not a raw NUL byte; the NUL appears
             // only once the JSON is parsed.
             edit(t / "content" / "game.json", "\"level-01\"", "\"level-01\\u0000x\"");
             return std::vector<std::string>{"--content", dir};
         },
         1, "game.json: Levels[0].Template: 'level-01\\0x' must not hold control characters"},
        {"a driver's name too long for its badge",
         [&](const TempFolder& t) {
             auto dir = content(t);
             // The new name has 20 characters against the limit of 16.
             edit(t / "content" / "driver-names.json", "\"Jake\"", "\"Jake the Magnificent\"");
             return std::vector<std::string>{"--content", dir};
         },
         1,
         "driver-names.json: Names[1]: 'Jake the Magnificent' is longer than 16 characters"},
        {"a story that is not a text",
         [&](const TempFolder& t) {
             auto dir = content(t);
             // The null goes in front of the second story and takes its index, hence stories[1] in
             // the error.
             edit(t / "content" / "stories.json", "\"Your aunt", "null, \"Your aunt");
             return std::vector<std::string>{"--content", dir};
         },
         1, "stories.json: stories[1]: must be a non-empty text"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // The frame limit ends the run even if the game accepts the bad input, and the checks
        // below then fail instead of the test hanging.
        std::vector<std::string> args{"--headless", "--level", "1", "--frames", "30"};
        auto more = c.prepare(folder);
        args.insert(args.end(), more.begin(), more.end());
        auto run = GameProgram::Run(args, folder.Path());
        // An abort shows as a signal, so it is checked apart from the exit status.
        EXPECT_EQ(run.Signal, 0) << c.name << "\n" << run.Errors;
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.name << "\n" << run.Errors;
        auto lines = run.GameErrors();
        // This must be an ASSERT because lines[0] is read next; a failure also skips the remaining
        // cases.
        ASSERT_EQ(lines.size(), 1u) << c.name << "\n" << run.Errors;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_EQ(lines[0].find("(Parameter"), std::string::npos) << lines[0];
    }
}

}  // namespace
