/*
 * Formats a time as fixed-width UTC text by splitting its ticks into a calendar date and a time of
 * day, then filling digits into a template.
 */
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "foundation/time/DateTime.h"

namespace Sdk {

// "yyyy-MM-ddTHH:mm:ss.fffZ" of a time, read as UTC: sorts as text and reads
// well in sqlite3. Written digit by digit: every analytics record carries one.
inline std::string FormatIsoUtc(const Tarn::Shared::DateTime& time) {
    using namespace std::chrono;
    const auto us = time.ToUniversalTime().Ticks;
    // floor rounds down even before 1970, so the time of day is never negative: one millisecond
    // before the epoch is day -1, 23:59:59.999.
    const auto days = floor<std::chrono::days>(us);
    const year_month_day date{sys_days{days}};
    const auto inDay = us - days;
    const auto h = duration_cast<hours>(inDay);
    const auto m = duration_cast<minutes>(inDay - h);
    const auto s = duration_cast<seconds>(inDay - h - m);
    const auto ms = duration_cast<milliseconds>(inDay - h - m - s);
    const int year = static_cast<int>(date.year());
    // The template holds four year digits; other years take the slower formatter, which can widen
    // the text.
    if (year < 0 || year > 9999) {
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", year,
                           static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                           h.count(), m.count(), s.count(), ms.count());
    }
    std::string text = "0000-00-00T00:00:00.000Z";
    // Fills `width` digits backwards, ending just before index `end`: put(23, 7, 3) writes 007 at
    // indexes 20 to 22.
    const auto put = [&](std::size_t end, long long value, int width) {
        for (int i = 1; i <= width; ++i, value /= 10)
            text[end - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(4, year, 4);
    put(7, static_cast<unsigned>(date.month()), 2);
    put(10, static_cast<unsigned>(date.day()), 2);
    put(13, h.count(), 2);
    put(16, m.count(), 2);
    put(19, s.count(), 2);
    put(23, ms.count(), 3);
    return text;
}

}  // namespace Sdk
