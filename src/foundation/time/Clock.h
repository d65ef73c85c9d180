#pragma once

#include <chrono>
#include <cmath>
#include <memory>

#include "foundation/time/DateTime.h"

namespace Tarn::Shared {

// Every wall-clock reading goes through the current clock: the system clock
// in play, a manual clock in tests and headless runs.
class IClock {
public:
    virtual ~IClock() = default;
    virtual DateTime UtcNow() const = 0;
    // Offset of the local time zone from UTC at the given UTC instant.
    virtual std::chrono::minutes LocalOffset(const DateTime& utc) const = 0;
    // Offset in force at a local wall-clock reading, by the zone's rules. A
    // reading that comes twice when the clocks go back is taken as standard
    // time; one that the clocks skip gets the offset from before the change.
    virtual std::chrono::minutes LocalOffsetAtLocalTime(const DateTime& local) const = 0;
    // Monotonic seconds, for frame timing.
    virtual double MonotonicSeconds() const = 0;
};

class SystemClock final : public IClock {
public:
    DateTime UtcNow() const override;
    std::chrono::minutes LocalOffset(const DateTime& utc) const override;
    std::chrono::minutes LocalOffsetAtLocalTime(const DateTime& local) const override;
    double MonotonicSeconds() const override;
};

// A clock that only moves when told to.
class ManualClock final : public IClock {
public:
    explicit ManualClock(DateTime utcNow = DateTime::Utc(2026, 1, 1),
                         std::chrono::minutes localOffset = std::chrono::minutes(0))
        : _now(ToUtc(utcNow, localOffset)), _offset(localOffset) {}

    DateTime UtcNow() const override { return _now; }
    std::chrono::minutes LocalOffset(const DateTime&) const override { return _offset; }
    std::chrono::minutes LocalOffsetAtLocalTime(const DateTime&) const override { return _offset; }
    double MonotonicSeconds() const override { return _monotonic; }

    // A local (or unmarked) time is read in this clock's own zone.
    void Set(DateTime utcNow) { _now = ToUtc(utcNow, _offset); }
    void SetLocalOffset(std::chrono::minutes offset) { _offset = offset; }
    template <class Rep, class Period>
    void Advance(std::chrono::duration<Rep, Period> by) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(by);
        _now.Ticks += us;
        _monotonic += std::chrono::duration<double>(us).count();
    }
    // Rounded to the nearest microsecond: 2.345 s is 2345000 us, not the
    // 2344999 a truncation of 2.345 * 1e6 would give.
    void AdvanceSeconds(double seconds) {
        Advance(std::chrono::microseconds(std::llround(seconds * 1e6)));
    }

private:
    static DateTime ToUtc(const DateTime& time, std::chrono::minutes offset) {
        if (time.Kind == DateTimeKind::Utc) {
            return time;
        }
        return DateTime{time.Ticks - std::chrono::duration_cast<std::chrono::microseconds>(offset),
                        DateTimeKind::Utc};
    }

    DateTime _now;
    std::chrono::minutes _offset;
    double _monotonic = 0.0;
};

class Clock {
public:
    static const IClock& Current();
    static DateTime UtcNow() { return Current().UtcNow(); }
    static DateTime Now() { return UtcNow().ToLocalTime(); }
    // Installs a clock (nullptr restores the system clock); returns the previous one.
    static std::shared_ptr<IClock> Set(std::shared_ptr<IClock> clock);
};

// Installs a clock for the life of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<IClock> clock) : _previous(Clock::Set(std::move(clock))) {}
    ~ScopedClock() { Clock::Set(std::move(_previous)); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<IClock> _previous;
};

}  // namespace Tarn::Shared
