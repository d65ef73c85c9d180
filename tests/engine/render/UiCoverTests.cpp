/*
 * Checks how LastCoveringItem picks the item that hides every pixel of a window. The first test
 * hands over one item at a time from a table and asks only whether an index comes back; the second
 * hands over lists and checks which index it is. The items start as plain quads, opaque black
 * unless a case gives another tint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/UiCover.h"

using namespace Engine;
using UI::UiDrawItem;

namespace {

constexpr int W = 800, H = 600;

UiDrawItem Quad(float left, float top, float right, float bottom, Color tint = {0, 0, 0, 1}) {
    UiDrawItem item;
    // The corners run clockwise from the top left; the turned case below relies on index 1 being
    // the top right and 2 the bottom right.
    item.Corners = {Vector2{left, top}, Vector2{right, top}, Vector2{right, bottom},
                    Vector2{left, bottom}};
    item.Bounds = {left, top, right - left, bottom - top};
    item.Tint = tint;
    return item;
}

struct CoverCase {
    const char* What;
    UiDrawItem Item;
    bool Covers;
};

// Takes the item by value, so a case changes its own copy and the others keep theirs.
UiDrawItem With(UiDrawItem item, void (*change)(UiDrawItem&)) {
    change(item);
    return item;
}

TEST(UiCoverTest, OnlyAPlainOpaqueUprightQuadOverEveryPixelCovers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<CoverCase> cases = {
        {"exactly the window", Quad(0, 0, W, H), true},
        {"past every edge", Quad(-10, -10, W + 10, H + 10), true},
        {"one pixel short on the right", Quad(0, 0, W - 1, H), false},
        {"one pixel short at the top", Quad(0, 1, W, H), false},
        {"nearly opaque", Quad(0, 0, W, H, {0, 0, 0, 0.99f}), false},
        {"opacity not a number", Quad(0, 0, W, H, {0, 0, 0, nan}), false},
        {"a sprite (rounded corners)",
         With(Quad(0, 0, W, H), [](UiDrawItem& i) { i.Sprite = "Rounded:24"; }), false},
        {"cut by its fill amount",
         With(Quad(0, 0, W, H),
              [](UiDrawItem& i) {
                  i.Type = UI::ImageType::Filled;
                  i.FillAmount = 0.5f;
              }),
         false},
        {"filled all the way",
         With(Quad(0, 0, W, H),
              [](UiDrawItem& i) {
                  // The type alone does not rule an item out: with an amount of 1 nothing is cut
                  // away.
                  i.Type = UI::ImageType::Filled;
                  i.FillAmount = 1;
              }),
         true},
        {"text", With(Quad(0, 0, W, H), [](UiDrawItem& i) { i.What = UiDrawItem::Kind::TextRun; }),
         false},
        {"an outline",
         With(Quad(0, 0, W, H), [](UiDrawItem& i) { i.What = UiDrawItem::Kind::Outline; }), false},
        {"turned, though it reaches past the corners",
         With(Quad(-400, -400, W + 400, H + 400),
              [](UiDrawItem& i) {
                  // The top right goes from (1200, -400) to (1200, -450) and the bottom right from
                  // (1200, 1000) to (1250, 1000): the window still lies inside, but two sides now
                  // slant.
                  i.Corners[1].y -= 50;
                  i.Corners[2].x += 50;
              }),
         false},
    };
    for (const auto& c : cases) {
        auto found = LastCoveringItem({c.Item}, W, H);
        EXPECT_EQ(found.has_value(), c.Covers) << c.What;
    }
}

TEST(UiCoverTest, TheTopmostCoverIsFound) {
    const UiDrawItem cover = Quad(0, 0, W, H);
    const UiDrawItem badge = Quad(10, 10, 50, 50);
    EXPECT_FALSE(LastCoveringItem({}, W, H).has_value());
    EXPECT_FALSE(LastCoveringItem({badge, badge}, W, H).has_value());
    EXPECT_EQ(LastCoveringItem({badge, cover, badge}, W, H), 1u);
    // Covers sit at 0 and 2; the later one is drawn on top, so its index wins.
    EXPECT_EQ(LastCoveringItem({cover, badge, cover, badge}, W, H), 2u);
    // At 801 pixels wide the last column lies beyond the quad's right edge at 800.
    EXPECT_FALSE(LastCoveringItem({cover}, W + 1, H).has_value()) << "a larger window";
}

}  // namespace
