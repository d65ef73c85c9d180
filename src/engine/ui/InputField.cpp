/*
 * Edits one line of UTF-8 text. Setters, typing, Backspace and a new limit all go through Change,
 * which filters, cuts and stores the text and raises OnValueChanged only for a real difference.
 * Typing and Backspace need the focus that Focus grants and EndEdit takes away.
 */
#include "engine/ui/InputField.h"

namespace Engine::UI {
namespace {

// UTF-8 continuation bytes look like 10xxxxxx; counting the other bytes counts code points.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

std::size_t CodePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += IsContinuation(c) ? 0 : 1;
    return n;
}

// The first `limit` code points of s.
std::string CutTo(const std::string& s, std::size_t limit) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            // Cuts before the first byte past the limit, so no character is split: "aéb" with
            // limit 2 keeps 3 bytes, "aé".
            if (count == limit)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

// Drops control characters (line breaks, tabs): the field holds one line.
std::string Printable(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        // Bytes from 0x80 up pass, which keeps multi-byte characters whole.
        if (c >= 0x20 && c != 0x7F)
            out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

void InputField::Change(std::string text, bool notify) {
    // Filtered first, so dropped characters do not use up the limit.
    text = Printable(text);
    if (_limit > 0 && CodePoints(text) > static_cast<std::size_t>(_limit))
        text = CutTo(text, static_cast<std::size_t>(_limit));
    if (text == _text)
        return;
    _text = std::move(text);
    if (notify)
        OnValueChanged.Invoke(_text);
}

void InputField::SetText(std::string text) {
    Change(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Change(std::move(text), false);
}

void InputField::SetCharacterLimit(int limit) {
    _limit = limit < 0 ? 0 : limit;
    // Trims existing text at once when the limit shrinks.
    Change(_text, true);
}

void InputField::SetInteractable(bool on) {
    _interactable = on;
    if (!on)
        EndEdit();
}

void InputField::Focus() {
    if (IsInteractable() && ActiveInHierarchy())
        _focused = true;
}

void InputField::EndEdit() {
    if (!_focused)
        return;
    // Cleared before the event, so a handler that calls EndEdit again does nothing.
    _focused = false;
    OnEndEdit.Invoke(_text);
}

void InputField::Type(const std::string& utf8) {
    if (_focused)
        Change(_text + utf8, true);
}

void InputField::Backspace() {
    if (!_focused || _text.empty())
        return;
    std::size_t end = _text.size();
    std::size_t i = end;
    // Steps back to the last character's lead byte, so "é" goes as a unit.
    while (i > 0) {
        --i;
        if (!IsContinuation(static_cast<unsigned char>(_text[i])))
            break;
    }
    Change(_text.substr(0, i), true);
}

}  // namespace Engine::UI
