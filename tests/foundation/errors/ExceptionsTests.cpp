/*
 * Checks the texts the exception types carry, with and without a parameter name, and which base
 * types can catch them.
 */
#include "foundation/errors/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Tarn::Shared;

TEST(Exceptions, CarryTheirMessagesAndParameterNames) {
    struct Case {
        const char* Name;
        // Held as a string copy, because the pointer from what() dies with the temporary exception
        // at the end of its initializer.
        std::string What;
        std::string Expected;
    };
    // A parameter name is added in brackets after the message, an empty one adds nothing, and an
    // actual value goes between the two.
    const Case cases[] = {
        {"general", Exception("broken").what(), "broken"},
        {"invalid operation", InvalidOperationException("not now").what(), "not now"},
        {"not supported", NotSupportedException().what(), "Specified method is not supported."},
        {"invalid cast", InvalidCastException().what(), "Specified cast is not valid."},
        {"argument", ArgumentException("Part length has to be positive.", "partLength").what(),
         "Part length has to be positive. (Parameter 'partLength')"},
        {"argument without parameter", ArgumentException("Bad.", "").what(), "Bad."},
        {"argument null", ArgumentNullException("str").what(),
         "Value cannot be null. (Parameter 'str')"},
        {"argument out of range", ArgumentOutOfRangeException("level", "4").what(),
         "Specified argument was out of the range of valid values. Actual value was 4. "
         "(Parameter 'level')"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.What, c.Expected) << c.Name;
    }

    ArgumentOutOfRangeException range("level", "4");
    EXPECT_EQ(range.ParamName(), "level");
    EXPECT_EQ(range.ActualValue(), "4");
    ArgumentNullException null("str");
    // BareMessage leaves out the parameter suffix, while Message is the full text that what()
    // returns.
    EXPECT_EQ(null.BareMessage(), "Value cannot be null.");
    EXPECT_EQ(null.Message(), null.what());
}

// EXPECT_THROW also accepts types derived from the one named, so each line proves one link, down
// to std::runtime_error, which lets handlers for standard exceptions catch these too.
TEST(Exceptions, FormOneHierarchy) {
    EXPECT_THROW(throw ArgumentNullException("x"), ArgumentException);
    EXPECT_THROW(throw ArgumentOutOfRangeException("x", "1"), ArgumentException);
    EXPECT_THROW(throw ArgumentException("m", "x"), Exception);
    EXPECT_THROW(throw NotSupportedException(), Exception);
    EXPECT_THROW(throw InvalidCastException(), Exception);
    EXPECT_THROW(throw InvalidOperationException("m"), Exception);
    EXPECT_THROW(throw Exception("m"), std::runtime_error);
}

}  // namespace
