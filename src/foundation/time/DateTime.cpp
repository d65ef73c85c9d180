/*
 * Converts calendar fields and text to microsecond counts and back, and moves times between UTC
 * and the local zone. The factories and the parser build their count through the same civil-time
 * helper, but only the parser checks the fields first. Zone conversions ask the current clock for
 * the offset on each call, so installing another clock changes their results.
 */
#include "foundation/time/DateTime.h"

#include <cstdio>

#include "foundation/time/Clock.h"

namespace Tarn::Shared {
namespace {

using namespace std::chrono;

// Does not check the time fields: an hour of 24 simply runs on into the next day. Input from
// outside must pass ValidCivil first.
microseconds FromCivil(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    sys_days days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                  std::chrono::day{static_cast<unsigned>(day)}};
    return duration_cast<microseconds>(days.time_since_epoch()) + hours(hour) + minutes(minute) +
           seconds(second) + milliseconds(millisecond);
}

// The calendar check knows month lengths and leap years, so February 29 passes for 2024 and fails
// for 2023.
bool ValidCivil(int year, int month, int day, int hour, int minute, int second) {
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    return ymd.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
           second < 60;
}

}  // namespace

DateTime DateTime::Utc(int year, int month, int day, int hour, int minute, int second,
                       int millisecond) {
    return DateTime{FromCivil(year, month, day, hour, minute, second, millisecond),
                    DateTimeKind::Utc};
}

DateTime DateTime::Local(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
    return DateTime{FromCivil(year, month, day, hour, minute, second, millisecond),
                    DateTimeKind::Local};
}

DateTime DateTime::ToUniversalTime() const {
    if (Kind == DateTimeKind::Utc) {
        return *this;
    }
    // The offset is local minus UTC, hence the subtraction: 12:00 local at +120 minutes is 10:00
    // UTC.
    auto offset = Clock::Current().LocalOffsetAtLocalTime(*this);
    return DateTime{Ticks - duration_cast<microseconds>(offset), DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    if (Kind == DateTimeKind::Local) {
        return *this;
    }
    auto utc = ToUniversalTime();
    auto offset = Clock::Current().LocalOffset(utc);
    return DateTime{utc.Ticks + duration_cast<microseconds>(offset), DateTimeKind::Local};
}

std::string DateTime::ToGeneralString() const {
    // Rounding down keeps the time of day non-negative before 1970: a count of -1 second gives
    // 12/31/1969 23:59:59.
    auto days = floor<std::chrono::days>(sys_time<microseconds>(Ticks));
    year_month_day ymd{days};
    hh_mm_ss<microseconds> time{sys_time<microseconds>(Ticks) - days};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d",
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(ymd.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

bool DateTime::TryParse(const std::string& text, DateTime& result, DateTimeKind kind) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    int used = 0;
    // %n stores how many characters were consumed; comparing that with the full length rejects
    // trailing text after the seconds.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &used) ==
            6 &&
        static_cast<std::size_t>(used) == text.size()) {
        // general form
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s,
                           &used) == 6) {
        std::string rest = text.substr(static_cast<std::size_t>(used));
        if (!rest.empty() && rest[0] == '.') {
            std::size_t i = 1;
            // The first digit counts hundreds of milliseconds, so ".5" is 500. From the fourth
            // digit on the scale is 0, so ".1239" gives 123.
            int scale = 100;
            while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
                ms += (rest[i] - '0') * scale;
                scale /= 10;
                ++i;
            }
            rest = rest.substr(i);
        }
        // A trailing Z overrides the kind the caller passed.
        if (rest == "Z") {
            kind = DateTimeKind::Utc;
        } else if (!rest.empty()) {
            return false;
        }
    } else {
        return false;
    }
    // Checked before result is assigned, so a failed parse leaves the caller's value untouched.
    if (!ValidCivil(y, mo, d, h, mi, s)) {
        return false;
    }
    result = DateTime{FromCivil(y, mo, d, h, mi, s, ms), kind};
    return true;
}

}  // namespace Tarn::Shared
