/*
 * Checks painted ground lines through the model matrices of the draw items each call adds to a
 * fresh list, so nothing has to be rendered. Two helpers recover a line's centre and length from
 * its matrix, and the tests compare these with positions worked out by hand. Items are picked by
 * index, so the order in which a row's lines are added is pinned too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/ParkingLotMarkings.h"

using namespace Engine;

namespace {

Vector3 Centre(const DrawItem& item) {
    return {item.Model.At(0, 3), item.Model.At(1, 3), item.Model.At(2, 3)};
}
// Length of the plane along its own Z (the line's length).
float Length(const DrawItem& item) {
    // MultiplyVector leaves the translation out, so a unit Z vector comes back as long as the
    // matrix's Z scale.
    return item.Model.MultiplyVector({0, 0, 1}).Magnitude();
}

TEST(ParkingLotMarkingsTest, LineIsAFlatUnlitPlaneBetweenItsEnds) {
    DrawList list;
    // A 3-4-5 triangle on the ground gives length 5. Both ends have y = 5, yet the line is
    // expected at PaintHeight.
    ParkingLotMarkings::AddLine(list, {0, 5, 0}, {3, 5, 4}, 0.2f);
    ASSERT_EQ(list.Size(), 1u);
    const DrawItem& line = list.Items()[0];
    EXPECT_EQ(line.Mesh, MeshId::Plane);
    EXPECT_EQ(line.Material.Style, MaterialStyle::Unlit);
    EXPECT_NEAR(Length(line), 5.0f, 1e-4f);
    Vector3 c = Centre(line);
    EXPECT_NEAR(c.x, 1.5f, 1e-5f);
    EXPECT_NEAR(c.y, ParkingLotMarkings::PaintHeight, 1e-6f);
    EXPECT_NEAR(c.z, 2.0f, 1e-5f);
    // Both ends of the plane's long axis land on the given points.
    Vector3 end = line.Model.MultiplyPoint({0, 0, 0.5f});
    Vector3 other = line.Model.MultiplyPoint({0, 0, -0.5f});
    // Either end of the plane may be the one at (3, 4), as a line has no direction.
    bool matches = (std::fabs(end.x - 3) < 1e-4f && std::fabs(end.z - 4) < 1e-4f) ||
                   (std::fabs(other.x - 3) < 1e-4f && std::fabs(other.z - 4) < 1e-4f);
    EXPECT_TRUE(matches);
}

TEST(ParkingLotMarkingsTest, ZeroLengthLineAddsNothing) {
    DrawList list;
    // The ends differ only in height, so the length on the ground is zero.
    ParkingLotMarkings::AddLine(list, {1, 0, 1}, {1, 3, 1});
    EXPECT_TRUE(list.Empty());
}

TEST(ParkingLotMarkingsTest, BayRowHasASeparatorPerEdgeAndABackLine) {
    DrawList list;
    // Four bays need five separators, plus the back line as item 5.
    ParkingLotMarkings::AddBayRow(list, {0, 0, 0}, 0, 4, 2.5f, 5.0f);
    ASSERT_EQ(list.Size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(Length(list.Items()[static_cast<std::size_t>(i)]), 5.0f, 1e-4f);
        EXPECT_NEAR(Centre(list.Items()[static_cast<std::size_t>(i)]).x, 2.5f * i, 1e-4f);
        EXPECT_NEAR(Centre(list.Items()[static_cast<std::size_t>(i)]).z, -2.5f, 1e-4f);
    }
    EXPECT_NEAR(Centre(list.Items()[5]).z, -5.0f, 1e-4f);
    // 4 bays of 2.5 make 10; the extra line width covers the outer halves of the end separators.
    EXPECT_NEAR(Length(list.Items()[5]), 10.0f + ParkingLotMarkings::LineWidth, 1e-4f);
}

TEST(ParkingLotMarkingsTest, TurnedBayRowTurnsAboutItsCorner) {
    DrawList list;
    ParkingLotMarkings::AddBayRow(list, {10, 0, 0}, 90, 1, 2.0f, 4.0f);
    // Turned a quarter left, the row's -Z (bay depth) points along -X.
    EXPECT_NEAR(Centre(list.Items()[0]).x, 8.0f, 1e-4f);
    EXPECT_NEAR(Centre(list.Items()[0]).z, 0.0f, 1e-4f);
}

TEST(ParkingLotMarkingsTest, EmptyRowAddsNothing) {
    DrawList list;
    ParkingLotMarkings::AddBayRow(list, {0, 0, 0}, 0, 0);
    EXPECT_TRUE(list.Empty());
}

TEST(ParkingLotMarkingsTest, DashedLineSplitsIntoDashes) {
    DrawList list;
    // Dash 2 and gap 2 repeat every 4, so the third dash spans 8 to 10, centred on 9.
    ParkingLotMarkings::AddDashedLine(list, {0, 0, 0}, {10, 0, 0}, 2, 2);
    ASSERT_EQ(list.Size(), 3u);  // 0-2, 4-6, 8-10
    EXPECT_NEAR(Centre(list.Items()[2]).x, 9.0f, 1e-4f);
}

}  // namespace
