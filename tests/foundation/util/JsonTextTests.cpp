/*
 * Holds JsonString to the exact output of the nlohmann writer. Hand-written cases state the
 * expected text for each sort of input, and the exhaustive test compares the two writers over a
 * large set of short texts, where UTF-8 errors are easiest to enumerate. The last test covers
 * AppendJsonString, which must extend a buffer without disturbing what it already holds.
 */
#include "foundation/util/JsonText.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

using Tarn::Shared::AppendJsonString;
using Tarn::Shared::JsonString;

// What the general JSON writer gives for a text: the form JsonString must keep.
std::string GeneralWriter(const std::string& text) {
    // Here -1 asks for compact output, false keeps non-ASCII text unescaped, and the replace
    // handler turns invalid UTF-8 into U+FFFD. The default handler would throw on such input
    // instead.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonString, EscapesQuotesBackslashesAndControlCharactersOnly) {
    struct Case {
        const char* Name;
        std::string Text;
        std::string Json;
    };
    // The NUL case gives its length because a plain literal would end at the NUL. Invalid input
    // becomes EF BF BD, the UTF-8 form of U+FFFD, and a truncated sequence counts once: E2 82
    // gives one replacement, not two.
    const Case cases[] = {
        {"empty", "", R"("")"},
        {"plain", "LevelEnded", R"("LevelEnded")"},
        {"quotes", "say \"hi\"", R"("say \"hi\"")"},
        {"backslashes", R"(C:\cars\)", R"("C:\\cars\\")"},
        {"named escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"NUL", std::string("a\0b", 3), R"("a\u0000b")"},
        {"other control characters", "\x01\x1B\x1F", R"("\u0001\u001b\u001f")"},
        {"DEL is not escaped", "\x7F", "\"\x7F\""},
        {"slash is not escaped", "a/b", R"("a/b")"},
        {"UTF-8 kept as it is", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "\"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"escape next to UTF-8", "\xC3\xA9\"\n\xE2\x82\xAC", "\"\xC3\xA9\\\"\\n\xE2\x82\xAC\""},
        {"lone continuation byte", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"invalid byte", "a\xFF", "\"a\xEF\xBF\xBD\""},
        {"truncated sequence at the end", "\xE2\x82", "\"\xEF\xBF\xBD\""},
        {"invalid byte after an escape", "\"\xFF", "\"\\\"\xEF\xBF\xBD\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonString(c.Text), c.Json) << c.Name;
        EXPECT_EQ(JsonString(c.Text), GeneralWriter(c.Text)) << c.Name;
    }
}

// Byte for byte the general writer's text, for every one- and two-byte
// text and for three- and four-byte texts made of the bytes where UTF-8
// forms begin, end or break.
TEST(JsonString, MatchesTheGeneralWriterOnEveryShortText) {
    // The counters are int because an unsigned char could never reach 256 and the loop would not
    // end. An assertion stops the test at the first mismatch, which avoids thousands of repeated
    // failures.
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        ASSERT_EQ(JsonString(one), GeneralWriter(one)) << "byte " << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two = one + static_cast<char>(b);
            ASSERT_EQ(JsonString(two), GeneralWriter(two)) << "bytes " << a << " " << b;
        }
    }
    // The values around 80 to BF matter because some lead bytes narrow the second byte: E0 needs
    // A0 or more, ED at most 9F, F0 90 or more and F4 at most 8F. With 23 values there are 12167
    // three-byte and 279841 four-byte texts, which keeps the run feasible.
    const unsigned char edges[] = {0x00, 0x0A, 0x22, 0x41, 0x5C, 0x7F, 0x80, 0x8F,
                                   0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                   0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    for (unsigned char a : edges) {
        for (unsigned char b : edges) {
            for (unsigned char c : edges) {
                const std::string three{static_cast<char>(a), static_cast<char>(b),
                                        static_cast<char>(c)};
                ASSERT_EQ(JsonString(three), GeneralWriter(three));
                for (unsigned char d : edges) {
                    const std::string four = three + static_cast<char>(d);
                    ASSERT_EQ(JsonString(four), GeneralWriter(four));
                }
            }
        }
    }
}

TEST(JsonString, AppendsAfterWhatIsThere) {
    std::string out = "{";
    AppendJsonString(out, "K\"");
    out += ':';
    // The invalid text takes the general writer's path; what came before stays.
    AppendJsonString(out, "v\xFF");
    // The key's quote is escaped, the colon is added raw, and the bad byte becomes U+FFFD inside
    // the second string.
    EXPECT_EQ(out, "{\"K\\\"\":\"v\xEF\xBF\xBD\"");
}

}  // namespace
