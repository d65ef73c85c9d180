/*
 * Checks SplitInParts, which returns a lazy sequence of text pieces. Building the sequence accepts
 * bad arguments without complaint; the error appears when someone starts to enumerate. The tests
 * therefore create each sequence outside the try block and walk it inside.
 */
#include "foundation/util/KorinExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors/Exceptions.h"

namespace {

namespace Korin = Tarn::Shared::KorinExtensions;

std::vector<std::string> Collect(const Tarn::Shared::TextChunks& pieces) {
    return std::vector<std::string>(pieces.begin(), pieces.end());
}

TEST(SplitInParts, SamePiecesAsSplitByLength) {
    auto pieces = Korin::SplitInParts("abc", 2);
    EXPECT_EQ(Collect(pieces), (std::vector<std::string>{"ab", "c"}));
    // A second walk over the same sequence must start from the beginning again.
    EXPECT_EQ(Collect(pieces), (std::vector<std::string>{"ab", "c"}));
    EXPECT_TRUE(Collect(Korin::SplitInParts("", 3)).empty());
    // 250 characters by 100 make pieces of 100, 100 and 50.
    EXPECT_EQ(Collect(Korin::SplitInParts(std::string(250, 'x'), 100)).size(), 3u);
}

TEST(SplitInParts, ArgumentErrorsAreRaisedOnlyWhenEnumerated) {
    struct Case {
        const char* Name;
        std::optional<std::string> Text;
        int Length;
        const char* Param;
        const char* Message;
    };
    const Case cases[] = {
        {"zero length", "abc", 0, "partLength", "Part length has to be positive."},
        {"negative length", "abc", -1, "partLength", "Part length has to be positive."},
        {"null text", std::nullopt, 2, "str", "Value cannot be null."},
        // The text is checked first.
        {"null text and zero length", std::nullopt, 0, "str", "Value cannot be null."},
    };
    for (const auto& c : cases) {
        auto pieces = Korin::SplitInParts(c.Text, c.Length);  // must not raise
        // The second attempt shows that a failed enumeration leaves the sequence as it was: it
        // raises the same error again and does not appear empty.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                for ([[maybe_unused]] const auto& piece : pieces) {
                }
                ADD_FAILURE() << c.Name << ": no error";
            } catch (const Tarn::Shared::ArgumentException& e) {
                // The parameter name and the bare message are compared separately, so a change in
                // how the full message joins them does not matter here.
                EXPECT_EQ(e.ParamName(), c.Param) << c.Name;
                EXPECT_EQ(e.BareMessage(), c.Message) << c.Name;
            }
        }
    }
    // Asking for begin() is enough to raise the error, and a null text gives the more specific
    // exception type.
    EXPECT_THROW(Korin::SplitInParts(std::nullopt, 1).begin(), Tarn::Shared::ArgumentNullException);
}

}  // namespace
