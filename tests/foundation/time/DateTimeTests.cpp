/*
 * Checks DateTime as a count of microseconds since 1970 paired with a kind. The early tests fix
 * how civil fields become ticks, how the general text is written, and which texts are parsed back
 * or refused. The fixture then pins the current clock to a fixed offset, because conversions
 * between UTC and local time take their offset from that clock and would otherwise depend on the
 * machine.
 */
#include "foundation/time/DateTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/time/Clock.h"

namespace {

using Tarn::Shared::DateTime;
using Tarn::Shared::DateTimeKind;
using namespace std::chrono_literals;

// Keeps a clock with a fixed offset current while a test body runs. The members depend on their
// order: _clock must be built before _scope, which takes it, and _scope is destroyed first.
class DateTimeInZone : public testing::Test {
protected:
    std::shared_ptr<Tarn::Shared::ManualClock> _clock =
        std::make_shared<Tarn::Shared::ManualClock>(DateTime::Utc(2026, 6, 1), -330min);
    Tarn::Shared::ScopedClock _scope{_clock};
};

TEST(DateTime, CivilFieldsBecomeTicksSinceTheEpoch) {
    EXPECT_EQ(DateTime::Utc(1970, 1, 1).Ticks, 0us);
    // One day is 86400 s; 1 s and 5 ms more make 86401005 ms.
    EXPECT_EQ(DateTime::Utc(1970, 1, 2, 0, 0, 1, 5).Ticks, 86401005ms);
    // Times before 1970 have negative ticks, here one second short of zero.
    EXPECT_EQ(DateTime::Utc(1969, 12, 31, 23, 59, 59).Ticks, -1s);
    EXPECT_EQ(DateTime::Utc(2026, 1, 1).Kind, DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Local(2026, 1, 1).Kind, DateTimeKind::Local);
    EXPECT_EQ(DateTime::FromUnixMilliseconds(1500), DateTime::Utc(1970, 1, 1, 0, 0, 1, 500));
}

TEST(DateTime, GeneralFormIsMonthDayYearWith24HourTime) {
    struct Case {
        DateTime Time;
        const char* Text;
    };
    // Fractions of a second are dropped, not rounded: 23:59:59.999 stays 23:59:59 instead of
    // rolling into the next year. Local times are written with their own fields, without
    // conversion.
    const Case cases[] = {
        {DateTime::Utc(2026, 3, 7, 9, 5, 8), "03/07/2026 09:05:08"},
        {DateTime::Utc(2026, 12, 31, 23, 59, 59, 999), "12/31/2026 23:59:59"},
        {DateTime::Utc(2024, 2, 29), "02/29/2024 00:00:00"},
        {DateTime::Utc(1969, 12, 31, 23, 0, 0), "12/31/1969 23:00:00"},
        {DateTime::Local(2026, 7, 4, 13, 0, 0), "07/04/2026 13:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Time.ToGeneralString(), c.Text);
    }
}

TEST(DateTime, TryParseReadsTheGeneralAndIsoForms) {
    struct Case {
        const char* Text;
        DateTimeKind Kind;
        DateTime Expected;
    };
    // The kind passed in marks texts that carry no zone, and a trailing Z overrides it, as the
    // last case shows. The fraction is decimal, so .25 means 250 ms, not 25.
    const Case cases[] = {
        {"03/07/2026 09:05:08", DateTimeKind::Utc, DateTime::Utc(2026, 3, 7, 9, 5, 8)},
        {"03/07/2026 09:05:08", DateTimeKind::Local, DateTime::Local(2026, 3, 7, 9, 5, 8)},
        {"2026-03-07T09:05:08", DateTimeKind::Utc, DateTime::Utc(2026, 3, 7, 9, 5, 8)},
        {"2026-03-07T09:05:08.25", DateTimeKind::Utc, DateTime::Utc(2026, 3, 7, 9, 5, 8, 250)},
        {"2026-03-07T09:05:08.125Z", DateTimeKind::Local, DateTime::Utc(2026, 3, 7, 9, 5, 8, 125)},
    };
    for (const auto& c : cases) {
        DateTime parsed;
        ASSERT_TRUE(DateTime::TryParse(c.Text, parsed, c.Kind)) << c.Text;
        EXPECT_EQ(parsed, c.Expected) << c.Text;
    }
}

TEST(DateTime, TryParseRefusesAnythingElseAndLeavesTheResult) {
    const char* bad[] = {
        "",
        "yesterday",
        "13/01/2026 00:00:00",
        "02/30/2026 00:00:00",
        "02/29/2026 00:00:00",
        "01/01/2026 24:00:00",
        "01/01/2026 00:60:00",
        "01/01/2026 00:00:00 extra",
        "01/01/2026",
        "2026-01-01T00:00:00+02:00",
        "2026-13-01T00:00:00",
    };
    for (const char* text : bad) {
        // A recognisable starting value shows whether a refused text has overwritten the result.
        DateTime result = DateTime::Utc(2000, 1, 1);
        EXPECT_FALSE(DateTime::TryParse(text, result)) << text;
        EXPECT_EQ(result, DateTime::Utc(2000, 1, 1)) << text;
    }
}

TEST(DateTime, GeneralFormRoundTripsToTheSecond) {
    // These times have no fraction of a second, since the general form would lose it and the
    // comparison would fail.
    for (const DateTime& time : {DateTime::Utc(2026, 1, 1), DateTime::Utc(2031, 10, 9, 8, 7, 6),
                                 DateTime::Utc(1999, 12, 31, 23, 59, 59)}) {
        DateTime back;
        ASSERT_TRUE(DateTime::TryParse(time.ToGeneralString(), back));
        EXPECT_EQ(back, time);
    }
}

TEST_F(DateTimeInZone, ConvertsBetweenUtcAndLocalWithTheClocksOffset) {
    DateTime utc = DateTime::Utc(2026, 6, 1, 3, 0, 0);
    DateTime local = utc.ToLocalTime();
    // 03:00 less 5 h 30 min falls on the previous day, so the date and the month change too.
    EXPECT_EQ(local, DateTime::Local(2026, 5, 31, 21, 30, 0));  // UTC-5:30
    EXPECT_EQ(local.ToUniversalTime(), utc);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    EXPECT_EQ(local.ToLocalTime(), local);
    // An unmarked time is read as local.
    EXPECT_EQ((DateTime{local.Ticks, DateTimeKind::Unspecified}).ToUniversalTime(), utc);
    // The tick counts of these two differ by 5.5 hours, so a difference of zero shows that the
    // kinds are taken into account before subtracting.
    EXPECT_DOUBLE_EQ(utc.TotalSecondsSince(local), 0.0);
    EXPECT_DOUBLE_EQ(DateTime::Utc(2026, 6, 1, 3, 0, 1, 500).TotalSecondsSince(local), 1.5);
}

}  // namespace
