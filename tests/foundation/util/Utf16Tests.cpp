/*
 * Runs UTF-8 byte strings through the UTF-16 counting and cutting helpers, and a few types through
 * the short-name helper. Only the first test holds hand-written counts; the limit and truncation
 * tests use Utf16Length as their measure, so look at a failure there first.
 */
#include "foundation/util/Utf16.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/util/TypeName.h"

namespace {

using Tarn::Shared::Utf16Length;
using Tarn::Shared::Utf16Truncate;

TEST(Utf16Length, CountsUtf16CodeUnits) {
    struct Case {
        const char* Name;
        std::string Text;
        std::size_t Units;
    };
    // A byte that belongs to no well-formed sequence counts as one unit, so the encoded
    // surrogate's three bytes give 3. The mixed row is 1 + 2 + 1 = 4.
    const Case cases[] = {
        {"empty", "", 0},
        {"ascii", "Level", 5},
        {"two-byte", "\xC3\xA9t\xC3\xA9", 3},            // été
        {"three-byte", "\xE2\x82\xAC", 1},               // €
        {"four-byte is a pair", "\xF0\x9F\x98\x80", 2},  // U+1F600
        {"mixed", "a\xF0\x9F\x98\x80\xE2\x82\xAC", 4},
        {"lone continuation byte", "\x80", 1},
        {"truncated sequence", "\xE2\x82", 2},
        {"overlong form", "\xC0\xAF", 2},
        {"encoded surrogate", "\xED\xA0\x80", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16Length(c.Text), c.Units) << c.Name;
    }
}

TEST(Utf16LongerThan, AgreesWithTheCountAtEveryLimit) {
    const std::string texts[] = {"",
                                 "Level",
                                 "\xC3\xA9t\xC3\xA9",
                                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
                                 "a\xE2\x82\xAC\xF0\x9F\x98\x80",
                                 "\x80\xE2\x82"};
    for (const auto& text : texts) {
        // None of these texts has more units than bytes, so the loop passes the point where the
        // answer turns: two emoji are 8 bytes and 4 units, true for limits 0 to 3 and false for 4
        // to 9.
        for (std::size_t limit = 0; limit <= text.size() + 1; ++limit) {
            EXPECT_EQ(Tarn::Shared::Utf16LongerThan(text, limit), Utf16Length(text) > limit)
                << text << " " << limit;
        }
    }
}

TEST(Utf16Truncate, CutsOnCodePointBoundariesWithinTheLimit) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    struct Case {
        const char* Name;
        std::string Text;
        std::size_t Max;
        std::string Expected;
    };
    // The split literals matter: a hex escape takes every hex digit after it, so a "b" or "a"
    // written straight on would become part of the escape.
    const Case cases[] = {
        {"shorter", "abc", 5, "abc"},
        {"exact", "abc", 3, "abc"},
        {"cut", "abcdef", 4, "abcd"},
        {"zero", "abc", 0, ""},
        {"two-byte kept whole",
         "a\xC3\xA9"
         "b",
         2, "a\xC3\xA9"},
        {"pair fits", "a" + emoji, 3, "a" + emoji},
        {"pair would stand across the limit", "a" + emoji, 2, "a"},
        {"malformed byte counts one",
         "\xFF"
         "abc",
         2,
         "\xFF"
         "a"},
    };
    for (const auto& c : cases) {
        std::string_view result = Utf16Truncate(c.Text, c.Max);
        EXPECT_EQ(result, c.Expected) << c.Name;
        EXPECT_LE(Utf16Length(result), c.Max) << c.Name;
    }
}

namespace Outer {
struct Inner {};
// Box is given a qualified argument, so cutting after the last "::" of the whole name would leave
// a piece of Inner.
template <class T>
struct Box {};
}  // namespace Outer

TEST(ShortTypeName, DropsNamespacesAndTemplateArguments) {
    EXPECT_EQ(Tarn::Shared::ShortTypeName<Outer::Inner>(), "Inner");
    EXPECT_EQ(Tarn::Shared::ShortTypeName<Outer::Box<Outer::Inner>>(), "Box");
    // std::string is an alias of a basic_string instance, yet the short name must be the alias's.
    EXPECT_EQ(Tarn::Shared::ShortTypeName<std::string>(), "string");
    EXPECT_EQ(Tarn::Shared::ShortTypeName<int>(), "int");
}

}  // namespace
