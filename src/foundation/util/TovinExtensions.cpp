/*
 * Implements the time, rounding and chunking helpers. The two rounding functions treat halves
 * differently: 2.5 becomes "3" as text but 2 as an integer.
 */
#include "foundation/util/TovinExtensions.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace Tarn::Shared {
inline namespace TovinExtensions {

std::int64_t ToEpochMilliseconds(const DateTime& dateTime) {
    auto ticks = dateTime.ToUniversalTime().Ticks;
    // Truncation would move times before 1970 forward: -1 microsecond must give -1 ms, not 0.
    return std::chrono::floor<std::chrono::milliseconds>(ticks).count();
}

std::string ToRoundedString(double val) {
    if (std::isnan(val)) {
        return "NaN";
    }
    if (std::isinf(val)) {
        return val > 0 ? "Infinity" : "-Infinity";
    }
    // + 0.0 turns a rounded -0 into 0.
    return fmt::format("{:.0f}", std::round(val) + 0.0);
}

std::int32_t Round(double val) {
    if (std::isnan(val)) {
        return 0;
    }
    double floor = std::floor(val);
    double fraction = val - floor;
    double rounded = floor;
    // On an exact half, an odd floor moves up to the even neighbour: -2.5 has floor -3 and gives
    // -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
        rounded = floor + 1.0;
    }
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Limits are applied before the cast, since converting an out-of-range double is undefined.
    // Infinities also end up here.
    if (rounded <= low) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded >= high) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

TextChunks SplitByLength(std::optional<std::string> str, std::int32_t chunkSize) {
    return TextChunks(std::move(str), chunkSize, "chunkSize", "Chunk size has to be positive.");
}

}  // namespace TovinExtensions
}  // namespace Tarn::Shared
