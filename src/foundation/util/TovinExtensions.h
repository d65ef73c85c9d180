#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/time/DateTime.h"
#include "foundation/util/TextChunks.h"
#include "foundation/util/ValueTraits.h"
#include "foundation/util/WithIndexView.h"

// Time conversions, rounding, text chunking, pairing items with their index
// and the null-or-default test. Callable as TovinExtensions::Round(x) or, in
// Tarn::Shared, Round(x). Text lengths count UTF-16 code units (Utf16.h).
namespace Tarn::Shared {
inline namespace TovinExtensions {

// Whole milliseconds from the Unix epoch to the instant. A UTC time is taken
// as it is; a local or unmarked time is read in the current clock's local
// time zone first. Times before 1970 round down.
std::int64_t ToEpochMilliseconds(const DateTime& dateTime);

// The value with no decimal places, a half rounding away from zero, in the
// fixed culture of the game: "-" sign, no group separators; "0" rather than
// "-0"; "NaN", "Infinity" and "-Infinity" for those values.
std::string ToRoundedString(double val);

// The nearest whole number, a value exactly halfway going to the even
// neighbour (2.5 -> 2, 3.5 -> 4). Values outside the 32-bit range saturate;
// NaN gives 0.
std::int32_t Round(double val);

inline std::chrono::milliseconds ToTimeSpanMilliseconds(std::int32_t milliSeconds) {
    return std::chrono::milliseconds(milliSeconds);
}

// True for a null or empty text.
inline bool IsNullOrEmpty(std::string_view value) {
    return value.empty();
}
inline bool IsNullOrEmpty(const std::string& value) {
    return value.empty();
}
inline bool IsNullOrEmpty(const char* value) {
    return value == nullptr || *value == '\0';
}
inline bool IsNullOrEmpty(const std::optional<std::string>& value) {
    return !value || value->empty();
}

// The lazy sequence of (item, index) pairs; index counts from 0 in order.
template <class Range>
WithIndexView<Range> WithIndex(Range&& self) {
    return WithIndexView<Range>(std::forward<Range>(self));
}

// The lazy sequence of pieces of str, each chunkSize UTF-16 units long (the
// last one shorter), never cut inside a code point (see TextChunks). An
// empty text gives no piece. When the first piece is requested, a null str
// raises ArgumentNullException ("str") and a chunkSize of zero or less
// raises ArgumentException ("Chunk size has to be positive.", "chunkSize").
TextChunks SplitByLength(std::optional<std::string> str, std::int32_t chunkSize);

// True when value is null or the default of its type (ValueTraits): null,
// 0, false, a record equal to T{}. An empty text is not default.
template <class T>
bool IsNullOrDefault(const T& value) {
    return ValueTraits<T>::IsNullOrDefault(value);
}
inline bool IsNullOrDefault(const char* value) {
    return value == nullptr;
}

template <class T>
bool IsDefault(const T& value) {
    return IsNullOrDefault(value);
}

}  // namespace TovinExtensions
}  // namespace Tarn::Shared
