/*
 * Builds the main menu's widget tree under a canvas and hands back a struct of references, which
 * other code wires to behaviour; no click handler is set here. Build runs one builder per screen,
 * and each adds its panels to the same root and stores the widgets needed later in the shared
 * MenuScreens value. The order of the builders is the stacking order, so the home screen lies
 * lowest and the loading panel on top. Offsets are measured from the parent's centre, with y
 * growing downwards. SetShown and AddStatBlock work on widgets that already exist.
 */
#include "game/MenuScreens.h"

#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiTheme.h"
#include "game/GameSprites.h"
#include "game/SettingsScreen.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Shared by the empty slots of BuildGarage and the filled blocks of AddStatBlock. Both step by 36
// + 6 = 42 units, so a block lands exactly on its slot.
constexpr Vector2 kStatBlock{36, 26};
constexpr float kStatGap = 6;
// The index ties a row to MenuScreens::StatHolders: row 0 is top speed, row 3 is weight. Code that
// fills the holders has to keep this order.
const char* const kStatNames[4] = {"Top speed", "Brake", "Acceleration", "Weight"};

// The window's top centre belongs to the banner ad: the badges along the
// top edge keep to the corners, each at most this wide.
constexpr float kCornerBadgeWidth = 420;
// The centre line of the top row. Its badges and back buttons are 96 tall, so they span -510 to
// -414.
constexpr float kTopRowY = -462;

// A screen over the 3D showroom: clear (the scene shows through), catching
// every press, navigable.
Panel& AddScreen(Widget& root, std::string name, Color backdrop = Color(0, 0, 0, 0)) {
    Panel& panel = ScreenKit::AddBlockingPanel(root, std::move(name));
    // Replaces the colour the kit gave the panel. Callers that want the scene dimmed pass the
    // theme's scrim or backdrop.
    panel.SetColor(backdrop);
    return panel;
}

// A pill behind a badge.
Widget& AddBadge(Widget& root, std::string name, Vector2 offset, Vector2 size) {
    const UiTheme& t = UiTheme::Current();
    Widget& badge = root.AddChild<Widget>(std::move(name));
    badge.SetLayout(ScreenKit::Place(offset, size));
    // A corner radius of half the height makes the pill: 96 tall gives 48. It is added before the
    // badge's contents, so they are drawn over it.
    ScreenKit::AddImage(badge, "Background", ScreenKit::Rounded(size.y * 0.5f), t.HudSurface,
                        RectTransform::Stretch());
    return badge;
}

// A coin picture.
void AddCoin(Widget& parent, Vector2 offset, float size) {
    ScreenKit::AddImage(parent, "Coin", GameSprites::Coin, UiTheme::Current().Currency,
                        ScreenKit::Place(offset, {size, size}));
}

// The two badges are children of the root, not of the home panel, so hiding the home panel leaves
// them in place. The home panel is not switched off here, since it is the screen the menu starts
// on.
void BuildHome(Canvas& root, MenuScreens& s) {
    const UiTheme& t = UiTheme::Current();
    // The avatar badge (top left) and the energy bar (top right) sit under
    // every screen.
    const float cornerX = 960 - 40 - kCornerBadgeWidth * 0.5f;
    // cornerX is 960 - 40 - 210 = 710. The left badge covers -920 to -500 and the right one 500 to
    // 920, which leaves the middle 1000 units free for the banner.
    Widget& avatar = AddBadge(root, "Avatar", {-cornerX, kTopRowY}, {kCornerBadgeWidth, 96});
    ScreenKit::AddImage(avatar, "Picture", GameSprites::Face, t.Accent,
                        ScreenKit::Place({-162, 0}, {68, 68}));
    s.AvatarName = ScreenKit::AddLabel(avatar, "Name", "", TextRole::Body, {40, 0}, {300, 60},
                                       TextAlignment::MiddleLeft);
    s.Avatar = avatar;

    Widget& energy = AddBadge(root, "EnergyBar", {cornerX, kTopRowY}, {kCornerBadgeWidth, 96});
    ScreenKit::AddImage(energy, "Icon", GameSprites::Bolt, t.Accent,
                        ScreenKit::Place({-170, 0}, {44, 56}));
    const Vector2 trackAt{-48, 0}, trackSize{176, 26};
    Image& track = ScreenKit::AddImage(energy, "Track", ScreenKit::Rounded(trackSize.y * 0.5f),
                                       Color::White(), ScreenKit::Place(trackAt, trackSize));
    // A child of the track, stretched over it, so it follows the track's place and size. The
    // Filled type lets a fill amount cut the image off horizontally, which is what
    // SliderFillMirror sets from a slider's value.
    Image& fill = ScreenKit::AddImage(track, "Fill", ScreenKit::Rounded(trackSize.y * 0.5f),
                                      Color::White(), RectTransform::Stretch());
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Horizontal);
    // Carries the value and nothing else: clear colours, no handle, no interaction and no
    // raycasts, so the player cannot drag the energy and the images underneath stay visible.
    auto& slider = energy.AddChild<Slider>("EnergySlider");
    slider.SetLayout(ScreenKit::Place(trackAt, trackSize));
    slider.SetInteractable(false);
    slider.SetRaycastTarget(false);
    slider.BackgroundColor = slider.FillColor = slider.HandleColor = Color(0, 0, 0, 0);
    slider.HandleSize = 0;
    s.EnergySlider = slider;
    s.EnergyTrack = track;
    s.EnergyFill = fill;
    // This label is right-aligned and ends at 100 + 40 = 140, where the left-aligned Max label
    // begins (174 - 34), so the two read as one figure such as 110/110 while the current value can
    // change alone.
    s.EnergyCurrent = ScreenKit::AddLabel(energy, "Current", "110", TextRole::Body, {100, 0},
                                          {80, 56}, TextAlignment::MiddleRight);
    s.EnergyMax = ScreenKit::AddLabel(energy, "Max", "/110", TextRole::Small, {174, 2}, {68, 56},
                                      TextAlignment::MiddleLeft);
    // Empty until something is written to it. Its top edge is at 86 - 32 = 54, just below the
    // badge, whose lower edge is at 48.
    s.EnergyFloat =
        ScreenKit::AddLabel(energy, "Float", "", TextRole::Heading, {trackAt.x, 86}, {200, 64});

    Panel& home = AddScreen(root, "HomePanel");
    // The focus target is given by widget name, so it must match the name passed to AddButton
    // below. The same goes for BackButton on the other panels: renaming a button means changing
    // both strings.
    home.DefaultFocus = "Drive";
    s.Home = home;
    // The menu stands on a translucent card down the left side, so its
    // title and buttons read over a bright sky and leave the car in view.
    const float x = -640, width = 512;
    // The card is 64 wider than its contents, which leaves 32 units on each side: it covers -928
    // to -352, the buttons -896 to -384. The labels and buttons are children of the home panel, so
    // their offsets count from the panel's centre, and they have to be added after the card to lie
    // on top of it.
    Widget& side = ScreenKit::AddCard(home, "MenuCard", {width + 64, 864}, {x, 48});
    // If no child of this name is found, the card keeps its own colour. The cast is unchecked and
    // relies on that child being an Image.
    if (Widget* surface = side.Find("Surface"))
        static_cast<Image*>(surface)->SetColor(t.HudSurface);
    ScreenKit::AddLabel(home, "Title", "CURBSIDE", TextRole::Title, {x, -310}, {width, 100},
                        TextAlignment::MiddleLeft);
    ScreenKit::AddLabel(home, "Subtitle", "Park it like you mean it", TextRole::Body, {x, -236},
                        {width, 56}, TextAlignment::MiddleLeft)
        .SetColor(t.TextMuted);
    s.Drive =
        ScreenKit::AddButton(home, "Drive", "Drive", ButtonRole::Primary, {x, -110}, {width, 132});
    s.GarageOpen = ScreenKit::AddButton(home, "Garage", "Garage", ButtonRole::Secondary, {x, 28},
                                        {width, 112});
    s.SettingsOpen = ScreenKit::AddButton(home, "Settings", "Settings", ButtonRole::Secondary,
                                          {x, 152}, {width, 112});
    // Two buttons share one row. With a spacing of 16, for example, half is (512 - 16) / 2 = 248
    // and the centres lie 132 either side of -640: the left button covers -896 to -648, the right
    // one -632 to -384, flush with the full-width buttons.
    const float half = (width - t.Spacing) * 0.5f;
    const float left = x - (half + t.Spacing) * 0.5f, right = x + (half + t.Spacing) * 0.5f;
    s.Review = ScreenKit::AddButton(home, "Review", "Rate us", ButtonRole::Secondary, {left, 272},
                                    {half, 96});
    ScreenKit::AddIcon(*s.Review, "Star");
    Button& link = ScreenKit::AddButton(home, "Community", "Community", ButtonRole::Secondary,
                                        {right, 272}, {half, 96});
    s.Link = link;
    // The red "new" dot at the link button's top right corner.
    s.LinkRedDot = ScreenKit::AddImage(link, "RedDot", "Circle", t.Negative,
                                       RectTransform::At({1, 0}, {-6, 6}, {30, 30}));
    s.QuitOpen =
        ScreenKit::AddButton(home, "Quit", "Quit", ButtonRole::Danger, {x, 392}, {width, 96});
}

void BuildQuit(Canvas& root, MenuScreens& s) {
    Panel& popup = AddScreen(root, "QuitPopup", UiTheme::Current().Backdrop);
    Widget& card = ScreenKit::AddTitledCard(popup, "Card", "Quit the game?", {820, 440});
    ScreenKit::AddLabel(card, "Body", "Your progress and energy are saved.", TextRole::Body,
                        {0, -10}, {700, 60});
    s.QuitNo = ScreenKit::AddButton(card, "QuitNo", "Stay", ButtonRole::Secondary, {-170, 120},
                                    {300, 104});
    s.QuitYes =
        ScreenKit::AddButton(card, "QuitYes", "Quit", ButtonRole::Danger, {170, 120}, {300, 104});
    // Both the first focus and the back action lead to Stay, so leaving the game takes a
    // deliberate move to the other button.
    popup.DefaultFocus = "QuitNo";
    popup.BackButton = "QuitNo";
    popup.SetActive(false);
    s.QuitPopup = popup;
}

void BuildSelectMode(Canvas& root, MenuScreens& s, int levelCount) {
    const UiTheme& t = UiTheme::Current();
    Panel& frame = AddScreen(root, "ModeSelect", t.Scrim);
    frame.BackButton = "Back";
    frame.DefaultFocus = "ParkingMode";
    s.BackPanel = frame;
    // A child of the frame, not of SelectMode, so it remains when only SelectMode is hidden. Its
    // left edge, -790 - 130 = -920, matches the avatar badge's.
    s.Back = ScreenKit::AddButton(frame, "Back", "Back", ButtonRole::Secondary, {-790, kTopRowY},
                                  {260, 96});
    // The arrow of the garage's Next button turned half round, so one sprite serves both
    // directions.
    ScreenKit::AddIcon(*s.Back, "Arrow", false, 180);
    Widget& select = frame.AddChild<Widget>("SelectMode");
    select.SetLayout(RectTransform::Stretch());
    s.SelectMode = select;
    // Over the mode's card, clear of the banner at the top centre.
    ScreenKit::AddLabel(select, "Title", "Choose a mode", TextRole::Title, {-540, -300},
                        {640, 100});

    Widget& mode =
        ScreenKit::AddTitledCard(select, "ParkingCard", "Parking Mode", {640, 620}, {-540, 90});
    // Fixed text: the level and the cost are not read from the game's rules, so a change of either
    // has to be repeated here.
    Text& about = ScreenKit::AddLabel(
        mode, "About",
        "Bring the car into the marked bay with every wheel inside it. Each start "
        "from level 8 on costs 2 energy.",
        TextRole::Body, {0, -40}, {540, 240});
    about.SetWrap(true);
    s.ParkingMode = ScreenKit::AddButton(mode, "ParkingMode", "Play", ButtonRole::Primary, {0, 190},
                                         {460, 132});

    Widget& grid = ScreenKit::AddTitledCard(select, "LevelsCard", "Levels", {1040, 780}, {360, 90});
    const int columns = 5;
    const Vector2 size{176, 84};
    const float gap = t.Spacing * 0.75f;
    // Fills the grid row by row, with the columns centred on the card. With a gap of 12, i = 7
    // gives row 1, column 2: x = 0, y = -210 + 96 = -114, labelled "Level 8". The card has a fixed
    // height with its lower edge at 390, so at that gap six rows, or 30 levels, fit. A count of
    // zero leaves the card and LevelButtons empty.
    for (int i = 0; i < levelCount; ++i) {
        const int row = i / columns, col = i % columns;
        const float x = (static_cast<float>(col) - (columns - 1) * 0.5f) * (size.x + gap);
        const float y = -210 + static_cast<float>(row) * (size.y + gap);
        Button& button = ScreenKit::AddButton(grid, "LevelButton" + std::to_string(i + 1),
                                              "Level " + std::to_string(i + 1),
                                              ButtonRole::Secondary, {x, y}, size);
        if (Text* label = ScreenKit::LabelOf(button))
            label->SetFontSize(t.SmallSize);
        // Index i holds level i + 1, as the names and labels count from one.
        s.LevelButtons.push_back(button);
    }
    s.LevelLook = {ScreenKit::Rounded(t.ButtonRadius), Color::White(), t.ChoicePlain};
    s.LockedLevelLook = {ScreenKit::Rounded(t.ButtonRadius), Color::White(), t.ChoicePlain};
    frame.SetActive(false);
}

// The settings screen is built by its own class; this copies its references into the menu's
// struct. A widget added there reaches the menu's wiring only if it is copied here too.
void BuildSettings(Canvas& root, MenuScreens& s) {
    SettingsScreen settings = SettingsScreen::Build(root, "SettingsPanel", {0, 50});
    s.Settings = settings.SettingsPanel;
    s.ControllerButtons = settings.ControllerButtons;
    s.GraphicsButtons = settings.GraphicsButtons;
    s.SelectedLook = settings.SelectedLook;
    s.PlainLook = settings.PlainLook;
    s.SoundToggle = settings.SoundToggle;
    s.MusicToggle = settings.MusicToggle;
    s.SettingsClose = settings.SettingsClose;
    s.SoundCaption = settings.SoundCaption;
    s.MusicCaption = settings.MusicCaption;
}

void BuildGarage(Canvas& root, MenuScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Panel& panel = AddScreen(root, "GaragePanel");
    panel.BackButton = "GarageClose";
    panel.DefaultFocus = "NextCar";
    s.Garage = panel;
    // Dragging across the car turns the camera (mouse or touch).
    auto& drag = panel.AddChild<Image>("DragArea", Color(0, 0, 0, 0));
    // Covers x from -850 to 250 and so runs 50 units under the car card, which starts at 200. It
    // is added before the card and the buttons, so they lie above it and get their presses first.
    drag.SetLayout(ScreenKit::Place({-300, 20}, {1100, 700}));
    // The image is fully transparent, so it has to be a raycast target to receive the drag.
    drag.SetRaycastTarget(true);
    s.DragArea = drag;

    s.GarageClose = ScreenKit::AddButton(panel, "GarageClose", "Back", ButtonRole::Secondary,
                                         {-790, kTopRowY}, {260, 96});
    ScreenKit::AddIcon(*s.GarageClose, "Arrow", false, 180);
    // The balance under the back button (the top centre is the banner's).
    Widget& coins = AddBadge(panel, "Balance", {-760, -350}, {320, 96});
    AddCoin(coins, {-110, 0}, 56);
    s.CoinText = ScreenKit::AddLabel(coins, "CoinText", "0", TextRole::Body, {30, 0}, {200, 60},
                                     TextAlignment::MiddleLeft);

    Widget& card = ScreenKit::AddCard(panel, "CarCard", {700, 820}, {550, 60});
    s.CarName = ScreenKit::AddLabel(card, "Brand", "", TextRole::Heading, {0, -330}, {588, 70},
                                    TextAlignment::MiddleLeft);
    s.CarModel = ScreenKit::AddLabel(card, "ModelName", "", TextRole::Body, {0, -266}, {588, 52},
                                     TextAlignment::MiddleLeft);
    for (int i = 0; i < 4; ++i) {
        const float y = -170 + static_cast<float>(i) * 84;
        ScreenKit::AddLabel(card, std::string("StatName") + std::to_string(i), kStatNames[i],
                            TextRole::Small, {-184, y}, {220, 44}, TextAlignment::MiddleLeft);
        // Eight blocks and seven gaps: 8 * 36 + 7 * 6 = 330. Centred at 294 - 165 = 129, the bar
        // ends at 294, the right edge of the 588-wide column that the name labels start from on
        // the left.
        const float width = 8 * kStatBlock.x + 7 * kStatGap;
        Widget& slots = card.AddChild<Widget>(std::string("StatSlots") + std::to_string(i));
        slots.SetLayout(ScreenKit::Place({294 - width * 0.5f, y}, {width, kStatBlock.y}));
        for (int b = 0; b < 8; ++b)
            ScreenKit::AddImage(
                slots, "Slot", ScreenKit::Rounded(t.ControlRadius * 0.5f), t.Border,
                RectTransform::TopLeft(static_cast<float>(b) * (kStatBlock.x + kStatGap), 0,
                                       kStatBlock.x, kStatBlock.y));
        // Laid exactly over the slots but kept as a separate, empty widget, because AddStatBlock
        // places a block by counting the holder's children. Slots inside it would be counted as
        // filled blocks.
        Widget& holder = card.AddChild<Widget>(std::string("StatBar") + std::to_string(i));
        holder.SetLayout(ScreenKit::Place({294 - width * 0.5f, y}, {width, kStatBlock.y}));
        s.StatHolders[static_cast<std::size_t>(i)] = holder;
    }
    // Owned: select. Not owned: the price and the buy button.
    Button& acquire =
        ScreenKit::AddButton(card, "Acquire", "Select", ButtonRole::Primary, {0, 300}, {588, 120});
    s.Acquire = acquire;
    // The Buy button has the same place and size as Acquire, and this panel is stretched over the
    // whole card. Grouping the price and the button lets one SetShown call switch them; whoever
    // shows a car should show either this panel or Acquire, not both.
    Widget& buy = card.AddChild<Widget>("BuyPanel");
    buy.SetLayout(RectTransform::Stretch());
    ScreenKit::AddLabel(buy, "PriceCaption", "Price", TextRole::Small, {-184, 190}, {220, 50},
                        TextAlignment::MiddleLeft);
    AddCoin(buy, {110, 190}, 44);
    s.CarPrice = ScreenKit::AddLabel(buy, "Price", "", TextRole::Heading, {240, 190}, {200, 64},
                                     TextAlignment::MiddleLeft);
    s.Buy = ScreenKit::AddButton(buy, "Buy", "Buy", ButtonRole::Primary, {0, 300}, {588, 120});
    s.BuyPanel = buy;

    s.PreviousCar = ScreenKit::AddButton(panel, "PreviousCar", "Previous", ButtonRole::Secondary,
                                         {-560, 420}, {320, 104});
    ScreenKit::AddIcon(*s.PreviousCar, "Arrow", false, 180);
    s.NextCar = ScreenKit::AddButton(panel, "NextCar", "Next", ButtonRole::Secondary, {-200, 420},
                                     {320, 104});
    ScreenKit::AddIcon(*s.NextCar, "Arrow", true);
    panel.SetActive(false);
}

void BuildPopUps(Canvas& root, MenuScreens& s) {
    const UiTheme& t = UiTheme::Current();
    Panel& energy = AddScreen(root, "NoEnergyPopUp", t.Backdrop);
    Widget& card = ScreenKit::AddTitledCard(energy, "Card", "Out of energy", {860, 520});
    // Cost, recovery time and cap are written out as text, and the cap also appears in the energy
    // bar's starting labels. They have to be changed together with the rules.
    Text& body =
        ScreenKit::AddLabel(card, "Body",
                            "Starting a level costs 2 energy. One unit comes back every 2 minutes, "
                            "up to 110.",
                            TextRole::Body, {0, -10}, {740, 160});
    body.SetWrap(true);
    s.NoEnergyClose = ScreenKit::AddButton(card, "NoEnergyClose", "OK", ButtonRole::Primary,
                                           {0, 160}, {340, 104});
    energy.BackButton = "NoEnergyClose";
    energy.SetActive(false);
    s.NoEnergy = energy;

    // The false makes this panel and the loading panel non-navigable: they stop presses but have
    // no buttons to put the focus on.
    Panel& blocker = ScreenKit::AddBlockingPanel(root, "InputBlocker", false);
    ScreenKit::AddLabel(blocker, "Starting", "Get ready...", TextRole::Title, {0, 0}, {900, 120});
    blocker.SetActive(false);
    s.InputBlocker = blocker;

    Panel& loading = ScreenKit::AddBlockingPanel(root, "LoadingPanel", false);
    loading.SetColor(t.Background);
    ScreenKit::AddLabel(loading, "Title", "Loading", TextRole::Title, {0, -120}, {900, 120});
    // Unlike the energy bar's slider, this one draws itself, so it gets real colours and sprites.
    // It only reports progress, hence no input and no handle.
    auto& bar = loading.AddChild<Slider>("LoadingBar");
    bar.SetLayout(ScreenKit::Place({0, 20}, {900, t.BarHeight}));
    bar.SetInteractable(false);
    bar.SetRaycastTarget(false);
    bar.BackgroundColor = t.Border;
    bar.FillColor = t.Accent;
    bar.BackgroundSprite = bar.FillSprite = ScreenKit::Rounded(t.BarHeight * 0.5f);
    bar.HandleSize = 0;
    s.LoadingBar = bar;
    ScreenKit::AddLabel(loading, "Tip", "Tip: every wheel has to stand inside the bay.",
                        TextRole::Small, {0, 120}, {900, 50});
    loading.SetActive(false);
    s.Loading = loading;
}

}  // namespace

// An empty reference, or one whose widget is gone, is ignored, so callers need not check first.
void MenuScreens::SetShown(const Ref<Widget>& widget, bool shown) {
    if (Widget* w = widget.Get())
        w->SetActive(shown);
}

// The index counts only live children, since blocks queued for destruction still hang in the
// holder for a while. When three old blocks are queued and two new ones added, the next goes to 2
// * 42 = 84; counting all five would put it at 210. There is no upper limit here: a ninth block
// would start at 336, outside the 330-wide holder, so callers must stop at eight.
Widget& MenuScreens::AddStatBlock(Widget& holder) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < holder.ChildCount(); ++i)
        if (!holder.GetChild(i).IsDestroyQueued())
            ++index;
    const UiTheme& t = UiTheme::Current();
    return ScreenKit::AddImage(
        holder, "Block", ScreenKit::Rounded(t.ControlRadius * 0.5f), t.Accent,
        RectTransform::TopLeft(static_cast<float>(index) * (kStatBlock.x + kStatGap), 0,
                               kStatBlock.x, kStatBlock.y));
}

// The canvas tree holds the widgets and the returned value only refers to them, so it can be
// copied freely. Moving a builder changes which screen covers which: the pop-ups come last so that
// they cover the screens they interrupt.
MenuScreens MenuScreens::Build(Canvas& root, int levelCount) {
    MenuScreens s;
    BuildHome(root, s);
    BuildSelectMode(root, s, levelCount);
    BuildGarage(root, s);
    BuildSettings(root, s);
    BuildQuit(root, s);
    BuildPopUps(root, s);
    return s;
}
