#include <gtest/gtest.h>

#include <stdexcept>

#include "game/CommandLine.h"

namespace {

TEST(CommandLine, ReadsEveryOption) {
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
    ASSERT_EQ(cl.Screenshots.size(), 4u);
    EXPECT_EQ(cl.Screenshots[3].Frame, 30u);
    EXPECT_EQ(cl.Screenshots[3].File, "f.png");
    EXPECT_EQ(cl.Frames, 90u);
    EXPECT_EQ(cl.Screenshots[0].File, "a.png");
    EXPECT_EQ(cl.Screenshots[0].AtSeconds, 0);
    EXPECT_EQ(cl.Screenshots[1].File, "b.png");
    EXPECT_EQ(cl.Screenshots[1].AtSeconds, 2.5);
    EXPECT_FALSE(cl.Screenshots[1].AtCompletion);
    EXPECT_TRUE(cl.Screenshots[2].AtCompletion);
    EXPECT_EQ(cl.Seed, 42u);
    EXPECT_EQ(cl.TimeLimitSeconds, 30);
    EXPECT_EQ(cl.Width, 800);
    EXPECT_EQ(cl.Height, 600);
    EXPECT_EQ(cl.InputScript, "in.txt");
    EXPECT_EQ(cl.RecordInput, "out.txt");
    EXPECT_EQ(cl.QuitAfterSeconds, 4);
}

TEST(CommandLine, RefusesBadInputWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--level"}, "--level needs a value"},
        {{"--level", "0"}, "--level takes a whole number from 1 to 1000, not '0'"},
        {{"--level", "3x"}, "not '3x'"},
        {{"--autopilot"}, "--autopilot needs --level N"},
        {{"--time-limit", "-1"}, "--time-limit takes a number of seconds, not '-1'"},
        {{"--time-limit", "0"}, "--time-limit must be above 0 seconds"},
        {{"--size", "800"}, "--size takes WIDTHxHEIGHT"},
        {{"--screenshot", "@3"}, "--screenshot needs a file name"},
        {{"--fly"}, "unknown option '--fly' (try --help)"},
    };
    for (const auto& c : cases) {
        try {
            CommandLine::Parse(c.args);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
