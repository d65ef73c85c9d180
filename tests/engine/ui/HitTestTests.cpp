/*
 * Feeds pointer, key and text events straight into a UiSystem and checks which widget receives
 * them. The fixture holds one canvas with a centred button. Widgets that a test adds later are
 * later siblings, so they lie over that button until they are reordered, hidden or made
 * transparent to raycasts. Results are read back through click counters, through Raycast and
 * PressTarget, and through the draw list. Nothing here runs a frame, so any effect checked has to
 * happen inside the call itself.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A canvas with a button in the middle of the screen, and a UI system that
// dispatches to it (no engine needed).
class HitTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = Canvas::Create("Screen");
        ui.AddCanvas(canvas);
        button = &canvas->AddChild<Button>("Play");
        // Centred on the 1920 x 1080 canvas, the button covers x 860 to 1060 and y 490 to 590. The
        // points used in the tests depend on these edges.
        button->SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {200, 100}));
        // The label fills the whole button, yet raycasts at the centre are expected to return the
        // button, so a Text does not catch the pointer by default.
        button->AddChild<Text>("Label", "PLAY").SetLayout(RectTransform::Stretch());
        button->OnClick.Add([this] { ++clicks; });
    }
    // Press and release at one point, which makes a click if the widget there accepts it. There is
    // no return value, so callers check the counters.
    void Tap(Vector2 at) {
        ui.Dispatch(InputEvent::PointerDown(at));
        ui.Dispatch(InputEvent::PointerUp(at));
    }

    UiSystem ui;
    std::shared_ptr<Canvas> canvas;
    // Owned by the canvas. The pointer dangles once a destroyed button has been flushed.
    Button* button = nullptr;
    int clicks = 0;
    // Half of 1920 x 1080, the size a canvas has before SetScreenSize is called.
    const Vector2 centre{960, 540};
};

TEST_F(HitTest, TopMostTargetWins) {
    auto& cover = canvas->AddChild<Image>("Cover");  // a later sibling lies on top
    // The cover spans x 935 to 985, so the point 80 to the right of the centre (x 1040) misses it
    // but is still inside the button, which ends at 1060.
    cover.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {50, 50}));
    EXPECT_EQ(ui.Raycast(centre), &cover);
    EXPECT_EQ(ui.Raycast(centre + Vector2{80, 0}), button);  // beside the cover
    EXPECT_EQ(ui.Raycast({10, 10}), nullptr);

    cover.SetAsFirstSibling();  // now under the button
    EXPECT_EQ(ui.Raycast(centre), button);

    // A child lies over its parent.
    auto& badge = button->AddChild<Image>("Badge");
    badge.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {10, 10}));
    EXPECT_EQ(ui.Raycast(centre), &badge);
    // Raycast names the widget that was hit, while PressTarget names the one that will handle the
    // press. The badge is a plain Image, so the press goes up to its parent.
    EXPECT_EQ(ui.PressTarget(centre), button);  // the press still goes to the button

    // A canvas sorted higher lies over every lower one.
    auto top = Canvas::Create("Popup");
    top->SetSortOrder(10);
    ui.AddCanvas(top);
    auto& popup = top->AddChild<Image>("Popup");
    popup.SetLayout(RectTransform::Stretch());
    EXPECT_EQ(ui.Raycast(centre), &popup);
    // Canvases are kept in sort order with the highest last, so the front-most canvas is at the
    // back of the list.
    EXPECT_EQ(ui.Canvases().back(), top);
}

TEST_F(HitTest, InactiveHiddenAndNonTargetWidgetsAreSkipped) {
    auto& blocker = canvas->AddChild<Image>("Blocker");
    blocker.SetLayout(RectTransform::Stretch());
    // The image still covers the screen and is still active; only its part in raycasts is switched
    // off.
    blocker.SetRaycastTarget(false);
    EXPECT_EQ(ui.Raycast(centre), button);
    blocker.SetRaycastTarget(true);
    blocker.SetActive(false);
    EXPECT_EQ(ui.Raycast(centre), button);
    blocker.SetActive(true);
    blocker.Destroy();  // destroyed: inert at once
    EXPECT_EQ(ui.Raycast(centre), button);
    // An inactive canvas takes its whole tree out of hit testing, so even the button is no longer
    // found.
    canvas->SetActive(false);
    EXPECT_EQ(ui.Raycast(centre), nullptr);
}

TEST_F(HitTest, ClickReachesTheButtonOnlyWhenNothingCoversIt) {
    EXPECT_TRUE(ui.Click(*button));
    EXPECT_EQ(clicks, 1);
    Tap(centre);
    EXPECT_EQ(clicks, 2);
    // ClickAt returns a reference to the widget it clicked, and that reference tests false when no
    // click happened. This is the third click counted.
    EXPECT_EQ(ui.ClickAt(centre).Get(), button);

    // An input blocker (a full-screen image) swallows every press.
    auto& blocker = canvas->AddChild<Image>("InputBlocker", Color::Clear());
    // Its colour is fully clear, but hit testing goes by the rectangle and the raycast flag, so an
    // invisible image still blocks.
    blocker.SetLayout(RectTransform::Stretch());
    EXPECT_FALSE(ui.Click(*button));
    EXPECT_FALSE(ui.ClickAt(centre));
    // Still three, from Click, Tap and ClickAt above: the two blocked attempts added nothing.
    EXPECT_EQ(clicks, 3);
    blocker.SetActive(false);
    EXPECT_TRUE(ui.Click(*button));
    EXPECT_EQ(clicks, 4);
}

TEST_F(HitTest, NonInteractableButtonSwallowsThePressWithoutClicking) {
    auto& under = canvas->AddChild<Button>("Under");
    under.SetLayout(RectTransform::Stretch());
    // Moved below the fixture's button while filling the canvas, so a press that fell through the
    // disabled button would land here and raise underClicks.
    under.SetAsFirstSibling();
    int underClicks = 0;
    under.OnClick.Add([&] { ++underClicks; });
    button->SetInteractable(false);
    EXPECT_FALSE(ui.Click(*button));
    Tap(centre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(underClicks, 0);                  // nothing falls through a button
    EXPECT_LT(button->DisplayColor().a, 1.0f);  // drawn as disabled
}

TEST_F(HitTest, AReleaseAwayFromThePressedButtonIsNotAClick) {
    int downs = 0, ups = 0;
    button->OnPointerDown.Add([&](const PointerEventData&) { ++downs; });
    button->OnPointerUp.Add([&](const PointerEventData&) { ++ups; });
    ui.Dispatch(InputEvent::PointerDown(centre));
    EXPECT_TRUE(button->IsPressed());
    // The point (10, 10) is far outside the button. The release there is still delivered to the
    // widget that took the press, which is why ups becomes 1 while clicks stays 0.
    ui.Dispatch(InputEvent::PointerMove({10, 10}));
    ui.Dispatch(InputEvent::PointerUp({10, 10}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(clicks, 0);
    // A cancelled press (focus loss) is no click either.
    ui.Dispatch(InputEvent::PointerDown(centre));
    // The cancel comes at the same point as the press, where a normal release would have counted
    // as a click.
    ui.Dispatch(InputEvent::PointerCancel(centre));
    EXPECT_EQ(clicks, 0);
    // Right button presses nothing.
    ui.Dispatch(InputEvent::PointerDown(centre, MouseRightPointer));
    ui.Dispatch(InputEvent::PointerUp(centre, MouseRightPointer));
    EXPECT_EQ(clicks, 0);
}

TEST_F(HitTest, CanvasGroupGatesItsSubtree) {
    auto& group = canvas->AddChild<CanvasGroup>("Group");
    group.SetLayout(RectTransform::Stretch());
    auto& inner = group.AddChild<Button>("Inner");
    // Inner lies in the middle of the fixture's button and above it, so one point can tell which
    // of the two receives a press.
    inner.SetLayout(RectTransform::At({0.5f, 0.5f}, {0, 0}, {100, 100}));
    int innerClicks = 0;
    inner.OnClick.Add([&] { ++innerClicks; });

    EXPECT_TRUE(ui.Click(inner));
    // Not blocking: presses pass through to the button below.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(ui.Raycast(centre), button);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    // Blocking but not interactable: presses are caught and go nowhere.
    group.SetBlocksRaycasts(true);
    group.SetInteractable(false);
    // The inner button's own flag was never changed; the answer takes the groups above it into
    // account.
    EXPECT_FALSE(inner.IsInteractable());
    EXPECT_FALSE(ui.Click(inner));
    EXPECT_EQ(innerClicks, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HitTest, EventTriggerReportsDownAndUp) {
    // No layout is set, so the test relies on the default rectangle containing (100, 100), a point
    // well away from the fixture's button.
    auto& area = canvas->AddChild<EventTrigger>("DismissArea");
    std::vector<std::string> log;
    area.OnPointerDown.Add([&](const PointerEventData& e) {
        log.push_back("down");
        EXPECT_EQ(e.ScreenPosition, Vector2(100, 100));
    });
    area.OnPointerUp.Add([&](const PointerEventData&) { log.push_back("up"); });
    Tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
}

TEST_F(HitTest, SliderFollowsThePointerAndSnapsBackOnRelease) {
    auto& pedal = canvas->AddChild<Slider>("Accelerator");
    // The track covers x 100 to 500 and y 800 to 900, with y growing downwards. From bottom to
    // top, a pointer at y 875 gives (900 - 875) / 100 = 0.25.
    pedal.SetLayout(RectTransform::TopLeft(100, 800, 400, 100));
    pedal.SetDirection(SliderDirection::BottomToTop);
    pedal.SetSnapBackOnRelease(true);
    std::vector<float> changes;
    pedal.OnValueChanged.Add([&](float v) { changes.push_back(v); });
    int ups = 0;
    pedal.OnPointerUp.Add([&](const PointerEventData&) { ++ups; });

    ui.Dispatch(InputEvent::PointerDown({300, 875}, 0));  // a quarter up from the bottom
    EXPECT_NEAR(pedal.Value(), 0.25f, 1e-4f);
    ui.Dispatch(InputEvent::PointerMove({300, 700}, 0));  // past the top: full
    EXPECT_FLOAT_EQ(pedal.Value(), 1.0f);
    EXPECT_TRUE(pedal.IsPressed());
    ui.Dispatch(InputEvent::PointerUp({300, 700}, 0));
    EXPECT_FLOAT_EQ(pedal.Value(), 0.0f);
    EXPECT_EQ(ups, 1);
    // One notice for each change: 0.25 on the press, 1 on the drag and 0 on the snap back.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(changes.back(), 0.0f);

    // Hidden while held: it snaps back too.
    ui.Dispatch(InputEvent::PointerDown({300, 850}, 0));
    EXPECT_GT(pedal.Value(), 0.0f);
    // Deactivating the slider ends the hold, so no release event is needed to bring the value back
    // to 0.
    pedal.SetActive(false);
    EXPECT_FLOAT_EQ(pedal.Value(), 0.0f);

    // Range and whole numbers.
    pedal.SetRange(10, 0);  // given backwards
    EXPECT_FLOAT_EQ(pedal.MinValue(), 0);
    EXPECT_FLOAT_EQ(pedal.MaxValue(), 10);
    pedal.SetWholeNumbers(true);
    pedal.SetValue(3.6f);
    EXPECT_FLOAT_EQ(pedal.Value(), 4);
    // A value that is not a number is ignored, so the 4 rounded from 3.6 stays.
    pedal.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(pedal.Value(), 4);
}

TEST_F(HitTest, InputFieldTakesTypingWhileFocused) {
    auto& field = canvas->AddChild<InputField>("Name");
    field.SetLayout(RectTransform::TopLeft(0, 0, 400, 80));
    field.SetCharacterLimit(5);
    std::vector<std::string> ended;
    field.OnEndEdit.Add([&](const std::string& s) { ended.push_back(s); });

    ui.Dispatch(InputEvent::TextTyped("ignored"));  // not focused yet
    EXPECT_EQ(field.GetText(), "");
    EXPECT_TRUE(ui.Click(field));
    EXPECT_TRUE(field.IsFocused());
    ui.Dispatch(InputEvent::TextTyped("Zoë\n"));  // control characters are dropped
    EXPECT_EQ(field.GetText(), "Zoë");
    // The letter takes two bytes in UTF-8, so removing a single byte would leave broken text
    // behind.
    ui.Dispatch(InputEvent::KeyDown(KeyCode::Backspace));  // removes the whole "ë"
    EXPECT_EQ(field.GetText(), "Zo");
    // "Zo" plus five typed characters would make seven. The limit of 5 keeps the first three of
    // them and drops both exclamation marks.
    ui.Dispatch(InputEvent::TextTyped("rro!!"));
    EXPECT_EQ(field.GetText(), "Zorro");  // five characters at most
    ui.Dispatch(InputEvent::KeyDown(KeyCode::Enter));
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Zorro"}));

    // A press elsewhere ends the edit too.
    ui.Click(field);
    ui.Click(*button);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(HitTest, DrawListFollowsTreeOrderAndFoldsInGroupOpacity) {
    auto& group = canvas->AddChild<CanvasGroup>("Toast");
    group.SetAlpha(0.5f);
    auto& toast = group.AddChild<Text>("ToastText", "+25");
    toast.SetColor(Color::White());
    auto& hidden = canvas->AddChild<Image>("Hidden");
    hidden.SetActive(false);
    // Half the reference size in both directions, so the scale is 0.5: the 200 wide button becomes
    // 100 pixels.
    ui.SetScreenSize({960, 540});

    auto items = ui.BuildDrawList();
    // The group itself draws nothing and the inactive image is left out.
    ASSERT_EQ(items.size(), 3u);  // button, its label, the toast
    EXPECT_EQ(items[0].WidgetId, button->Id());
    EXPECT_EQ(items[0].What, UiDrawItem::Kind::Quad);
    EXPECT_NEAR(items[0].Bounds.width, 100, 1e-3f);  // window pixels at half size
    EXPECT_EQ(items[1].Text, "PLAY");
    EXPECT_EQ(items[2].Text, "+25");
    // White has alpha 1, multiplied by the group's 0.5. The font size below is the text's default
    // 36, scaled by the window.
    EXPECT_FLOAT_EQ(items[2].Tint.a, 0.5f);
    EXPECT_FLOAT_EQ(items[2].FontSize, 36 * 0.5f);
    // At zero opacity the toast is dropped from the list instead of being drawn invisibly, which
    // leaves the button and its label.
    group.SetAlpha(0);
    EXPECT_EQ(ui.BuildDrawList().size(), 2u);
}

TEST_F(HitTest, DestroyedPressedWidgetIsForgotten) {
    ui.Dispatch(InputEvent::PointerDown(centre));
    button->Destroy();
    // Frees the button while its press is still open, so the UI system must not keep using a plain
    // pointer to it. The fixture's own pointer is dangling from here on.
    canvas->FlushDestroyed();
    ui.Dispatch(InputEvent::PointerUp(centre));  // nothing to release, no crash
    EXPECT_EQ(clicks, 0);
}

}  // namespace
