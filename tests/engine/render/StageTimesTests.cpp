/*
 * Feeds made-up stage times and pixel counts to StageTimes and checks the means and text lines it
 * reports, then its environment switch. Values are added during a frame and EndFrame closes it, so
 * the tests add first and end the frame afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/StageTimes.h"

using namespace Engine;

namespace {

TEST(StageTimesTest, SummaryGivesEachStagesMeanTheTotalAndItsP99) {
    StageTimes times;
    // 100 frames: opaque 2 ms each, sky 1 ms in all but the last, which
    // spends 10 ms on the sky; 500 triangles a frame.
    for (int i = 0; i < 100; ++i) {
        times.Add(StageTimes::Opaque, 2.0);
        times.Add(StageTimes::Sky, i == 99 ? 10.0 : 1.0);
        times.EndFrame(500);
    }
    EXPECT_EQ(times.Frames(), 100);
    EXPECT_DOUBLE_EQ(times.MeanMs(StageTimes::Opaque), 2.0);
    // (99 * 1 + 10) / 100 = 1.09.
    EXPECT_DOUBLE_EQ(times.MeanMs(StageTimes::Sky), 1.09);
    EXPECT_DOUBLE_EQ(times.MeanMs(StageTimes::Shadows), 0.0);
    const std::string line = times.Summary();
    EXPECT_NE(line.find("over 100 frames"), std::string::npos) << line;
    EXPECT_NE(line.find("opaque 2.00, markings 0.00, sky 1.09"), std::string::npos) << line;
    // The p99 is taken over whole frames: 99 of them take 3 ms and the last 2 + 10 = 12 ms, which
    // is the value reported.
    EXPECT_NE(line.find("total 3.09 (p99 12.00); triangles 500"), std::string::npos) << line;
}

TEST(StageTimesTest, NoFramesMeansZeroesNotADivisionByZero) {
    StageTimes times;
    EXPECT_DOUBLE_EQ(times.MeanMs(StageTimes::Opaque), 0.0);
    EXPECT_NE(times.Summary().find("total 0.00 (p99 0.00); triangles 0"), std::string::npos);
}

TEST(StageTimesTest, WorkSummaryGivesEachStagesMeanCountsOnlyOnceSomethingWasCounted) {
    StageTimes times;
    EXPECT_EQ(times.WorkSummary(), "");
    // Two frames: the opaque stage shades 3000 then 5000 pixels.
    times.AddWork(StageTimes::Opaque, {3000, 2000, 100, 80});
    times.EndFrame(0);
    times.AddWork(StageTimes::Opaque, {5000, 4000, 300, 200});
    times.EndFrame(0);
    EXPECT_DOUBLE_EQ(times.MeanWork(StageTimes::Opaque).Shaded, 4000);
    // (80 + 200) / 2 = 140.
    EXPECT_DOUBLE_EQ(times.MeanWork(StageTimes::Opaque).Rasterised, 140);
    const std::string line = times.WorkSummary();
    // The line gives the first two counts in thousands and the last two as they are: means of
    // 4000, 3000, 200 and 140 read 4/3/200/140.
    EXPECT_NE(line.find("clear 0/0/0/0, opaque 4/3/200/140, markings 0/0/0/0"), std::string::npos)
        << line;
}

TEST(StageTimesTest, RequestedOnlyWhenTheEnvironmentSaysSo) {
    const struct {
        const char* value;  // nullptr: unset
        bool on;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        // The variable belongs to the whole process, so each case replaces what the one before
        // left, and it is unset after the loop.
        if (c.value == nullptr)
            ::unsetenv("CURBSIDE_RENDER_STAGES");
        else
            ::setenv("CURBSIDE_RENDER_STAGES", c.value, 1);
        EXPECT_EQ(StageTimes::Requested(), c.on) << (c.value ? c.value : "unset");
    }
    ::unsetenv("CURBSIDE_RENDER_STAGES");
}

}  // namespace
