/*
 * Moves a test clock by hand and runs scheduler passes to pin down when a delay ends. Time and
 * polling are separate: advancing the clock finishes nothing until RunPass polls the delay, while
 * a zero, negative or already cancelled delay is settled inside the call.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/errors/Exceptions.h"
#include "foundation/tasks/CancellationTokenSource.h"
#include "foundation/tasks/Delay.h"
#include "foundation/tasks/TaskTestSupport.h"

using namespace Tarn::Shared;
using namespace std::chrono_literals;

namespace {

class DelayTest : public ::testing::Test {
protected:
    TaskTests::TaskWorld World;
};

TEST_F(DelayTest, EndsAtTheFirstPassOnceTheTimeHasComeWithOnePollPerPass) {
    auto delay = Delay(1000);
    EXPECT_FALSE(delay.IsCompleted());
    for (int pass = 0; pass < 5; ++pass) {
        EXPECT_EQ(World.RunPass(), 1u) << "one waiting poll per pass";
    }
    // 999 ms is one short of the 1000 asked for, so this pass leaves the delay waiting; one more
    // millisecond reaches the limit exactly, which is enough.
    World.ClockNow->Advance(999ms);
    World.RunPass();
    EXPECT_FALSE(delay.IsCompleted());
    World.ClockNow->Advance(1ms);
    EXPECT_FALSE(delay.IsCompleted()) << "the clock alone finishes nothing";
    World.RunPass();
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
}

TEST_F(DelayTest, AZeroDelayEndsAtOnce) {
    EXPECT_TRUE(Delay(0).IsCompletedSuccessfully());
}

TEST_F(DelayTest, ASetTokenCancelsAtTheNextPollEvenWhenTheTimeHasCome) {
    CancellationTokenSource source;
    auto delay = Delay(1000, source.Token());
    World.ClockNow->Advance(2s);
    source.Cancel();
    World.RunPass();
    EXPECT_TRUE(delay.IsCanceled());

    // Delay(0) would succeed at once, but a token that is already set takes precedence.
    auto alreadySet = Delay(0, source.Token());
    EXPECT_TRUE(alreadySet.IsCanceled());
}

TEST_F(DelayTest, ANegativeDelayIsRefusedAtTheCall) {
    EXPECT_THROW((void)Delay(-1), ArgumentOutOfRangeException);
}

}  // namespace
