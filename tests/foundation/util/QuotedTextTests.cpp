/*
 * Runs each text through Quoted, QuotedIfNeeded and Printable side by side, so that the
 * differences between the three forms show in one table.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/util/QuotedText.h"

namespace {

using namespace Tarn::Shared;
using namespace std::string_literals;

TEST(QuotedText, EscapesWhatWouldCutOrGarbleALine) {
    struct Case {
        std::string text;
        const char* quoted;
        const char* ifNeeded;
        const char* printable;
    };
    // Quoted adds quotes to each of these texts, while QuotedIfNeeded leaves plain ones bare but
    // quotes an empty text, a space or anything it has to escape. Printable escapes control
    // characters but leaves quotes and backslashes alone, so its output can be ambiguous. The s
    // suffix keeps the NUL inside the string.
    const Case cases[] = {
        {"level-05", "'level-05'", "level-05", "level-05"},
        {"", "''", "''", ""},
        {"two words", "'two words'", "'two words'", "two words"},
        {"a\0b"s, "'a\\0b'", "'a\\0b'", "a\\0b"},
        {"line\nbreak\ttab\rcr", "'line\\nbreak\\ttab\\rcr'", "'line\\nbreak\\ttab\\rcr'",
         "line\\nbreak\\ttab\\rcr"},
        {"bell\x07 del\x7f", "'bell\\x07 del\\x7f'", "'bell\\x07 del\\x7f'", "bell\\x07 del\\x7f"},
        {"it's a\\b", "'it\\'s a\\\\b'", "'it\\'s a\\\\b'", "it's a\\b"},
        {"caf\xc3\xa9", "'caf\xc3\xa9'", "caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Quoted(c.text), c.quoted);
        EXPECT_EQ(QuotedIfNeeded(c.text), c.ifNeeded);
        EXPECT_EQ(Printable(c.text), c.printable);
        // Nothing in the result can end a C string early.
        EXPECT_EQ(Quoted(c.text).find('\0'), std::string::npos);
    }
}

}  // namespace
