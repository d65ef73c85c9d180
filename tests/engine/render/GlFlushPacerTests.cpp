#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GlFlushPacer.h"

using namespace Engine;

namespace {

struct PacerCase {
    const char* What;
    std::vector<long> Draws;  // triangles of each draw; -1 stands for an end-of-pass Flush()
    int Flushes;
};

class GlFlushPacerTest : public ::testing::TestWithParam<PacerCase> {};

// Pieces of at least 100 triangles: a flush each time one fills, and one at
// the end of a pass only for what was drawn since the last.
TEST_P(GlFlushPacerTest, FlushesEachFullPieceAndNeverAnEmptyQueue) {
    const PacerCase& c = GetParam();
    int flushed = 0;
    GlFlushPacer pacer(100, [&] { ++flushed; });
    for (long draw : c.Draws) {
        if (draw < 0)
            pacer.Flush();
        else
            pacer.Drawn(draw);
    }
    EXPECT_EQ(flushed, c.Flushes);
    EXPECT_EQ(pacer.Flushes(), c.Flushes);
}

INSTANTIATE_TEST_SUITE_P(
    Draws, GlFlushPacerTest,
    ::testing::Values(PacerCase{"NothingDrawn", {-1, -1}, 0},
                      PacerCase{"UnderOnePieceWaitsForTheEndOfThePass", {40, 50, -1}, 1},
                      PacerCase{"APieceFilledBySeveralDraws", {40, 50, 10}, 1},
                      PacerCase{"TheCountStartsAgainAfterAFlush", {60, 60, 60, 60}, 2},
                      PacerCase{"OneBigDrawIsOnePiece", {1000}, 1},
                      PacerCase{"NoSecondFlushRightAfterAFullPiece", {100, -1}, 1},
                      PacerCase{"EmptyDrawsCountForNothing", {0, 0, -1}, 0},
                      PacerCase{"EachPassEndsItsOwnPiece", {30, -1, 30, -1, -1}, 2}),
    [](const auto& info) { return std::string(info.param.What); });

TEST(GlFlushPacerOffTest, NeverFlushesWhenOff) {
    int flushed = 0;
    GlFlushPacer pacer(10, [&] { ++flushed; });
    pacer.SetEnabled(false);
    pacer.Drawn(500);
    pacer.Flush();
    EXPECT_EQ(flushed, 0);
    pacer.SetEnabled(true);
    pacer.Flush();
    EXPECT_EQ(flushed, 0) << "what was drawn while off is not counted";
    pacer.Drawn(10);
    EXPECT_EQ(flushed, 1);
}

}  // namespace
