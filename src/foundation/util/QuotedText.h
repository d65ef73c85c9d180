#pragma once

#include <string>
#include <string_view>

namespace Tarn::Shared {

// Names from outside (file names, template names, option values) shown in
// error texts. Control characters, a NUL among them, would cut or garble the
// line, so they are written as escapes: \0, \t, \n, \r, \xNN.

// 'text' in single quotes, with control characters, the backslash and the
// quote escaped.
std::string Quoted(std::string_view text);

// The text as it is when it reads as one plain word (no blank, quote,
// backslash or control character, not empty); otherwise Quoted(text).
std::string QuotedIfNeeded(std::string_view text);

// The text with its control characters escaped and nothing else changed:
// a message made of several parts prints as one whole line.
std::string Printable(std::string_view text);

}  // namespace Tarn::Shared
