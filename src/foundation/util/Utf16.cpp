/*
 * Measures and cuts UTF-8 text in UTF-16 code units without converting it. Utf8SequenceBytes
 * decides how many bytes belong together at a position, and both Utf16Length and Utf16Truncate
 * step through the text with it, so they agree on malformed input too.
 */
#include "foundation/util/Utf16.h"

namespace Tarn::Shared {
namespace {

bool InRange(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

}  // namespace

std::size_t Utf8SequenceBytes(std::string_view text, std::size_t pos) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    std::size_t left = text.size() - pos;
    unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    // Well-formed sequences (no overlong forms, no encoded surrogates, nothing
    // above U+10FFFF); anything else is one malformed byte.
    if (InRange(lead, 0xC2, 0xDF)) {
        return left >= 2 && InRange(at(1), 0x80, 0xBF) ? 2 : 1;
    }
    if (InRange(lead, 0xE0, 0xEF)) {
        // After 0xE0 a second byte below 0xA0 would encode less than U+0800, an overlong form;
        // after 0xED one above 0x9F would give a surrogate, U+D800 or higher.
        unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && InRange(at(1), low, high) && InRange(at(2), 0x80, 0xBF) ? 3 : 1;
    }
    if (InRange(lead, 0xF0, 0xF4)) {
        // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last one there is.
        unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && InRange(at(1), low, high) && InRange(at(2), 0x80, 0xBF) &&
                       InRange(at(3), 0x80, 0xBF)
                   ? 4
                   : 1;
    }
    // Stray continuation bytes and impossible leads end here. The result is never 0, which the
    // loops below need in order to move forward.
    return 1;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t bytes = Utf8SequenceBytes(text, pos);
        units += Utf16UnitsOfSequence(bytes);
        pos += bytes;
    }
    return units;
}

std::string_view Utf16Truncate(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t bytes = Utf8SequenceBytes(text, pos);
        std::size_t next = units + Utf16UnitsOfSequence(bytes);
        // The test comes before pos moves. With a limit of 2, "a" followed by a four-byte
        // character stops at 1 + 2 = 3 and returns just "a".
        if (next > maxUnits) {
            break;
        }
        units = next;
        pos += bytes;
    }
    return text.substr(0, pos);
}

}  // namespace Tarn::Shared
