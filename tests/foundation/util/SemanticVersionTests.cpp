/*
 * Checks the text form and the ordering of three-part versions, including that fields left unset
 * count as zero.
 */
#include "foundation/util/SemanticVersion.h"

#include <gtest/gtest.h>

namespace {

using Tarn::Shared::SemanticVersion;

TEST(SemanticVersion, TextForm) {
    EXPECT_EQ((SemanticVersion{1, 4, 12}).ToString(), "1.4.12");
    EXPECT_EQ(SemanticVersion::Zero.ToString(), "0.0.0");
    EXPECT_EQ(SemanticVersion::Zero, (SemanticVersion{0, 0, 0}));
    SemanticVersion version;
    version.Minor = 3;
    EXPECT_EQ(version.ToString(), "0.3.0");
}

TEST(SemanticVersion, IsLowerThanFollowsPrecedenceOrder) {
    struct Case {
        SemanticVersion A;
        SemanticVersion B;
        bool Lower;
    };
    // The first part that differs decides: 1.2.9 is lower than 1.3.0 because 2 is below 3,
    // whatever the last part says. Equal versions are not lower than each other, so the order is
    // strict.
    const Case cases[] = {
        {{2, 0, 0}, {1, 5, 0}, false},  // a component-wise test would say true
        {{1, 5, 0}, {2, 0, 0}, true},  {{1, 2, 9}, {1, 3, 0}, true},  {{1, 3, 0}, {1, 2, 9}, false},
        {{1, 2, 3}, {1, 2, 4}, true},  {{1, 2, 4}, {1, 2, 3}, false}, {{1, 2, 3}, {1, 2, 3}, false},
        {{0, 0, 0}, {0, 0, 1}, true},  {{0, 9, 9}, {1, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.A.IsLowerThan(c.B), c.Lower) << c.A.ToString() << " vs " << c.B.ToString();
    }
}

}  // namespace
