/*
 * Checks the arguments when iteration starts and finds where each piece ends.
 */
#include "foundation/util/TextChunks.h"

#include "foundation/errors/Exceptions.h"
#include "foundation/util/Utf16.h"

namespace Tarn::Shared {

TextChunks::Iterator TextChunks::begin() const {
    if (!_text) {
        throw ArgumentNullException("str");
    }
    if (_chunkSize <= 0) {
        throw ArgumentException(_sizeMessage, _sizeName);
    }
    return Iterator(&*_text, 0, static_cast<std::size_t>(_chunkSize));
}

// Iterators compare by position alone, so the size of 0 here does no harm, and an empty text has
// begin equal to end.
TextChunks::Iterator TextChunks::end() const {
    return _text ? Iterator(&*_text, _text->size(), 0) : Iterator();
}

std::size_t TextChunks::PieceEnd(const std::string& text, std::size_t pos, std::size_t units) {
    if (pos >= text.size()) {
        return pos;
    }
    std::string_view rest = std::string_view(text).substr(pos);
    std::size_t bytes = Utf16Truncate(rest, units).size();
    // An empty piece would leave the iterator at the same position forever, so one whole code
    // point is taken.
    if (bytes == 0) {
        // Not even one code point fits (a pair of units with a size of 1).
        bytes = Utf8SequenceBytes(rest, 0);
    }
    return pos + bytes;
}

}  // namespace Tarn::Shared
