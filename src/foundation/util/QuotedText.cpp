/*
 * Makes text fit to show on one line by escaping it byte by byte. The three public functions share
 * one escaping loop and differ in whether they add quotes, and so whether the backslash and single
 * quote need escaping too.
 */
#include "foundation/util/QuotedText.h"

#include <cstdio>

namespace Tarn::Shared {

namespace {

// Takes an unsigned byte so that UTF-8 bytes from 0x80 up do not compare as negative and count as
// control characters.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Appends `text` with control characters escaped, and also the backslash
// and the single quote when `quoting`.
void AppendEscaped(std::string& out, std::string_view text, bool quoting) {
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // Without quotes around the text these two characters are ordinary, so they bypass the
        // switch below.
        if (!quoting && (ch == '\\' || ch == '\'')) {
            out += ch;
            continue;
        }
        switch (ch) {
            case '\0':
                out += "\\0";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            default:
                if (IsControl(c)) {
                    // Room for the backslash, the x, two digits and the terminating NUL.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "'";
    AppendEscaped(out, text, true);
    return out + "'";
}

std::string Printable(std::string_view text) {
    std::string out;
    AppendEscaped(out, text, false);
    return out;
}

std::string QuotedIfNeeded(std::string_view text) {
    // Starts false for an empty text, which therefore shows as ''.
    bool plain = !text.empty();
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        plain = plain && !IsControl(c) && ch != ' ' && ch != '\'' && ch != '"' && ch != '\\';
    }
    return plain ? std::string(text) : Quoted(text);
}

}  // namespace Tarn::Shared
