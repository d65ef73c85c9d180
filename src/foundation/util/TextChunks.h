#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace Tarn::Shared {

// The lazy sequence of pieces of a text that SplitByLength and SplitInParts
// hand out. Pieces are measured in UTF-16 code units: each is the longest
// run of at most chunkSize units from where the previous one ended, and no
// piece is cut inside a code point. A code point above U+FFFF that would stand
// across a boundary goes whole into the next piece (that piece starts one
// unit earlier than a plain grid would place it); with a chunk size of 1 such
// a code point is a piece of 2 units on its own.
//
// The arguments are checked when the first piece is requested (begin()), not
// when the sequence is made; each begin() starts again at the first piece.
// The sequence owns a copy of the text; iterators live as long as it does.
class TextChunks {
public:
    class Iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using reference = std::string;
        using pointer = void;

        Iterator() = default;

        std::string operator*() const { return _text->substr(_pos, _end - _pos); }
        Iterator& operator++() {
            _pos = _end;
            _end = PieceEnd(*_text, _pos, _units);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._pos == b._pos; }

    private:
        friend class TextChunks;
        Iterator(const std::string* text, std::size_t pos, std::size_t units)
            : _text(text), _pos(pos), _end(pos), _units(units) {
            if (_text != nullptr) {
                _end = PieceEnd(*_text, _pos, _units);
            }
        }

        const std::string* _text = nullptr;
        std::size_t _pos = 0;
        std::size_t _end = 0;
        std::size_t _units = 0;
    };

    // sizeName and sizeMessage name the size argument in the error raised for
    // a size of zero or less.
    TextChunks(std::optional<std::string> text, int chunkSize, const char* sizeName,
               const char* sizeMessage)
        : _text(std::move(text)),
          _chunkSize(chunkSize),
          _sizeName(sizeName),
          _sizeMessage(sizeMessage) {}

    // Raises ArgumentNullException ("str") for a null text and
    // ArgumentException for a size of zero or less.
    Iterator begin() const;
    Iterator end() const;

private:
    // Byte offset where the piece starting at byte pos ends.
    static std::size_t PieceEnd(const std::string& text, std::size_t pos, std::size_t units);

    std::optional<std::string> _text;
    int _chunkSize;
    const char* _sizeName;
    const char* _sizeMessage;
};

}  // namespace Tarn::Shared
