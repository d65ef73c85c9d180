/*
 * Feeds argument lists to CommandLine::Parse and checks what comes back. Good lists are compared
 * field by field with the returned options, while bad ones must throw std::invalid_argument with a
 * message that starts as the table says. The lists hold the options alone, without a program name,
 * and each test case parses afresh, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/CommandLine.h"

namespace {

TEST(CommandLine, ReadsEveryOption) {
    // --screenshot may be repeated, and its entries keep the order they were given in even with
    // other options between them. The four here show its four forms: a bare file, file@seconds,
    // file@end and frame:file.
    auto cl = CommandLine::Parse({"--headless",   "--level",      "7",
                                  "--autopilot",  "--data-dir",   "/tmp/d",
                                  "--screenshot", "a.png",        "--screenshot",
                                  "b.png@2.5",    "--screenshot", "c.png@end",
                                  "--seed",       "42",           "--time-limit",
                                  "30",           "--size",       "800x600",
                                  "--input",      "in.txt",       "--record",
                                  "out.txt",      "--quit-after", "4",
                                  "--frames",     "90",           "--screenshot",
                                  "30:f.png"});
    EXPECT_TRUE(cl.Headless);
    EXPECT_TRUE(cl.Autopilot);
    EXPECT_EQ(cl.Level, 7);
    EXPECT_EQ(cl.DataDir, "/tmp/d");
    // An assertion rather than an expectation, because the lines below index up to entry 3.
    ASSERT_EQ(cl.Screenshots.size(), 4u);
    // "30:f.png" splits at the colon into frame 30 and file "f.png".
    EXPECT_EQ(cl.Screenshots[3].Frame, 30u);
    EXPECT_EQ(cl.Screenshots[3].File, "f.png");
    EXPECT_EQ(cl.Frames, 90u);
    EXPECT_EQ(cl.Screenshots[0].File, "a.png");
    // With no @ part the time stays 0.
    EXPECT_EQ(cl.Screenshots[0].AtSeconds, 0);
    EXPECT_EQ(cl.Screenshots[1].File, "b.png");
    // 2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(cl.Screenshots[1].AtSeconds, 2.5);
    EXPECT_FALSE(cl.Screenshots[1].AtCompletion);
    // The word "end" after the @ sets this flag in place of a time.
    EXPECT_TRUE(cl.Screenshots[2].AtCompletion);
    EXPECT_EQ(cl.Seed, 42u);
    EXPECT_EQ(cl.TimeLimitSeconds, 30);
    // "800x600" splits at the x, width first.
    EXPECT_EQ(cl.Width, 800);
    EXPECT_EQ(cl.Height, 600);
    EXPECT_EQ(cl.InputScript, "in.txt");
    EXPECT_EQ(cl.RecordInput, "out.txt");
    EXPECT_EQ(cl.QuitAfterSeconds, 4);
}

// A run of levels: the first and last as the player counts; one level is a
// run too, and the autopilot may drive it.
TEST(CommandLine, ReadsARunOfLevels) {
    // Both ends are inclusive, and 1-1000 is the widest run, as the refusals below give 1 to 1000
    // as the range for a level.
    const struct {
        const char* Text;
        int First, Last;
    } cases[] = {{"3-8", 3, 8}, {"4-4", 4, 4}, {"1-1000", 1, 1000}};
    for (const auto& c : cases) {
        auto cl = CommandLine::Parse({"--autopilot", "--levels", c.Text});
        // Must hold before Levels is dereferenced below.
        ASSERT_TRUE(cl.Levels) << c.Text;
        EXPECT_EQ(cl.Levels->First, c.First) << c.Text;
        EXPECT_EQ(cl.Levels->Last, c.Last) << c.Text;
        // A run leaves the single level unset, even "4-4"; --autopilot accepts either one, but is
        // refused with neither.
        EXPECT_FALSE(cl.Level);
    }
}

// The rows pair near misses to pin which fault is named: "3x" is not a number while "3.5" is not a
// whole one, and a time limit of -1 gets another message than 0. Twenty nines are out of range
// rather than not a number, and 1e999, beyond what a double holds, is reported like inf. A value
// that is empty or has spaces or control characters is quoted and escaped, so a newline shows as
// \n.
TEST(CommandLine, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        // The start of the expected message; some rows stop early, such as "must be from 1 to",
        // and leave the rest unchecked.
        const char* message;
    };
    // Each message reads as the player typed it: the option, the value, the fault.
    const Case cases[] = {
        {{"--level"}, "--level needs a value (try --help)"},
        {{"--level", "abc"}, "--level abc: not a number"},
        {{"--level", "3x"}, "--level 3x: not a number"},
        {{"--level", "3.5"}, "--level 3.5: not a whole number"},
        {{"--level", "0"}, "--level 0: must be from 1 to 1000"},
        {{"--level", "99999999999999999999"}, "--level 99999999999999999999: must be from 1 to"},
        {{"--level", ""}, "--level '': not a number"},
        {{"--level", "a b\n"}, "--level 'a b\\n': not a number"},
        {{"--seed", "-1"}, "--seed -1: must be from 0 to"},
        {{"--frames", "0"}, "--frames 0: must be from 1 to 1000000000"},
        {{"--autopilot"}, "--autopilot needs --level N"},
        {{"--time-limit", "-1"}, "--time-limit -1: must be 0 seconds or more"},
        {{"--time-limit", "0"}, "--time-limit 0: must be more than 0 seconds"},
        {{"--quit-after", "soon"}, "--quit-after soon: not a number of seconds"},
        {{"--quit-after", "1e999"}, "--quit-after 1e999: too large a number of seconds"},
        {{"--quit-after", "inf"}, "--quit-after inf: too large a number of seconds"},
        {{"--size", "800"}, "--size 800: not WIDTHxHEIGHT (for example 1280x720)"},
        {{"--size", "80x600"}, "--size 80x600: the width must be from 320 to 7680"},
        {{"--size", "800xabc"}, "--size 800xabc: the height is not a number"},
        {{"--screenshot", "@3"}, "--screenshot @3: needs a file name"},
        {{"--screenshot", "5:"}, "--screenshot 5:: needs a file name"},
        {{"--screenshot", "a.png@x"}, "--screenshot a.png@x: the time after @ is not a number"},
        {{"--screenshot", "0:a.png"}, "--screenshot 0:a.png: the frame must be from 1 to"},
        {{"--fly"}, "unknown option '--fly' (try --help)"},
        {{"--levels", "8"}, "--levels 8: not FIRST-LAST (for example 1-8)"},
        {{"--levels", "-3"}, "--levels -3: not FIRST-LAST (for example 1-8)"},
        {{"--levels", "5-3"}, "--levels 5-3: the first level must not come after the last"},
        {{"--levels", "0-3"}, "--levels 0-3: the first level must be from 1 to 1000"},
        {{"--levels", "1-x"}, "--levels 1-x: the last level is not a number"},
        {{"--levels", "1-"}, "--levels 1-: the last level is not a number"},
        {{"--levels", "2-3.5"}, "--levels 2-3.5: the last level is not a whole number"},
        {{"--level", "2", "--levels", "1-3"}, "--level and --levels cannot be used together"},
    };
    for (const auto& c : cases) {
        try {
            CommandLine::Parse(c.args);
            // Reached only when Parse returns without throwing. The loop then goes on, so one run
            // reports every row that was wrongly accepted.
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const std::invalid_argument& e) {
            // Searching backwards from position 0 can match only at the very start, so the result
            // is 0 for a message with this prefix and npos for any other. An exception of another
            // type is not caught here and ends the test as a failure.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
