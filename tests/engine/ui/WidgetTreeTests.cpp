/*
 * Checks the widget tree without a UI system or a running game: how a layout becomes a rectangle,
 * how the canvas scales to the window, and how activity, destruction and parenting pass through
 * the tree. Rectangles come from the parent's rectangle plus anchors, pivot and size, then from
 * scale and rotation about the pivot. Widgets are owned by the tree, so tests hold plain
 * references to them and use a UiRef where a widget is going to be freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/errors/Exceptions.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Compares within a thousandth, as the values come from float arithmetic. A failure is reported at
// these lines, so callers that loop need a trace to show which case it was.
void ExpectRect(const Engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(RectLayoutTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* Name;
        RectTransform Layout;
        Engine::Rect Expected;
    };
    // Lies away from the origin, so a layout that forgot to add the parent's position would fail.
    const Engine::Rect parent{100, 50, 400, 200};
    // For "centred" the anchor is at (100 + 200, 50 + 100) = (300, 150), and half the size is
    // taken off to give (250, 130). For the bottom-right case the anchor is (500, 250) and the
    // pivot takes off the full 50 both ways. The inset of 10 is removed on both sides, so 400
    // becomes 380.
    const Case cases[] = {
        {"centred", RectTransform::At({0.5f, 0.5f}, {0, 0}, {100, 40}), {250, 130, 100, 40}},
        {"centred, moved",
         RectTransform::At({0.5f, 0.5f}, {10, -20}, {100, 40}),
         {260, 110, 100, 40}},
        {"top-left pivot", RectTransform::TopLeft(5, 6, 20, 30), {105, 56, 20, 30}},
        {"bottom-right anchor, pivot there",
         RectTransform::At({1, 1}, {0, 0}, {50, 50}, {1, 1}),
         {450, 200, 50, 50}},
        {"stretch", RectTransform::Stretch(), {100, 50, 400, 200}},
        {"stretch inset", RectTransform::Stretch(10), {110, 60, 380, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine::Rect r = c.Layout.Layout(parent);
        ExpectRect(r, c.Expected.x, c.Expected.y, c.Expected.width, c.Expected.height);
    }
    // A horizontal stretch with a fixed height (a row of flags).
    RectTransform row;
    row.AnchorMin = {0, 0};
    row.AnchorMax = {1, 0};
    row.Pivot = {0.5f, 0};
    // Across, the anchors span the parent, so the 0 is added to its width of 400. Down, both
    // anchors are at the top, so 313 is the height itself, even though the parent is only 200
    // high.
    row.SizeDelta = {0, 313};
    ExpectRect(row.Layout(parent), 100, 50, 400, 313);
}

TEST(CanvasScaleTest, TheReferenceCanvasFitsAnyWindow) {
    struct Case {
        float W, H, Scale, CanvasW, CanvasH;
    };
    // The scale is the smaller of width / 1920 and height / 1080, and the canvas size is the
    // window divided by it. At 2560 x 1080 the ratios are 1.33 and 1, so the scale stays 1 and the
    // extra width goes to the canvas.
    const Case cases[] = {
        {1920, 1080, 1, 1920, 1080},
        {1280, 720, 2.0f / 3.0f, 1920, 1080},
        {2560, 1080, 1, 2560, 1080},  // wider: the canvas grows sideways
        {1920, 1440, 1, 1920, 1440},  // taller: it grows downwards
    };
    for (const Case& c : cases) {
        auto canvas = Canvas::Create();
        canvas->SetScreenSize({c.W, c.H});
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.Scale) << c.W << "x" << c.H;
        EXPECT_NEAR(canvas->Size().x, c.CanvasW, 1e-2f);
        EXPECT_NEAR(canvas->Size().y, c.CanvasH, 1e-2f);
        auto& corner = canvas->AddChild<Image>("corner");
        // Anchor and pivot are both the bottom-right corner, so with no offset the image's corner
        // meets the canvas corner.
        corner.SetLayout(RectTransform::At({1, 1}, {0, 0}, {100, 100}, {1, 1}));
        // Pinned to the bottom-right corner of the window whatever its size.
        Engine::Rect s = corner.ScreenRect();
        EXPECT_NEAR(s.XMax(), c.W, 1e-2f);
        EXPECT_NEAR(s.YMax(), c.H, 1e-2f);
        EXPECT_NEAR(s.width, 100 * c.Scale, 1e-2f);
    }
    auto canvas = Canvas::Create();
    // A size that is not positive is not taken over; the canvas keeps its default instead of
    // ending up with a zero or negative scale.
    canvas->SetScreenSize({0, -5});  // ignored
    EXPECT_EQ(canvas->ScreenSize(), Vector2(1920, 1080));
}

TEST(WidgetTransformTest, ScaleAndRotationTurnAboutThePivot) {
    auto canvas = Canvas::Create();
    auto& box = canvas->AddChild<Image>("box");
    // 200 x 100 at (100, 100), pivot in its centre.
    box.SetLayout(RectTransform::At({0, 0}, {200, 150}, {200, 100}));
    box.SetLocalScale({2, 2, 1});
    ExpectRect(box.CanvasRect(), 0, 50, 400, 200);  // grown about its centre
    // Position is the pivot's place, which scaling about the pivot leaves alone.
    EXPECT_NEAR(box.Position().x, 200, 1e-3f);

    box.SetLocalScale({1, 1, 1});
    box.SetLocalEulerAngles({0, 0, 90});
    // A quarter turn swaps width and height around the centre (200, 150): 100 wide from x 150 and
    // 200 high from y 50.
    ExpectRect(box.CanvasRect(), 150, 50, 100, 200);
    EXPECT_TRUE(box.ContainsScreenPoint({200, 60}));    // inside once turned
    EXPECT_FALSE(box.ContainsScreenPoint({110, 150}));  // was inside, not any more

    // A child moves with its parent's scale.
    box.SetLocalEulerAngles({});
    box.SetLocalScale({0.5f, 0.5f, 1});
    auto& child = box.AddChild<Image>("child");
    child.SetLayout(RectTransform::Stretch());
    // The child fills its parent, so it shrinks with it to 100 x 50 around (200, 150).
    ExpectRect(child.CanvasRect(), 150, 125, 100, 50);

    // Scaled to nothing: no point is inside.
    box.SetLocalScale({0, 0, 1});
    // A scale of zero cannot be undone to bring the point back into the widget's own space, so
    // even its centre must count as outside.
    EXPECT_FALSE(box.ContainsScreenPoint(box.ScreenCenter()));
}

TEST(WidgetTransformTest, SetPositionMovesThePivotToACanvasPoint) {
    auto canvas = Canvas::Create();
    auto& parent = canvas->AddChild<Image>("parent");
    parent.SetLayout(RectTransform::TopLeft(0, 0, 400, 400));
    parent.SetLocalScale({2, 2, 1});
    auto& child = parent.AddChild<Image>("child");
    child.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {10, 10}));
    // The target is given in canvas space, so the parent's scale has to be undone before it is
    // stored as an anchored position, here (-50, 50).
    child.SetPosition({300, 500});
    EXPECT_NEAR(child.Position().x, 300, 1e-3f);
    EXPECT_NEAR(child.Position().y, 500, 1e-3f);
    // The parent doubles about its top-left corner (its pivot), so the point
    // is (150, 250) in its layout space, 200 from its centre.
    EXPECT_NEAR(child.AnchoredPosition().x, 300 / 2.0f - 200, 1e-3f);
    EXPECT_NEAR(child.AnchoredPosition().y, 500 / 2.0f - 200, 1e-3f);
}

TEST(WidgetTreeTest, ActivityNoticesFollowTheHierarchy) {
    auto canvas = Canvas::Create();
    auto& panel = canvas->AddChild<Image>("panel");
    auto& label = panel.AddChild<Text>("label");
    std::vector<std::string> log;
    label.OnEnabled.Add([&] { log.push_back("enabled"); });
    label.OnDisabled.Add([&] { log.push_back("disabled"); });
    EXPECT_TRUE(label.ActiveInHierarchy());

    panel.SetActive(false);
    EXPECT_FALSE(label.ActiveInHierarchy());
    EXPECT_TRUE(label.ActiveSelf());
    label.SetActive(false);  // no change in the hierarchy: no notice
    // The label is still switched off itself, so this gives no notice. Its "enabled" comes only
    // from the next line, when both it and its parents are active.
    panel.SetActive(true);
    label.SetActive(true);
    canvas->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"disabled", "enabled", "disabled"}));

    // A subtree built detached is not active until it joins an active canvas.
    canvas->SetActive(true);
    auto detached = std::make_shared<Image>("detached");
    int enabled = 0;
    detached->OnEnabled.Add([&] { ++enabled; });
    EXPECT_FALSE(detached->ActiveInHierarchy());
    // The tree now shares ownership with the local pointer, and joining an active parent sends the
    // enabled notice within this call.
    panel.Attach(detached);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(panel.Find("detached"), detached.get());
}

TEST(WidgetTreeTest, DestroyHidesAtOnceAndFreesAtTheFlush) {
    auto canvas = Canvas::Create();
    auto& row = canvas->AddChild<Image>("row");
    for (int i = 0; i < 3; ++i)
        row.AddChild<Image>("flag" + std::to_string(i));
    // Taken before the destruction, because the reference has to follow the child through being
    // hidden and then freed.
    UiRef<Widget> first(row.GetChild(0));
    row.DestroyChildren();
    EXPECT_TRUE(first);                        // still there until the end of the frame...
    EXPECT_FALSE(first->ActiveInHierarchy());  // ...but hidden and inert
    // Lookup by name already skips a destroyed child, although the object still exists.
    EXPECT_EQ(row.Find("flag0"), nullptr);
    canvas->FlushDestroyed();
    EXPECT_FALSE(first);
    EXPECT_EQ(row.ChildCount(), 0u);
    // Checked throws on a freed widget, where the plain test above only gives false.
    EXPECT_THROW((void)first.Checked(), Tarn::Shared::InvalidOperationException);
}

TEST(WidgetTreeTest, ReparentingAndSiblingOrder) {
    auto canvas = Canvas::Create();
    auto& a = canvas->AddChild<Image>("a");
    auto& b = canvas->AddChild<Image>("b");
    auto& c = a.AddChild<Image>("c");
    // This would close a loop in the tree. The refusal leaves the tree as it was, and the steps
    // below build on that.
    EXPECT_THROW(a.SetParent(c), Tarn::Shared::ArgumentException);  // own descendant
    c.SetParent(b);
    EXPECT_EQ(c.Parent(), &b);
    EXPECT_EQ(a.ChildCount(), 0u);
    // Siblings are kept in drawing order, so b moves ahead of a, which was added first.
    b.SetAsFirstSibling();
    EXPECT_EQ(&canvas->GetChild(0), &b);
    // A slash in the name goes down one level; if any part is not found the result is null, not an
    // exception.
    EXPECT_EQ(canvas->Find("b/c"), &c);
    EXPECT_EQ(canvas->Find("b/x"), nullptr);
    EXPECT_THROW((void)canvas->GetChild(5), Tarn::Shared::ArgumentOutOfRangeException);
    // A canvas is always a root, so it is refused as a child of another canvas.
    EXPECT_THROW(canvas->Attach(Canvas::Create()), Tarn::Shared::ArgumentException);
}

}  // namespace
