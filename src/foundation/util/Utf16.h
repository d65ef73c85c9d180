#pragma once

#include <cstddef>
#include <string_view>

namespace Tarn::Shared {

// Texts are UTF-8 in memory, but their lengths and positions count UTF-16
// code units: a code point above U+FFFF (four UTF-8 bytes) counts 2, every
// other code point 1. A byte that does not start a well-formed UTF-8 sequence
// counts 1 on its own (as the replacement character it would be read as).

// Bytes taken by the sequence that starts at text[pos] (1 to 4; 1 for a
// malformed byte). pos must be below text.size().
std::size_t Utf8SequenceBytes(std::string_view text, std::size_t pos);

// UTF-16 code units of the sequence of `bytes` bytes (2 only for 4 bytes).
constexpr std::size_t Utf16UnitsOfSequence(std::size_t bytes) {
    return bytes == 4 ? 2 : 1;
}

// The length of text in UTF-16 code units.
std::size_t Utf16Length(std::string_view text);

// Whether text is longer than maxUnits UTF-16 code units. A text never has
// more units than bytes, so a text of at most maxUnits bytes is answered
// without counting.
inline bool Utf16LongerThan(std::string_view text, std::size_t maxUnits) {
    return text.size() > maxUnits && Utf16Length(text) > maxUnits;
}

// The longest prefix of text that is at most maxUnits UTF-16 code units long
// and ends on a code point boundary. A code point that needs two units and
// would stand across the limit is left out whole, so the result may be one
// unit shorter than maxUnits; it is never cut into invalid UTF-8.
std::string_view Utf16Truncate(std::string_view text, std::size_t maxUnits);

}  // namespace Tarn::Shared
