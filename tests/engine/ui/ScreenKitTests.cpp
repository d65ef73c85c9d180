/*
 * Builds panels, buttons, toggles, bars and text fields with ScreenKit and checks how they look,
 * where they lie and how they react to input. The fixture puts an empty canvas into a live test
 * world, so clicks go through the real UI system. Expected colours and sizes are read from the
 * current theme, so a change of theme values does not break the tests. Row and column placement
 * needs no world and is checked as plain arithmetic, while the slider's fill is read from the draw
 * list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiTheme.h"
#include "support/TestWorld.h"
#include "support/UiTestHelpers.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A screen built with the kit on a live canvas.
class ScreenKitTest : public ::testing::Test {
protected:
    ScreenKitTest() : interaction(world.Runtime()) {
        auto& object = world.ActiveScene().CreateGameObject("Screen");
        canvas = &object.AddComponent<CanvasComponent>().Root();
        world.Frame();
    }

    TestSupport::TestWorld world;
    TestSupport::Interaction interaction;
    Canvas* canvas = nullptr;
    const UiTheme& theme = UiTheme::Current();
};

TEST_F(ScreenKitTest, BlockingPanelCoversTheScreenAndSwallowsPressesBelow) {
    int below = 0;
    Button& under = ScreenKit::AddButton(*canvas, "Under", "Under", ButtonRole::Primary,
                                         ScreenKit::Place({0, 0}));
    under.OnClick.Add([&] { ++below; });
    // Added after the button, so it lies on top of it and catches the press meant for it.
    Panel& panel = ScreenKit::AddBlockingPanel(*canvas, "Popup");
    EXPECT_TRUE(panel.Navigable());
    EXPECT_EQ(panel.GetColor(), theme.Backdrop);
    EXPECT_EQ(panel.CanvasRect().width, Canvas::ReferenceWidth);
    EXPECT_FALSE(interaction.Click(under));
    EXPECT_EQ(below, 0);
    // The last argument decides whether the panel takes part in navigation; it is on when left
    // out.
    EXPECT_FALSE(ScreenKit::AddBlockingPanel(*canvas, "Blocker", false).Navigable());
}

TEST_F(ScreenKitTest, ButtonHasItsNameLabelAndRoleColoursInEveryState) {
    Widget& card = ScreenKit::AddTitledCard(*canvas, "Card", "Settings", {900, 600});
    // The card creates its title as a child named "Title". A missing child or one of another type
    // gives null, so the assert must come before any use.
    auto* title = dynamic_cast<Text*>(card.Find("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), "Settings");
    EXPECT_TRUE(title->Bold());
    EXPECT_FLOAT_EQ(title->FontSize(), theme.HeadingSize);

    int clicks = 0;
    Button& ok =
        ScreenKit::AddButton(card, "Ok", "OK", ButtonRole::Danger, ScreenKit::Place({0, 100}));
    ok.OnClick.Add([&] { ++clicks; });
    EXPECT_EQ(ok.Name(), "Ok");
    Text* label = ScreenKit::LabelOf(ok);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "OK");
    EXPECT_EQ(label->GetColor(), theme.Danger.Label);
    EXPECT_EQ(ok.DisplayColor(), theme.Danger.Fill.Normal);

    EXPECT_TRUE(interaction.Click(ok));
    EXPECT_EQ(clicks, 1);
    // Holds the press open so the pressed colour can be read. The returned number identifies the
    // pointer and is needed to release it.
    int pointer = interaction.Ui().PressAt(ok.ScreenCenter());
    EXPECT_EQ(ok.DisplayColor(), theme.Danger.Fill.Pressed);
    interaction.Ui().Release(pointer);  // a held press released in place is a click too
    EXPECT_EQ(clicks, 2);

    ok.SetInteractable(false);
    EXPECT_EQ(ok.DisplayColor(), theme.Danger.Fill.Disabled);
    // Fill and label change within the SetInteractable call; no frame is run in between.
    EXPECT_EQ(label->GetColor(), theme.Danger.LabelDisabled);
    EXPECT_FALSE(interaction.Click(ok));
    EXPECT_EQ(clicks, 2);
    ok.SetInteractable(true);
    EXPECT_EQ(label->GetColor(), theme.Danger.Label);
}

TEST_F(ScreenKitTest, AnIconSitsBesideItsLabelAndGreysOutWithIt) {
    for (bool trailing : {false, true}) {
        // Both passes put their button in the same place, the second over the first. That does no
        // harm because only rectangles and colours are read, and nothing is clicked.
        Button& button = ScreenKit::AddButton(*canvas, trailing ? "Next" : "Back", "Go",
                                              ButtonRole::Secondary, ScreenKit::Place({0, 0}));
        Image& icon = ScreenKit::AddIcon(button, "Arrow", trailing);
        Text* label = ScreenKit::LabelOf(button);
        ASSERT_NE(label, nullptr);
        const Rect b = button.CanvasRect(), i = icon.CanvasRect(), l = label->CanvasRect();
        // A trailing icon starts at or after the label's right edge; a leading one ends at or
        // before its left edge. The two checks below keep the icon inside the button.
        EXPECT_TRUE(trailing ? i.x >= l.XMax() : i.XMax() <= l.x) << trailing;
        EXPECT_GE(i.x, b.x);
        EXPECT_LE(i.XMax(), b.XMax());
        EXPECT_EQ(icon.GetColor(), theme.Secondary.Label);
        button.SetInteractable(false);
        EXPECT_EQ(icon.GetColor(), theme.Secondary.LabelDisabled);
        button.SetInteractable(true);
        EXPECT_EQ(icon.GetColor(), theme.Secondary.Label);
    }
}

TEST_F(ScreenKitTest, ToggleFlipsOnClickAndItsKnobFollowsEveryChange) {
    Toggle& sound =
        ScreenKit::AddToggle(*canvas, "Sound", false, ScreenKit::Place({0, 0}, theme.ToggleSize));
    std::vector<bool> seen;
    sound.OnValueChanged.Add([&](bool on) { seen.push_back(on); });
    Widget* knob = sound.Knob.Get();
    ASSERT_NE(knob, nullptr);
    // The knob's place while off, kept to tell that it moves right when on and returns exactly
    // when off again.
    float offX = knob->CanvasRect().x;

    EXPECT_TRUE(interaction.Click(sound));
    EXPECT_TRUE(sound.IsOn());
    EXPECT_GT(knob->CanvasRect().x, offX);
    EXPECT_EQ(sound.DisplayColor(), theme.Positive);

    sound.SetIsOnWithoutNotify(false);  // a controller restoring a saved state
    EXPECT_FLOAT_EQ(knob->CanvasRect().x, offX);
    // Only the click was reported. The silent change moved the knob but added no second entry.
    EXPECT_EQ(seen, std::vector<bool>{true});
}

TEST_F(ScreenKitTest, ProgressBarAndTextInputCarryTheirState) {
    // The returned image is the moving fill, not the bar: the bar is its parent and carries the
    // name "Loading".
    Image& fill =
        ScreenKit::AddProgressBar(*canvas, "Loading", ScreenKit::Place({0, 0}, {800, 28}), 0.25f);
    EXPECT_EQ(fill.Name(), "Fill");
    EXPECT_EQ(canvas->Find("Loading/Fill"), &fill);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.25f);
    EXPECT_EQ(fill.Type(), ImageType::Filled);

    InputField& field = ScreenKit::AddTextInput(
        *canvas, "Feedback", "Tell us more", ScreenKit::Place({0, 200}, {800, theme.FieldHeight}));
    EXPECT_EQ(field.Placeholder(), "Tell us more");
    // The click gives the field the focus, without which the scripted text would not reach it.
    EXPECT_TRUE(interaction.Click(field));
    // The line break ends the script command and does not become part of the typed text.
    interaction.Script("frame 0 text Great game\n");
    world.Frame();
    EXPECT_EQ(field.GetText(), "Great game");
}

TEST(ScreenKitLayout, RowsAndColumnsAreCentredAndSpacedByTheTheme) {
    const float gap = UiTheme::Current().Spacing;
    Vector2 size{200, 100};
    RectTransform a = ScreenKit::Row(0, 2, 50, size), b = ScreenKit::Row(1, 2, 50, size);
    // Two boxes 200 wide with a gap between them have their centres 200 + gap apart, half of that
    // on each side of 0. With a gap of 20 that would be -110 and 110.
    EXPECT_FLOAT_EQ(a.AnchoredPosition.x, -(size.x + gap) / 2);
    EXPECT_FLOAT_EQ(b.AnchoredPosition.x, (size.x + gap) / 2);
    EXPECT_FLOAT_EQ(a.AnchoredPosition.y, 50);
    // A row of one has no gap to share and sits in the middle.
    EXPECT_FLOAT_EQ(ScreenKit::Row(0, 1, 0, size).AnchoredPosition.x, 0);
    // The start value is the top edge of the column. The second box's centre lies half a box, then
    // a whole box and a gap below it: -100 + 50 + 100 + gap.
    EXPECT_FLOAT_EQ(ScreenKit::Column(1, -100, size).AnchoredPosition.y,
                    -100 + size.y / 2 + size.y + gap);
}

}  // namespace

namespace {

// A bar-shaped slider's fill as the walker draws it: none while empty, at
// least as long as the bar is thick once started (a rounded loading bar shows
// its round end, not a sliver), and the value's share of the bar after that,
// from either end.
TEST_F(ScreenKitTest, ASliderFillIsHiddenWhenEmptyAndShowsItsRoundEndOnceStarted) {
    struct Case {
        float Value;
        SliderDirection Direction;
        float Width;  // of the fill in canvas units; 0: no fill drawn
        bool FromRight;
    };
    // The bar is 800 x 40. At 0.002 its share would be 1.6 units, less than its thickness, so 40
    // is expected; at 0.5 the share is 400 and the minimum no longer matters.
    const Case cases[] = {{0.0f, SliderDirection::LeftToRight, 0, false},
                          {0.002f, SliderDirection::LeftToRight, 40, false},
                          {0.002f, SliderDirection::RightToLeft, 40, true},
                          {0.5f, SliderDirection::LeftToRight, 400, false},
                          {1.0f, SliderDirection::RightToLeft, 800, true}};
    auto& bar = canvas->AddChild<Slider>("Bar");
    bar.SetLayout(ScreenKit::Place({0, 0}, {800, 40}));
    bar.HandleSize = 0;
    // The bar's parts are drawn under one widget id, so two different colours are needed to pick
    // the fill out of the draw list.
    bar.BackgroundColor = Color::Red();
    bar.FillColor = Color::Green();
    for (const Case& c : cases) {
        bar.SetDirection(c.Direction);
        bar.SetNormalizedValue(c.Value);
        world.Frame();
        const Engine::Rect track = bar.ScreenRect();
        // Turns canvas units into window pixels, since draw items are measured in pixels and the
        // table is not.
        const float scale = track.width / 800;
        std::vector<UiDrawItem> fills;
        for (const UiDrawItem& item : interaction.Ui().BuildDrawList())
            if (item.WidgetId == bar.Id() && item.Tint == Color::Green())
                fills.push_back(item);
        if (c.Width == 0) {
            EXPECT_TRUE(fills.empty()) << c.Value;
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << c.Value;
        EXPECT_NEAR(fills[0].Bounds.width, c.Width * scale, 0.5f) << c.Value;
        // The fill must stay attached to the end it grows from: the right edge for right to left,
        // otherwise the left edge.
        if (c.FromRight)
            EXPECT_NEAR(fills[0].Bounds.XMax(), track.XMax(), 0.5f) << c.Value;
        else
            EXPECT_NEAR(fills[0].Bounds.x, track.x, 0.5f) << c.Value;
    }
}

}  // namespace
