/*
 * Checks the static Clock calls and the clocks that can stand behind them. A ManualClock is first
 * driven directly, then put behind Clock by a ScopedClock, which stays in force until its block
 * ends. Nested scopes must unwind innermost first, back to the very clock object that was current
 * before. The last test brackets a SystemClock reading between two direct readings of the standard
 * clock.
 */
#include "foundation/time/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using Tarn::Shared::Clock;
using Tarn::Shared::DateTime;
using Tarn::Shared::DateTimeKind;
using Tarn::Shared::ManualClock;
using Tarn::Shared::ScopedClock;
using namespace std::chrono_literals;

TEST(ManualClock, MovesOnlyWhenTold) {
    ManualClock clock(DateTime::Utc(2026, 1, 1, 12, 0, 0), 60min);
    EXPECT_EQ(clock.UtcNow(), DateTime::Utc(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(clock.MonotonicSeconds(), 0.0);

    clock.Advance(2h);
    EXPECT_EQ(clock.UtcNow(), DateTime::Utc(2026, 1, 1, 14, 0, 0));
    clock.AdvanceSeconds(2.345);
    EXPECT_EQ(clock.UtcNow(), DateTime::Utc(2026, 1, 1, 14, 0, 2, 345));
    // The two moves add up: 2 h is 7200 s, and 2.345 s more gives 7202.345.
    EXPECT_DOUBLE_EQ(clock.MonotonicSeconds(), 7202.345);

    clock.Set(DateTime::Local(2026, 1, 1, 10, 0, 0));  // stored as UTC
    ScopedClock scope(std::make_shared<ManualClock>(clock));
    // The clock runs 60 minutes ahead of UTC, so local 10:00 must read back as 09:00 UTC.
    EXPECT_EQ(Clock::UtcNow(), DateTime::Utc(2026, 1, 1, 9, 0, 0));
    EXPECT_EQ(Clock::Now(), DateTime::Local(2026, 1, 1, 10, 0, 0));
}

TEST(Clock, ScopedClockInstallsAndRestores) {
    const Tarn::Shared::IClock* system = &Clock::Current();
    {
        auto outer = std::make_shared<ManualClock>(DateTime::Utc(2030, 5, 5));
        ScopedClock outerScope(outer);
        EXPECT_EQ(&Clock::Current(), outer.get());
        {
            auto inner = std::make_shared<ManualClock>(DateTime::Utc(2040, 5, 5));
            ScopedClock innerScope(inner);
            EXPECT_EQ(Clock::UtcNow(), DateTime::Utc(2040, 5, 5));
        }
        EXPECT_EQ(Clock::UtcNow(), DateTime::Utc(2030, 5, 5));
    }
    EXPECT_EQ(&Clock::Current(), system);
}

TEST(SystemClock, ReadsTheSystemTimeInUtc) {
    Tarn::Shared::SystemClock clock;
    // The lower bound is cut to whole microseconds because a finer one could come out above a
    // microsecond reading taken just after it.
    auto before = std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
    DateTime now = clock.UtcNow();
    auto after = std::chrono::system_clock::now();
    EXPECT_EQ(now.Kind, DateTimeKind::Utc);
    EXPECT_GE(now.Ticks, before.time_since_epoch());
    EXPECT_LE(now.Ticks, after.time_since_epoch());
    // Real zones are within a day of UTC.
    EXPECT_LT(std::chrono::abs(clock.LocalOffset(now)), 24h);
    double first = clock.MonotonicSeconds();
    EXPECT_LE(first, clock.MonotonicSeconds());
}

}  // namespace
