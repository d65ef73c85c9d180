#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Tarn::Shared {

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time with the zone it is read in. Ticks are
// microseconds of wall-clock time since 1970-01-01 00:00:00 in that zone
// (for Utc that is the Unix epoch itself).
struct DateTime {
    std::chrono::microseconds Ticks{0};
    DateTimeKind Kind = DateTimeKind::Unspecified;

    static DateTime FromUnixMilliseconds(std::int64_t ms, DateTimeKind kind = DateTimeKind::Utc) {
        return DateTime{std::chrono::milliseconds(ms), kind};
    }
    static DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
    static DateTime Local(int year, int month, int day, int hour = 0, int minute = 0,
                          int second = 0, int millisecond = 0);

    // The same instant as UTC, converting local or unspecified times with the
    // offset the current clock's local time zone has at that local reading.
    DateTime ToUniversalTime() const;
    // The same instant in the current clock's local time zone.
    DateTime ToLocalTime() const;

    // "General" text form in the fixed culture of the game:
    // "MM/dd/yyyy HH:mm:ss" (24-hour clock, zero-padded). Round-trips with Parse.
    std::string ToGeneralString() const;
    // Reads the general text form (or ISO "yyyy-MM-ddTHH:mm:ss[.fff][Z]");
    // false on anything else.
    static bool TryParse(const std::string& text, DateTime& result,
                         DateTimeKind kind = DateTimeKind::Utc);

    double TotalSecondsSince(const DateTime& earlier) const {
        return std::chrono::duration<double>(ToUniversalTime().Ticks -
                                             earlier.ToUniversalTime().Ticks)
            .count();
    }

    friend bool operator==(const DateTime& a, const DateTime& b) {
        return a.Ticks == b.Ticks && a.Kind == b.Kind;
    }
};

}  // namespace Tarn::Shared
