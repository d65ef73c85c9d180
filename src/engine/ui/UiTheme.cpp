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
    t.Panel = Color::Hex(0x1a2130);
    t.PanelRaised = Color::Hex(0x252e42);
    t.Border = Color::Hex(0x34405a);
    t.Text = Color::Hex(0xf3f5f9);
    t.TextMuted = Color::Hex(0x9aa6bd);
    t.Accent = Color::Hex(0xffb224);
    t.Positive = Color::Hex(0x34c772);
    t.Negative = Color::Hex(0xf0524f);

    const Color disabledFill = Color::Hex(0x2b3242);
    const Color disabledLabel = Color::Hex(0x6c768a);
    t.Primary = {{Color::Hex(0x2f7bff), Color::Hex(0x4d8fff), Color::Hex(0x2363d6), disabledFill,
                  Color::Hex(0x4388ff)},
                 Color::Hex(0xffffff),
                 disabledLabel};
    t.Secondary = {{Color::Hex(0x313a50), Color::Hex(0x3d4762), Color::Hex(0x272e40), disabledFill,
                    Color::Hex(0x3a4460)},
                   t.Text,
                   disabledLabel};
    t.Danger = {{Color::Hex(0xe5484d), Color::Hex(0xf0625f), Color::Hex(0xc2383d), disabledFill,
                 Color::Hex(0xee5a5c)},
                Color::Hex(0xffffff),
                disabledLabel};

    t.TitleSize = 76;
    t.HeadingSize = 54;
    t.BodySize = 38;
    t.SmallSize = 30;
    t.HudNumberSize = 64;

    t.CardRadius = 36;
    t.ButtonRadius = 24;
    t.ControlRadius = 16;

    t.SpacingSmall = 12;
    t.Spacing = 24;
    t.SpacingLarge = 48;
    t.CardPadding = 56;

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
