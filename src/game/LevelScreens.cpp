/*
 * Builds the widgets of the in-level screen and collects handles to those that other code drives.
 * Build calls one function per screen, or group of screens; each adds its panels to the canvas
 * root and fills its own fields of a LevelScreens value. The order of the calls is the order of
 * the children, and later children lie over earlier ones, so the input blocker has to come last.
 * Offsets are in canvas units, with y growing downwards. The story is the one panel built here
 * that starts visible; the others are switched off once their contents are in place.
 */
#include "game/LevelScreens.h"

#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiTheme.h"
#include "game/LevelScreenNames.h"
#include "game/LevelSprites.h"
#include "level/Tweening.h"

using namespace Engine;
using namespace Engine::UI;
namespace N = LevelScreenNames;

namespace {

// Flag rows: two flags a line, 91 units a line, 20 units of margin above.
constexpr float kFlagLine = 91.0f;
// Two lines take 20 + 2 * 91 = 202 units, which fits the 222 of the area in BuildLevelComplete; a
// third line would reach 293.
constexpr float kFlagTop = 20.0f;
constexpr Vector2 kFlagSize{120, 78};

// A rectangle pinned to a corner (or edge point) of the parent: `inset`
// from that point, the widget's own matching point on it.
RectTransform Corner(Vector2 anchor, Vector2 inset, Vector2 size) {
    // The anchor doubles as the pivot, so insets are positive from the left and top, and negative
    // from the right and bottom. With {1, 0}, {-40, 36} and a width of 220, the right edge is 40
    // units inside the parent's and the left edge 260.
    return RectTransform::At(anchor, inset, size, anchor);
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// A dark pill that keeps HUD text readable over a bright scene.
Widget& AddBadge(Widget& parent, std::string name, const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    Widget& badge = parent.AddChild<Widget>(std::move(name));
    badge.SetLayout(layout);
    // Half the height as radius gives fully round ends: 48 for a badge 96 high. The layout
    // therefore needs a fixed height, as a stretched one has no such size in SizeDelta.
    ScreenKit::AddImage(badge, "Background", ScreenKit::Rounded(layout.SizeDelta.y * 0.5f),
                        t.HudSurface, RectTransform::Stretch());
    return badge;
}

// A full-size layer that only groups its children (no backdrop, no presses).
Widget& AddLayer(Widget& parent, std::string name) {
    // As large as its parent, a layer keeps the same corners, so Corner layouts inside it read as
    // they would in the panel.
    Widget& layer = parent.AddChild<Widget>(std::move(name));
    layer.SetLayout(RectTransform::Stretch());
    return layer;
}

Image& AddCoin(Widget& parent, std::string name, Vector2 offset, float size) {
    return ScreenKit::AddImage(parent, std::move(name), "Coin", UiTheme::Current().Currency,
                               ScreenKit::Place(offset, {size, size}));
}

// A driving button: a rounded pad with a picture or a word on it.
Button& AddPad(Widget& parent, std::string name, std::string label, ButtonRole role,
               const RectTransform& layout) {
    const UiTheme& t = UiTheme::Current();
    Button& pad = ScreenKit::AddButton(parent, std::move(name), std::move(label), role, layout);
    pad.SetSprite(ScreenKit::Rounded(t.CardRadius));
    // Translucent in every state but pressed, so the road shows through.
    ButtonStateColors fill = *pad.StateColors;
    // A copy of the colours AddButton gave the pad for its role is changed here; they must be set,
    // or there is nothing to dereference. The copy is written back below, which leaves the theme
    // untouched.
    fill.Normal.a = fill.Hovered.a = fill.Focused.a = t.HudControlOpacity;
    pad.StateColors = fill;
    return pad;
}

void BuildStory(Canvas& root, LevelScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Panel& panel = ScreenKit::AddBlockingPanel(root, N::StoryPanel);
    panel.SetColor(WithAlpha(t.Background, 0.9f));
    // Focus is given by name, so the button may be added further down; the name has to match the
    // one passed to AddButton.
    panel.DefaultFocus = N::StoryStart;
    s.Story = panel;
    Widget& card = ScreenKit::AddTitledCard(panel, "Card", "Today's job", {1480, 780}, {0, 40});
    // The cast is unchecked: the card's child named "Title" has to be a Text.
    s.StoryTitle = static_cast<Text*>(card.Find("Title"));
    // The frame is 24 units larger each way than the picture and has the same centre, which leaves
    // a border of 12 all round. It is added first so that it lies behind.
    ScreenKit::AddImage(card, "PictureFrame", ScreenKit::Rounded(t.ControlRadius + 6),
                        t.PanelRaised, ScreenKit::Place({-350, 50}, {644, 484}));
    // front() needs at least one story picture. This one is a start: the controller gets the
    // handle and the whole list.
    Image& picture =
        ScreenKit::AddImage(card, "StoryPicture", LevelSprites::StoryPictures().front(),
                            Color::White(), ScreenKit::Place({-350, 50}, {620, 460}));
    s.StoryPicture = picture;
    Text& text = ScreenKit::AddLabel(card, "StoryText", "", TextRole::Body, {330, -30}, {620, 420},
                                     TextAlignment::TopLeft);
    text.SetWrap(true);
    s.StoryText = text;
    s.StoryStart = ScreenKit::AddButton(card, N::StoryStart, "Start", ButtonRole::Primary,
                                        {330, 250}, {460, 120});
}

void BuildGameplay(Canvas& root, LevelScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Widget& panel = AddLayer(root, N::GameplayPanel);
    s.Gameplay = panel;

    // The top centre is the banner's: the HUD keeps to the top corners.
    // Top left: the level and the time.
    Widget& level = AddBadge(panel, "LevelBadge", Corner({0, 0}, {40, 36}, {230, 96}));
    s.LevelLabel =
        ScreenKit::AddLabel(level, "LevelText", "LVL  1", TextRole::HudValue, {0, 0}, {210, 80});
    Widget& timer = AddBadge(panel, "TimerBadge", Corner({0, 0}, {286, 36}, {180, 96}));
    s.TimerLabel =
        ScreenKit::AddLabel(timer, "TimerText", "00:00", TextRole::HudValue, {0, 0}, {170, 80});

    // Top right: camera and pause with their keys, the mayhem score under
    // them and the toast under that.
    s.Camera = ScreenKit::AddButton(panel, N::CameraButton, "View (C)", ButtonRole::Secondary,
                                    Corner({1, 0}, {-276, 36}, {190, 96}));
    s.Pause = ScreenKit::AddButton(panel, N::PauseButton, "Pause (Esc)", ButtonRole::Secondary,
                                   Corner({1, 0}, {-40, 36}, {220, 96}));
    for (Button* b : {&*s.Camera, &*s.Pause})
        if (Text* label = ScreenKit::LabelOf(*b))
            label->SetFontSize(t.SmallSize);
    // As wide as the two buttons above with the gap between them: 190 + 16 + 220 = 426. Change one
    // of these widths and the right-hand column no longer lines up.
    Widget& mayhem = AddBadge(panel, "MayhemBadge", Corner({1, 0}, {-40, 152}, {426, 96}));
    ScreenKit::AddLabel(mayhem, "Caption", "MAYHEM", TextRole::Small, {-90, 0}, {180, 60});
    s.MayhemLabel = ScreenKit::AddLabel(mayhem, "MayhemText", "0", TextRole::Heading, {100, 0},
                                        {200, 80}, TextAlignment::MiddleLeft);
    auto& toast = panel.AddChild<CanvasGroup>("ScoreToast");
    toast.SetLayout(Corner({1, 0}, {-90, 258}, {320, 90}));
    toast.SetAlpha(0);
    // Alpha 0 hides the toast but leaves it active, and an active group could take presses meant
    // for what lies under it.
    toast.SetBlocksRaycasts(false);
    Text& toastText = ScreenKit::AddLabel(toast, "ScoreToastText", "", TextRole::HudNumber,
                                          RectTransform::Stretch());
    toastText.SetColor(t.Accent);
    s.Toast = toast;
    s.ToastText = toastText;

    // Left, under the level: the car from above with a lamp at each wheel.
    Widget& lamps = AddBadge(panel, "WheelLamps", Corner({0, 0}, {40, 156}, {170, 276}));
    // The car in a mid grey, its unlit lamps darker holes, lit ones green.
    ScreenKit::AddImage(lamps, "Car", LevelSprites::CarFromAbove, t.Inactive,
                        ScreenKit::Place({0, -22}, {104, 176}));
    // The lamps lie 50 units above and below the car's centre at y = -22, and 46 to either side,
    // just inside its half width of 52. The order is the index order of s.WheelLamps, which
    // LevelScene hands on, so names and places must be moved together.
    const Vector2 wheelAt[4] = {{-46, -72}, {46, -72}, {-46, 28}, {46, 28}};
    const char* const wheelNames[4] = {"LampFL", "LampFR", "LampRL", "LampRR"};
    for (std::size_t i = 0; i < 4; ++i)
        s.WheelLamps[i] = ScreenKit::AddImage(lamps, wheelNames[i], "Circle", t.Border,
                                              ScreenKit::Place(wheelAt[i], {34, 34}));
    ScreenKit::AddLabel(lamps, "Caption", "WHEELS", TextRole::Small, {0, 94}, {160, 40});

    // The arrow to the zone (placed and turned every frame while it shows).
    Widget& indicator = panel.AddChild<Widget>("ZoneIndicator");
    indicator.SetLayout(RectTransform::At({0, 0}, {0, 0}, {180, 180}));
    ScreenKit::AddImage(indicator, "Disc", "Circle", WithAlpha(t.Panel, 0.82f),
                        ScreenKit::Place({0, 0}, {132, 132}));
    Image& arrow = ScreenKit::AddImage(indicator, "ZoneArrow", "Arrow", t.Accent,
                                       ScreenKit::Place({0, 0}, {100, 76}));
    Widget& distance = AddBadge(indicator, "DistanceBadge", ScreenKit::Place({0, 96}, {150, 52}));
    s.ZoneDistance =
        ScreenKit::AddLabel(distance, "ZoneDistance", "", TextRole::Small, {0, 0}, {140, 48});
    s.ZoneDistance->SetColor(t.Text);
    s.ZoneDistance->SetBold(true);
    // ZoneDirectionIndicator sits on the screen's game object and not on this widget, so hiding
    // the widget doesn't take the component with it.
    indicator.SetActive(false);
    s.ZoneIndicator = indicator;
    s.ZoneArrow = arrow;

    // Bottom left: steering, one group per touch scheme.
    Widget& arrows = AddLayer(panel, "ArrowButtons");
    Button& left = AddPad(arrows, N::SteerLeftButton, "", ButtonRole::Secondary,
                          Corner({0, 1}, {60, -60}, {220, 220}));
    // The "Arrow" picture points right, so the left pad turns it by 180 degrees.
    ScreenKit::AddImage(left, "Picture", "Arrow", t.Text, ScreenKit::Place({0, 0}, {110, 90}))
        .SetLocalEulerAngles({0, 0, 180});
    Button& right = AddPad(arrows, N::SteerRightButton, "", ButtonRole::Secondary,
                           Corner({0, 1}, {310, -60}, {220, 220}));
    ScreenKit::AddImage(right, "Picture", "Arrow", t.Text, ScreenKit::Place({0, 0}, {110, 90}));
    // The three steering groups overlap in this corner and are all left active;
    // DrivingControlsView gets their handles, and the choice between them isn't made here.
    s.ArrowsGroup = arrows;
    s.SteerLeft = left;
    s.SteerRight = right;

    Widget& wheelGroup = AddLayer(panel, "SteeringWheelGroup");
    auto& wheelArea = wheelGroup.AddChild<EventTrigger>("SteeringWheel");
    wheelArea.SetLayout(Corner({0, 1}, {60, -50}, {400, 400}));
    Image& wheel = ScreenKit::AddImage(wheelArea, "WheelPicture", LevelSprites::SteeringWheel,
                                       WithAlpha(t.Text, 0.9f), RectTransform::Stretch(10));
    s.WheelGroup = wheelGroup;
    s.SteeringWheelArea = wheelArea;
    s.SteeringWheel = wheel;

    Widget& stickGroup = AddLayer(panel, "JoystickGroup");
    auto& stickArea = stickGroup.AddChild<EventTrigger>("Joystick");
    stickArea.SetLayout(Corner({0, 1}, {70, -60}, {360, 360}));
    ScreenKit::AddImage(stickArea, "Base", "Circle", WithAlpha(t.PanelRaised, 0.78f),
                        RectTransform::Stretch());
    Image& knob = ScreenKit::AddImage(stickArea, "Knob", "Circle", t.Accent,
                                      ScreenKit::Place({0, 0}, {150, 150}));
    s.JoystickGroup = stickGroup;
    s.JoystickArea = stickArea;
    s.JoystickKnob = knob;

    // Bottom right: the pedals (every scheme) and the handbrake.
    Widget& pedal = panel.AddChild<Widget>("AcceleratorPedal");
    pedal.SetLayout(Corner({1, 1}, {-50, -50}, {190, 400}));
    ScreenKit::AddImage(pedal, "Base", ScreenKit::Rounded(t.CardRadius),
                        WithAlpha(t.Secondary.Fill.Normal, 0.78f), RectTransform::Stretch());
    Image& fill = ScreenKit::AddImage(pedal, "Fill", ScreenKit::Rounded(t.CardRadius),
                                      WithAlpha(t.Positive, 0.85f), RectTransform::Stretch());
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Vertical);
    fill.SetFillAmount(0);
    Text& gas =
        ScreenKit::AddLabel(pedal, "Label", "GAS", TextRole::Body, RectTransform::Stretch());
    gas.SetBold(true);
    // The slider lies on top, fully transparent, and takes the touch, while the images beneath
    // give the pedal its look. Added after the label, it covers the whole pedal, so a press on the
    // word counts as well.
    auto& slider = pedal.AddChild<Slider>(N::Accelerator);
    slider.SetLayout(RectTransform::Stretch());
    slider.SetDirection(SliderDirection::BottomToTop);
    // Without this the accelerator would stay where the finger left it.
    slider.SetSnapBackOnRelease(true);
    slider.BackgroundColor = slider.FillColor = slider.HandleColor = Color(0, 0, 0, 0);
    slider.HandleSize = 0;
    s.Accelerator = slider;
    s.AcceleratorFill = fill;

    // The right inset clears the pedal by 30 units: 50 + 190 + 30 = 270. The brake lesson and the
    // tutorial finger are placed to match these numbers.
    s.Brake = AddPad(panel, N::BrakeButton, "BRAKE", ButtonRole::Danger,
                     Corner({1, 1}, {-270, -50}, {230, 230}));

    Widget& handbrakeGroup = AddLayer(panel, "HandbrakeGroup");
    Button& handbrake = AddPad(handbrakeGroup, N::HandbrakeButton, "HANDBRAKE",
                               ButtonRole::Secondary, Corner({1, 1}, {-270, -310}, {230, 120}));
    if (Text* label = ScreenKit::LabelOf(handbrake))
        label->SetFontSize(t.SmallSize);
    // Hidden until a level past the tutorial ones is set up.
    handbrake.SetActive(false);
    // Two switches act on the handbrake: this group goes to DrivingControlsView and the button
    // itself to UiManager. It shows when both are active, so turning on one isn't enough.
    s.HandbrakeGroup = handbrakeGroup;
    s.Handbrake = handbrake;

    // Tutorial fingers, pointing down at the accelerator and the brake.
    s.AcceleratorFinger =
        ScreenKit::AddImage(panel, "AcceleratorTutorialFinger", LevelSprites::PointingHand,
                            Color::White(), Corner({1, 1}, {-80, -450}, {130, 160}));
    // Its centre is 320 + 65 = 385 units from the right edge, the same as the brake's, 270 + 115,
    // and its lower edge is 5 units above the pad. The other finger matches the pedal in the same
    // way: 80 + 65 = 50 + 95.
    s.BrakeFinger = ScreenKit::AddImage(panel, "BrakeTutorialFinger", LevelSprites::PointingHand,
                                        Color::White(), Corner({1, 1}, {-320, -285}, {130, 160}));
    // The fingers pulse, so the eye finds them; each time one is shown it
    // starts again.
    Tweening pulse;
    pulse.isScaling = true;
    pulse.isLoop = true;
    pulse.Scaling_EndValue = {1.15f, 1.15f, 1};
    pulse.ScaleDuration = 0.6f;
    pulse.ScaleEase = Ease::InOutSine;
    s.AcceleratorFinger->SetActive(false);
    s.BrakeFinger->SetActive(false);
    Tweening::Attach(*s.AcceleratorFinger, pulse);
    Tweening::Attach(*s.BrakeFinger, pulse);
    panel.SetActive(false);
}

void BuildTutorials(Canvas& root, LevelScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Panel& panel = ScreenKit::AddBlockingPanel(root, N::TutorialPanel);
    panel.SetColor(WithAlpha(t.Backdrop, 0.5f));
    panel.DefaultFocus = N::TutorialDismiss;
    // Back and the default focus both lead to the dismiss button, so the panel can be left without
    // a touch.
    panel.BackButton = N::TutorialDismiss;
    Widget& card = ScreenKit::AddTitledCard(panel, "Card", "How to drive", {1160, 620}, {0, -60});
    // The keys are written into the text by hand, so it has to be changed along with the bindings.
    Text& body = ScreenKit::AddLabel(
        card, "Body",
        "Hold GAS to drive and BRAKE to slow down; keep BRAKE held at a standstill "
        "to reverse. Steer with the arrows.\nKeyboard: arrow keys or WASD, Space "
        "for the handbrake, C for the view, Esc to pause.\nPark with all four "
        "wheels inside the glowing bay.",
        TextRole::Body, {0, 14}, {1040, 300}, TextAlignment::TopLeft);
    body.SetWrap(true);
    s.TutorialDismiss = ScreenKit::AddButton(card, N::TutorialDismiss, "Got it",
                                             ButtonRole::Primary, {0, 215}, {380, 110});
    panel.SetActive(false);
    s.Tutorial = panel;

    // The brake lesson: the game stands still until the player touches the
    // marked area over the brake (or presses it with Enter / south).
    Panel& overlay = ScreenKit::AddBlockingPanel(root, N::BrakeTutorialOverlay);
    overlay.SetColor(WithAlpha(t.Backdrop, 0.42f));
    overlay.DefaultFocus = N::BrakeTutorialDismissArea;
    Widget& hint = AddBadge(overlay, "Hint", ScreenKit::Place({0, -200}, {1000, 200}));
    ScreenKit::AddLabel(hint, "Title", "Brake!", TextRole::Title, {0, -40}, {900, 90});
    ScreenKit::AddLabel(hint, "Body", "Slow down before the bay: touch the brake.", TextRole::Body,
                        {0, 46}, {940, 56});
    // Covers the brake pad with 20 units to spare on each side: the pad spans 270 to 500 from the
    // right and 50 to 280 from the bottom, this area 250 to 520 and 30 to 300. If the pad moves,
    // this has to move with it.
    Button& area =
        ScreenKit::AddButton(overlay, N::BrakeTutorialDismissArea, "TAP HERE\nTO BRAKE",
                             ButtonRole::Primary, Corner({1, 1}, {-250, -30}, {270, 270}));
    Color glow = WithAlpha(t.Accent, 0.88f);
    area.StateColors =
        ButtonStateColors{glow, t.Accent, WithAlpha(t.Accent, 0.75f), glow, t.Accent};
    area.SetSprite(ScreenKit::Rounded(t.CardRadius));
    // Dark words on the amber pad (white would barely show on it).
    if (Text* label = ScreenKit::LabelOf(area))
        label->SetColor(t.OnAccent);
    overlay.SetActive(false);
    s.BrakeOverlay = overlay;
    s.BrakeDismissArea = area;
}

void BuildPause(Canvas& root, LevelScreens& s) {
    Panel& panel = ScreenKit::AddBlockingPanel(root, N::PausePanel);
    panel.DefaultFocus = N::Resume;
    // Back resumes the game instead of leaving the level.
    panel.BackButton = N::Resume;
    Widget& card = ScreenKit::AddTitledCard(panel, "Card", "Paused", {760, 820}, {0, 50});
    const Vector2 size{560, 104};
    // The column starts here and Column places each button by its index, so a button put in
    // between needs the indexes after it raised.
    const float top = -250;
    s.Resume = ScreenKit::AddButton(card, N::Resume, "Resume", ButtonRole::Primary,
                                    ScreenKit::Column(0, top, size));
    s.PauseSettings = ScreenKit::AddButton(card, N::PauseSettings, "Settings",
                                           ButtonRole::Secondary, ScreenKit::Column(1, top, size));
    s.PauseRestart = ScreenKit::AddButton(card, N::PauseRestart, "Restart level",
                                          ButtonRole::Secondary, ScreenKit::Column(2, top, size));
    s.PauseToMenu = ScreenKit::AddButton(card, N::PauseMenu, "Main menu", ButtonRole::Secondary,
                                         ScreenKit::Column(3, top, size));
    s.GiveUp = ScreenKit::AddButton(card, N::GiveUp, "Give up", ButtonRole::Danger,
                                    ScreenKit::Column(4, top, size));
    panel.SetActive(false);
    // The names cross here: s.PauseMenu is this panel, called N::PausePanel, while N::PauseMenu is
    // the name of the main menu button kept in s.PauseToMenu.
    s.PauseMenu = panel;
}

void BuildLevelComplete(Canvas& root, LevelScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Panel& panel = ScreenKit::AddBlockingPanel(root, N::LevelCompletePanel);
    panel.DefaultFocus = N::NextLevel;
    s.LevelComplete = panel;
    Widget& card = ScreenKit::AddTitledCard(panel, "Card", "Level Complete", {1560, 860}, {0, 50});
    s.LevelCompleteTitle = static_cast<Text*>(card.Find("Title"));

    // Left: stars, then the reward and the balance side by side (the coins
    // fly from one to the other), then the mayhem.
    const float lx = -390;
    // With lx = -390 the stars stand at -560, -390 and -220. The middle one is larger and 15 units
    // higher, and leaves 15 units to each neighbour: 170 - 85 - 70.
    const float starX[3] = {lx - 170, lx, lx + 170};
    const float starY[3] = {-185, -200, -185};
    const float starSize[3] = {140, 170, 140};
    for (std::size_t i = 0; i < 3; ++i) {
        // The dim slot goes in first at the same place and size, so hiding a star uncovers it.
        // s.Stars holds the bright ones alone.
        ScreenKit::AddImage(card, "StarSlot" + std::to_string(i), "Star", t.Border,
                            ScreenKit::Place({starX[i], starY[i]}, {starSize[i], starSize[i]}));
        s.Stars[i] =
            ScreenKit::AddImage(card, "Star" + std::to_string(i), "Star", t.Accent,
                                ScreenKit::Place({starX[i], starY[i]}, {starSize[i], starSize[i]}));
    }
    // This gives -540 and -220. Both amounts are laid out alike, the coin 80 units to the left and
    // the text 70 to the right, so the coins stand at -620 and -300, 320 units apart.
    const float rewardX = lx - 150, balanceX = lx + 170, amountsY = 10;
    ScreenKit::AddLabel(card, "RewardCaption", "Reward", TextRole::Small, {rewardX, amountsY - 66},
                        {300, 44});
    s.RewardCoin = AddCoin(card, "RewardCashIcon", {rewardX - 80, amountsY}, 80);
    s.RewardText =
        ScreenKit::AddLabel(card, "RewardCoinText", "0", TextRole::HudNumber,
                            {rewardX + 70, amountsY}, {200, 90}, TextAlignment::MiddleLeft);
    ScreenKit::AddLabel(card, "BalanceCaption", "Your coins", TextRole::Small,
                        {balanceX, amountsY - 66}, {300, 44});
    s.BalanceCoin = AddCoin(card, "LevelCompleteCashIcon", {balanceX - 80, amountsY}, 64);
    s.BalanceText =
        ScreenKit::AddLabel(card, "LevelCompleteCashText", "0", TextRole::Heading,
                            {balanceX + 70, amountsY}, {200, 80}, TextAlignment::MiddleLeft);
    ScreenKit::AddLabel(card, "MayhemCaption", "Mayhem", TextRole::Small, {lx, 120}, {500, 44});
    s.MayhemScoreText = ScreenKit::AddLabel(card, "LevelCompleteMayhemScoreText", "",
                                            TextRole::Body, {lx, 172}, {560, 56});

    // Right: the drivers greeted and angered on the way, each row in a box.
    const float rx = 390;
    struct Row {
        const char* Name;
        const char* Face;
        Color Tint;
        const char* Caption;
        float Centre;
    };
    // The boxes are 260 high, so centres at -160 and 120 put them at -290 to -30 and -10 to 250,
    // 20 units apart.
    const Row rows[2] = {{"HappyFlags", "Face", t.Positive, "Drivers you greeted", -160},
                         {"AngryFlags", "SadFace", t.Negative, "Drivers you angered", 120}};
    for (const Row& row : rows) {
        // The name does more than label the widgets: the end of the loop compares it to choose the
        // handle, and a name other than "HappyFlags" would land in s.AngryFlags.
        const std::string name = row.Name;
        Widget& box = card.AddChild<Widget>(name + "Box");
        box.SetLayout(ScreenKit::Place({rx, row.Centre}, {620, 260}));
        ScreenKit::AddImage(box, "Background", ScreenKit::Rounded(t.ControlRadius), t.PanelRaised,
                            RectTransform::Stretch());
        ScreenKit::AddImage(box, "Face", row.Face, row.Tint, Corner({0, 0}, {24, 10}, {44, 44}));
        ScreenKit::AddLabel(box, "Caption", row.Caption, TextRole::Small,
                            Corner({0, 0}, {80, 10}, {500, 44}))
            .SetAlignment(TextAlignment::MiddleLeft);
        Widget& area = box.AddChild<Widget>(name + "Area");
        area.SetLayout(Corner({0.5f, 0}, {0, 50}, {600, 222}));
        Widget& content = area.AddChild<Widget>(name);
        RectTransform top;
        // Anchored from the left edge to the right with no extra width, the row is as wide as the
        // area, 600 units. The height of 40 doesn't bound the flags, which AddFlag offsets from
        // the row's top.
        top.AnchorMin = {0, 0};
        top.AnchorMax = {1, 0};
        top.Pivot = {0.5f, 0};
        top.SizeDelta = {0, 40};
        content.SetLayout(top);
        (name == "HappyFlags" ? s.HappyFlags : s.AngryFlags) = content;
    }

    // Bottom: the ad bonus, the next level (in the middle), the menu.
    const Vector2 endButton{460, 112};
    s.RewardedAd =
        ScreenKit::AddButton(card, N::RewardedAd, "Watch ad: x3 coins", ButtonRole::Secondary,
                             ScreenKit::Row(0, 3, 350, endButton));
    s.NextLevel = ScreenKit::AddButton(card, N::NextLevel, "Next level", ButtonRole::Primary,
                                       ScreenKit::Row(1, 3, 350, endButton));
    ScreenKit::AddIcon(*s.NextLevel, "Arrow", true);
    s.LevelCompleteToMenu =
        ScreenKit::AddButton(card, N::LevelCompleteMenu, "Menu", ButtonRole::Secondary,
                             ScreenKit::Row(2, 3, 350, endButton));

    // The coins of the cash animation fly over the card.
    for (std::size_t i = 0; i < LevelScreens::CashParticleCount; ++i) {
        Image& coin = ScreenKit::AddImage(panel, "CashParticle" + std::to_string(i), "Coin",
                                          t.Currency, ScreenKit::Place({0, 0}, {64, 64}));
        coin.SetActive(false);
        s.CashParticles.push_back(coin);
    }
    panel.SetActive(false);
}

void BuildGameOver(Canvas& root, LevelScreens& s) {
    Panel& panel = ScreenKit::AddBlockingPanel(root, N::GameOverPanel);
    panel.DefaultFocus = N::GameOverRestart;
    // Back leaves for the menu here, while the focus starts on trying again.
    panel.BackButton = N::GameOverMenu;
    Widget& card = ScreenKit::AddTitledCard(panel, "Card", "Level failed", {960, 640});
    ScreenKit::AddLabel(card, "Body", "No coins this time. Try the level again?", TextRole::Body,
                        {0, -90}, {840, 60});
    ScreenKit::AddLabel(card, "BalanceCaption", "Your coins", TextRole::Small, {0, -10}, {500, 44});
    AddCoin(card, "GameOverCashIcon", {-70, 60}, 64);
    s.GameOverBalance = ScreenKit::AddLabel(card, "GameOverCashText", "0", TextRole::Heading,
                                            {90, 60}, {240, 70}, TextAlignment::MiddleLeft);
    s.GameOverRestart = ScreenKit::AddButton(card, N::GameOverRestart, "Try again",
                                             ButtonRole::Primary, {-200, 200}, {360, 112});
    s.GameOverToMenu = ScreenKit::AddButton(card, N::GameOverMenu, "Main menu",
                                            ButtonRole::Secondary, {200, 200}, {360, 112});
    panel.SetActive(false);
    s.GameOver = panel;
}

void BuildPopUps(Canvas& root, LevelScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Panel& energy = ScreenKit::AddBlockingPanel(root, N::NoEnergyPanel);
    energy.BackButton = N::NoEnergyClose;
    Widget& card = ScreenKit::AddTitledCard(energy, "Card", "Out of energy", {900, 540});
    // The cost and the refill time are plain words here; if the energy rules change, this text has
    // to follow.
    Text& body =
        ScreenKit::AddLabel(card, "Body",
                            "The next level costs 2 energy. One unit comes back every 2 minutes; "
                            "until then you can go back to the menu.",
                            TextRole::Body, {0, -10}, {780, 170});
    body.SetWrap(true);
    s.NoEnergyClose = ScreenKit::AddButton(card, N::NoEnergyClose, "OK", ButtonRole::Primary,
                                           {0, 170}, {340, 104});
    energy.SetActive(false);
    s.NoEnergy = energy;

    // Takes every press while the next level is on its way.
    Panel& blocker = ScreenKit::AddBlockingPanel(root, N::InputBlocker, false);
    blocker.SetColor(Color(0, 0, 0, 0));
    Widget& note = AddBadge(blocker, "Note", Corner({0.5f, 1}, {0, -40}, {640, 90}));
    ScreenKit::AddLabel(note, "Text", "Get ready for the next level...", TextRole::Body, {0, 0},
                        {600, 70})
        .SetColor(t.Text);
    blocker.SetActive(false);
    s.InputBlocker = blocker;
}

}  // namespace

Widget& LevelScreens::AddFlag(Widget& row, const std::string& flag) {
    // Children queued for destruction are still in the row, so they are left out of the count;
    // otherwise flags added right after a clearing would start at a later place.
    std::size_t index = 0;
    for (std::size_t i = 0; i < row.ChildCount(); ++i)
        if (!row.GetChild(i).IsDestroyQueued())
            ++index;
    const float column = static_cast<float>(index % 2);
    const float line = static_cast<float>(index / 2);
    Image& image = row.AddChild<Image>("Flag", Color::White());
    image.SetLayout(RectTransform::At({0.25f + 0.5f * column, 0},
                                      {0, kFlagTop + kFlagLine * line + kFlagLine * 0.5f},
                                      kFlagSize));
    image.SetSprite(flag);
    image.SetRaycastTarget(false);
    return image;
}

LevelScreens LevelScreens::Build(Canvas& root) {
    LevelScreens s;
    BuildGameplay(root, s);
    BuildTutorials(root, s);
    BuildStory(root, s);
    BuildPause(root, s);
    // Built after the pause menu, whose Settings button opens it, so it lies on top.
    s.Settings = SettingsScreen::Build(root, N::SettingsPanel, {0, 50});
    BuildLevelComplete(root, s);
    BuildGameOver(root, s);
    // Last, so that the energy notice and the input blocker cover the screens built before them.
    BuildPopUps(root, s);
    return s;
}
