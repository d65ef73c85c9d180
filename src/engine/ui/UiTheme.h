#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"

namespace Engine::UI {

// The look of every screen in one place: colours, text sizes, corner radii,
// spacing, button states and the focus ring. Screen builders (ScreenKit)
// read it and never spell a colour or size of their own, so a change of
// look touches UiTheme.cpp only. Sizes are reference-canvas units
// (1920 x 1080).
struct UiTheme {
    // A button's fill per state, and its label.
    struct ButtonLook {
        ButtonStateColors Fill;
        Color Label;
        Color LabelDisabled;
    };

    // Colours.
    Color Background;   // behind everything (a screen with no scene behind it)
    Color Backdrop;     // the dim layer of a blocking panel over the game
    Color Scrim;        // a lighter dim layer that keeps the scene in view
    Color Shadow;       // the soft shadow under a card
    Color Panel;        // cards
    Color PanelRaised;  // a card inside a card, input fields, tracks
    Color HudSurface;   // the translucent pill behind text over the 3D scene
    Color Border;       // thin separators, the empty part of a bar
    Color Text;
    Color TextMuted;
    Color Accent;    // highlights, progress fill, the brand's title
    Color OnAccent;  // text on an accent fill
    Color Positive;  // success, a lit lamp, the "on" state of a toggle
    Color Negative;  // failure, warnings, error lines
    Color Inactive;  // an unlit lamp or an empty slot: visible, not lit
    Color Currency;  // the tint of the money picture (the HUD's and shop's coins)
    ButtonLook Primary;
    ButtonLook Secondary;
    ButtonLook Danger;
    // A choice among several (control scheme, quality): the chosen one and
    // the others.
    ButtonStateColors ChoiceSelected;
    ButtonStateColors ChoicePlain;
    // The opacity of the driving pads and the HUD's controls over the road
    // (pressed, they are opaque).
    float HudControlOpacity{};

    // Text sizes (line height). SmallSize is the smallest text any screen
    // uses: at 800 x 600 (the smallest window) it is still about 13 pixels.
    float DisplaySize{};  // the game's name on the loading screen
    float TitleSize{};
    float HeadingSize{};
    float BodySize{};
    float SmallSize{};
    float HudNumberSize{};  // large numbers over the scene (score toast, reward)
    float HudValueSize{};   // the level and the clock in their HUD pills

    // Corner radii.
    float CardRadius{};
    float ButtonRadius{};
    float ControlRadius{};  // fields, bars, toggles

    // Spacing.
    float SpacingSmall{};
    float Spacing{};
    float SpacingLarge{};
    float CardPadding{};

    // A button's picture, as a share of the button's height.
    float IconScale{};

    // Default control sizes.
    Vector2 ButtonSize{};
    float FieldHeight{};
    float BarHeight{};
    Vector2 ToggleSize{};

    // The keyboard and gamepad focus: a ring drawn around the focused
    // control, Gap units outside its edge.
    Color FocusRing;
    float FocusRingWidth{};
    float FocusRingGap{};

    // The game's look.
    static UiTheme Default();
    // The theme builders read (the default unless replaced).
    static const UiTheme& Current();
    // Replaces the current theme (screens built afterwards use it).
    static void SetCurrent(const UiTheme& theme);
};

}  // namespace Engine::UI
