#include "engine/ui/UiTheme.h"

namespace Engine::UI {
namespace {

UiTheme& Active() {
    static UiTheme theme = UiTheme::Default();
    return theme;
}

}  // namespace

UiTheme UiTheme::Default() {
    UiTheme t;
    // A dark slate look with an amber accent: light text on deep blue-grey
    // cards reads well over a bright 3D scene and at 1280 x 720.
    t.Background = Color::Hex(0x0e121b);
    t.Backdrop = Color::Hex(0x05070c, 0.72f);
    t.Scrim = Color::Hex(0x05070c, 0.35f);
    t.Shadow = Color(0, 0, 0, 0.28f);
    t.Panel = Color::Hex(0x1a2130);
    t.PanelRaised = Color::Hex(0x252e42);
    t.HudSurface = Color::Hex(0x1a2130, 0.86f);
    t.Border = Color::Hex(0x34405a);
    t.Text = Color::Hex(0xf3f5f9);
    // Muted text stays above 4.5:1 against the cards (and the raised boxes).
    t.TextMuted = Color::Hex(0xa9b4c8);
    t.Accent = Color::Hex(0xffb224);
    t.OnAccent = Color::Hex(0x0e121b);
    t.Positive = Color::Hex(0x34c772);
    t.Negative = Color::Hex(0xf0524f);
    t.Inactive = Color::Hex(0x5d6780);
    t.Currency = Color::Hex(0xffc233);

    const Color disabledFill = Color::Hex(0x2b3242);
    const Color disabledLabel = Color::Hex(0x6c768a);
    // Every state's fill keeps its label at 4.5:1 or better: the bright
    // fills deepen when hovered, focused or pressed, the dark ones lighten.
    t.Primary = {{Color::Hex(0x2563eb), Color::Hex(0x1d55d4), Color::Hex(0x1a46ad), disabledFill,
                  Color::Hex(0x1d55d4)},
                 Color::Hex(0xffffff),
                 disabledLabel};
    t.Secondary = {{Color::Hex(0x313a50), Color::Hex(0x3d4762), Color::Hex(0x272e40), disabledFill,
                    Color::Hex(0x3a4460)},
                   t.Text,
                   disabledLabel};
    t.Danger = {{Color::Hex(0xd0383e), Color::Hex(0xb93035), Color::Hex(0x9c282c), disabledFill,
                 Color::Hex(0xb93035)},
                Color::Hex(0xffffff),
                disabledLabel};
    // The chosen option of a choice wears a teal fill of its own, so it is
    // not mistaken for the screen's primary action (Done, Next) beside it;
    // the others wear the secondary fill.
    t.ChoiceSelected = {Color::Hex(0x0e7c74), Color::Hex(0x0b6a63), Color::Hex(0x095750),
                        disabledFill, Color::Hex(0x0b6a63)};
    t.ChoicePlain = t.Secondary.Fill;
    t.HudControlOpacity = 0.78f;

    t.DisplaySize = 132;
    t.TitleSize = 76;
    t.HeadingSize = 54;
    t.BodySize = 38;
    t.SmallSize = 32;
    t.HudNumberSize = 64;
    t.HudValueSize = 46;

    t.CardRadius = 36;
    t.ButtonRadius = 24;
    t.ControlRadius = 16;

    t.SpacingSmall = 12;
    t.Spacing = 24;
    t.SpacingLarge = 48;
    t.CardPadding = 56;

    t.IconScale = 0.4f;
    t.ButtonSize = {440, 112};
    t.FieldHeight = 96;
    t.BarHeight = 28;
    t.ToggleSize = {132, 68};

    t.FocusRing = Color::Hex(0xffd34d);
    t.FocusRingWidth = 6;
    t.FocusRingGap = 6;
    return t;
}

const UiTheme& UiTheme::Current() {
    return Active();
}

void UiTheme::SetCurrent(const UiTheme& theme) {
    Active() = theme;
}

}  // namespace Engine::UI
