/*
 * FormatIsoUtc is held to a fixed-width text: four-digit year, three-digit milliseconds and a
 * closing Z, from year 1 to year 9999.
 */
#include "sdk/analytics/IsoTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Sdk::FormatIsoUtc;
using Tarn::Shared::DateTime;

TEST(FormatIsoUtc, WritesEveryFieldZeroPadded) {
    struct Case {
        DateTime Time;
        const char* Text;
    };
    // 1969-12-31T23:59:59.999Z lies one millisecond before the epoch, so its count is negative;
    // division that rounds toward zero would put it on the wrong day. Year 1 and the 5 ms case
    // show the zero padding.
    const Case cases[] = {
        {DateTime::Utc(1970, 1, 1), "1970-01-01T00:00:00.000Z"},
        {DateTime::Utc(2026, 3, 4, 5, 6, 7, 890), "2026-03-04T05:06:07.890Z"},
        {DateTime::Utc(2024, 2, 29, 23, 59, 59, 999), "2024-02-29T23:59:59.999Z"},
        {DateTime::Utc(2026, 12, 31, 10, 20, 30, 5), "2026-12-31T10:20:30.005Z"},
        // Microseconds below a millisecond are dropped, not rounded.
        {DateTime{std::chrono::microseconds(1999), Tarn::Shared::DateTimeKind::Utc},
         "1970-01-01T00:00:00.001Z"},
        {DateTime::Utc(1969, 12, 31, 23, 59, 59, 999), "1969-12-31T23:59:59.999Z"},
        {DateTime::Utc(1, 1, 1), "0001-01-01T00:00:00.000Z"},
        {DateTime::Utc(9999, 12, 31, 23, 59, 59, 999), "9999-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatIsoUtc(c.Time), c.Text);
}

}  // namespace
