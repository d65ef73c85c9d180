#pragma once

#include <chrono>
#include <string>

#include <fmt/format.h>

#include "foundation/time/DateTime.h"

namespace Sdk {

// "yyyy-MM-ddTHH:mm:ss.fffZ" of a time, read as UTC: sorts as text and reads
// well in sqlite3.
inline std::string FormatIsoUtc(const Tarn::Shared::DateTime& time) {
    using namespace std::chrono;
    const auto us = time.ToUniversalTime().Ticks;
    const auto days = floor<std::chrono::days>(us);
    const year_month_day date{sys_days{days}};
    const auto inDay = us - days;
    const auto h = duration_cast<hours>(inDay);
    const auto m = duration_cast<minutes>(inDay - h);
    const auto s = duration_cast<seconds>(inDay - h - m);
    const auto ms = duration_cast<milliseconds>(inDay - h - m - s);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       h.count(), m.count(), s.count(), ms.count());
}

}  // namespace Sdk
