/*
 * Feeds hand-made frames to a RunProfile and checks its statistics, its one-line summary and its
 * per-frame listing, both before and after the first drawn frame.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "game/RunProfile.h"

TEST(RunProfile, QuantilesDrawCallsAndTheFirstDrawnFrame) {
    RunProfile profile;
    EXPECT_EQ(profile.QuantileMicros(0.5), 0);
    EXPECT_NE(profile.Line().find("no frame drawn"), std::string::npos);

    // Two frames that draw nothing (boot), then 98 drawn ones of 1..98 ms.
    profile.Add({500, false, 0});
    profile.Add({700, false, 0});
    EXPECT_FALSE(profile.FirstDrawnFrameMs());
    for (int i = 1; i <= 98; ++i)
        profile.Add({i * 1000.0, true, i % 2 == 0 ? 10 : 20});
    profile.SetSeconds(10, 2);

    EXPECT_EQ(profile.Frames(), 100u);
    EXPECT_DOUBLE_EQ(profile.QuantileMicros(0.0), 500);
    // Quantiles are frame times that occurred, not blends: sorted from 0, place 50 of the 100
    // holds 49000 and place 99 holds 98000.
    EXPECT_DOUBLE_EQ(profile.QuantileMicros(0.5), 49000);
    EXPECT_DOUBLE_EQ(profile.QuantileMicros(0.99), 98000);
    EXPECT_DOUBLE_EQ(profile.MaxMicros(), 98000);
    // Only drawn frames count: (49 * 10 + 49 * 20) / 98 = 15, where dividing by all 100 frames
    // would give 14.7.
    EXPECT_DOUBLE_EQ(profile.MeanDrawCalls(), 15);
    EXPECT_DOUBLE_EQ(profile.RealTimeFactor(), 5);
    ASSERT_TRUE(profile.FirstDrawnFrameMs());
    EXPECT_GT(*profile.FirstDrawnFrameMs(), 0);
    EXPECT_LE(*profile.FirstDrawnFrameMs(), RunProfile::MillisecondsSinceProcessStart() + 10);

    EXPECT_TRUE(std::regex_search(
        profile.Line(),
        std::regex(R"(^profile: 100 frames, p50 49\.00 ms, p99 98\.00 ms, max 98\.00 ms, )"
                   R"(real time x5\.0, draw calls 15, first drawn frame \d+ ms after start, )"
                   R"(peak memory \d+ MB$)")))
        << profile.Line();
    EXPECT_GT(RunProfile::PeakMemoryMegabytes(), 1);
}

TEST(RunProfile, WritesEveryFrameInOrder) {
    RunProfile profile;
    profile.Add({1500, false, 0});
    profile.Add({16250.5, true, 42});
    profile.Add({900, true, 7});
    std::ostringstream out;
    profile.WriteFrames(out);
    // Rows keep the order of the Add calls, so the 900 stays last. Each holds the index from 0,
    // the microseconds to one decimal, the drawn flag and the draw calls.
    EXPECT_EQ(out.str(), "0 1500.0 0 0\n1 16250.5 1 42\n2 900.0 1 7\n");
}
