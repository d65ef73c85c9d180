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
