#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/UiTheme.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Contrast of two colours as the web's accessibility guidelines measure it:
// (L1 + 0.05) / (L2 + 0.05) of their relative luminances, 1 to 21.
float Luminance(Color c) {
    auto channel = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float Contrast(Color a, Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(ContrastMeasure, MatchesTheKnownEnds) {
    EXPECT_NEAR(Contrast(Color::White(), Color::Black()), 21.0f, 0.01f);
    EXPECT_NEAR(Contrast(Color::Hex(0x777777), Color::Hex(0x777777)), 1.0f, 1e-6f);
    // Mid grey on white: the guidelines' own example of just under 4.5.
    EXPECT_NEAR(Contrast(Color::Hex(0x777777), Color::White()), 4.48f, 0.01f);
}

// Text a player reads (labels, body, captions) stands at 4.5:1 or more on
// whatever the theme puts under it.
TEST(UiTheme, EveryTextRoleReadsOnTheSurfacesUnderIt) {
    const UiTheme t = UiTheme::Default();
    struct Pair {
        const char* What;
        Color Ink, Paper;
    };
    std::vector<Pair> pairs = {
        {"text on a card", t.Text, t.Panel},
        {"text on a raised box", t.Text, t.PanelRaised},
        {"text on the background", t.Text, t.Background},
        {"muted text on a card", t.TextMuted, t.Panel},
        {"muted text on a raised box", t.TextMuted, t.PanelRaised},
        {"muted text on the background", t.TextMuted, t.Background},
        {"accent text on a card", t.Accent, t.Panel},
        {"text on the accent", t.OnAccent, t.Accent},
        {"a warning on the background", t.Negative, t.Background},
        {"good news on a card", t.Positive, t.Panel},
    };
    struct Look {
        const char* Name;
        const UiTheme::ButtonLook& Look;
    };
    for (const Look& role : {Look{"primary", t.Primary}, Look{"secondary", t.Secondary},
                             Look{"danger", t.Danger}}) {
        const ButtonStateColors& f = role.Look.Fill;
        for (Color fill : {f.Normal, f.Hovered, f.Pressed, f.Focused})
            pairs.push_back({role.Name, role.Look.Label, fill});
    }
    // A choice's label is white on both fills.
    for (const ButtonStateColors* f : {&t.ChoiceSelected, &t.ChoicePlain})
        for (Color fill : {f->Normal, f->Hovered, f->Pressed, f->Focused})
            pairs.push_back({"choice", Color::White(), fill});
    for (const Pair& p : pairs)
        EXPECT_GE(Contrast(p.Ink, p.Paper), 4.5f) << p.What;
}

// Hover, press, focus and a disabled button each look different from the
// button at rest, and the focus ring stands out (3:1) from the card it is
// drawn on and from the focused fill it surrounds.
TEST(UiTheme, ButtonStatesAndTheFocusRingAreTellable) {
    const UiTheme t = UiTheme::Default();
    for (const UiTheme::ButtonLook* look : {&t.Primary, &t.Secondary, &t.Danger}) {
        const ButtonStateColors& f = look->Fill;
        for (Color state : {f.Hovered, f.Pressed, f.Disabled, f.Focused})
            EXPECT_NE(state, f.Normal);
        EXPECT_NE(f.Pressed, f.Hovered);
        EXPECT_NE(look->LabelDisabled, look->Label);
        EXPECT_GE(Contrast(t.FocusRing, f.Focused), 3.0f);
    }
    EXPECT_GE(Contrast(t.FocusRing, t.Panel), 3.0f);
    EXPECT_GE(Contrast(t.FocusRing, t.Background), 3.0f);
    // A chosen option is told from the others and from the primary action
    // beside it, and the focus ring shows on it.
    EXPECT_NE(t.ChoiceSelected.Normal, t.ChoicePlain.Normal);
    EXPECT_NE(t.ChoiceSelected.Normal, t.Primary.Fill.Normal);
    EXPECT_GE(Contrast(t.FocusRing, t.ChoiceSelected.Focused), 3.0f);
}

}  // namespace
