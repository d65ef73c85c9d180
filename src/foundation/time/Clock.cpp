#include "foundation/time/Clock.h"

#include <ctime>

namespace Tarn::Shared {
namespace {

std::shared_ptr<IClock>& Installed() {
    static std::shared_ptr<IClock> clock;
    return clock;
}

}  // namespace

DateTime SystemClock::UtcNow() const {
    auto now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return DateTime{now.time_since_epoch(), DateTimeKind::Utc};
}

std::chrono::minutes SystemClock::LocalOffset(const DateTime& utc) const {
    std::time_t seconds = static_cast<std::time_t>(
        std::chrono::duration_cast<std::chrono::seconds>(utc.ToUniversalTime().Ticks).count());
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
}

namespace {

// One reading of a local wall-clock time through mktime, with a hint whether
// daylight-saving time is in force (-1: let the zone rules decide).
struct LocalReading {
    bool Ok = false;
    bool Exists = false;  // mktime kept the fields: the reading exists with that hint
    bool DaylightSaving = false;
    std::time_t Seconds = 0;
};

LocalReading ReadLocal(std::chrono::sys_seconds wall, int isdst) {
    using namespace std::chrono;
    const auto days = floor<std::chrono::days>(wall);
    const year_month_day ymd{days};
    const hh_mm_ss<seconds> time{wall - days};
    std::tm tm{};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    tm.tm_hour = static_cast<int>(time.hours().count());
    tm.tm_min = static_cast<int>(time.minutes().count());
    tm.tm_sec = static_cast<int>(time.seconds().count());
    tm.tm_isdst = isdst;
    const std::tm asked = tm;
    // mktime gives -1 both on failure and for 1969-12-31 23:59:59 UTC; only
    // a success fills in the weekday.
    tm.tm_wday = -1;
    LocalReading reading;
    reading.Seconds = std::mktime(&tm);
    reading.Ok = tm.tm_wday >= 0;
    reading.Exists = tm.tm_year == asked.tm_year && tm.tm_mon == asked.tm_mon &&
                     tm.tm_mday == asked.tm_mday && tm.tm_hour == asked.tm_hour &&
                     tm.tm_min == asked.tm_min && tm.tm_sec == asked.tm_sec;
    reading.DaylightSaving = tm.tm_isdst > 0;
    return reading;
}

}  // namespace

std::chrono::minutes SystemClock::LocalOffsetAtLocalTime(const DateTime& local) const {
    using namespace std::chrono;
    const sys_seconds wall{floor<seconds>(local.Ticks)};
    LocalReading reading = ReadLocal(wall, -1);
    if (!reading.Ok) {
        // Out of the C library's range: the offset at the reading taken as UTC.
        return LocalOffset(DateTime{local.Ticks, DateTimeKind::Utc});
    }
    if (reading.Exists && reading.DaylightSaving) {
        // When the clocks go back the hour before the change comes twice;
        // such a reading is taken as standard time.
        const LocalReading standard = ReadLocal(wall, 0);
        if (standard.Ok && standard.Exists && !standard.DaylightSaving)
            reading = standard;
    }
    return duration_cast<minutes>(wall.time_since_epoch() - seconds(reading.Seconds));
}

double SystemClock::MonotonicSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const IClock& Clock::Current() {
    static SystemClock system;
    auto& installed = Installed();
    return installed ? *installed : static_cast<const IClock&>(system);
}

std::shared_ptr<IClock> Clock::Set(std::shared_ptr<IClock> clock) {
    auto previous = std::move(Installed());
    Installed() = std::move(clock);
    return previous;
}

}  // namespace Tarn::Shared
