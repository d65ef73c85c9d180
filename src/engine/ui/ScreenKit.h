#pragma once

// Building a screen (every size and colour comes from UiTheme):
//
//   using namespace Engine::UI;
//   Panel& panel = ScreenKit::AddBlockingPanel(canvas.Root(), "PausePanel");  // dim, navigable
//   Widget& card = ScreenKit::AddTitledCard(panel, "Card", "Paused", {900, 620});
//   Button& resume = ScreenKit::AddButton(card, "Resume", "Resume", ButtonRole::Primary,
//                                         ScreenKit::Place({0, 40}));
//   resume.OnClick.Add([] { /* ... */ });  panel.BackButton = "Resume";  // Escape = Resume
//
// Every control gets a stable name (its widget name): scripted input
// ("frame 30 press Resume"), the autopilot and tests press it by that name
// through UiSystem::PressByName, the same hit-tested path a mouse click takes
// (a hidden, covered or disabled control is not pressed; the result's Error
// says why). A navigable panel (the default here) gets keyboard and gamepad
// focus while it is the top-most panel: arrows / Tab / d-pad / stick move the
// focus ring, Enter / Space / south press, Escape / east run BackButton or
// BackAction; DefaultFocus names the control focused first. The driving HUD
// is never a navigable panel. Controllers keep UiRefs to the returned widgets
// and only set state (shown, text, fill, interactable).

#include <cstddef>
#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

enum class ButtonRole : std::uint8_t { Primary, Secondary, Danger };
// Display: the game's name on the loading screen; HudNumber: large numbers
// over the scene; HudValue: the values in the HUD's pills.
enum class TextRole : std::uint8_t { Display, Title, Heading, Body, Small, HudNumber, HudValue };

// Builds themed widgets on the engine's widget tree, on the 1920 x 1080
// reference canvas. Each Add* function adds one control under `parent` and
// returns it.
class ScreenKit {
public:
    // A full-screen panel over everything below it: a dim backdrop that
    // catches every press. Navigable (keyboard and gamepad focus) unless
    // told otherwise: pass false for an input blocker or a screen that does
    // not stop driving.
    static Panel& AddBlockingPanel(Widget& parent, std::string name, bool navigable = true);
    // A rounded card with a soft shadow, centred on its parent at `offset`.
    // Add the card's content as its children (the card is a container whose
    // first children are "Shadow" and "Surface").
    static Widget& AddCard(Widget& parent, std::string name, Vector2 size, Vector2 offset = {});
    // A card with a heading along its top edge (a Text child "Title").
    static Widget& AddTitledCard(Widget& parent, std::string name, std::string title, Vector2 size,
                                 Vector2 offset = {});
    // A text in the theme's size and colour for its role (the display,
    // titles, headings and HUD numbers bold, the display in the accent,
    // small text muted).
    static Text& AddLabel(Widget& parent, std::string name, std::string text, TextRole role,
                          const RectTransform& layout);
    // The same, in a rectangle of `size` at `offset` from the parent's centre,
    // aligned as given.
    static Text& AddLabel(Widget& parent, std::string name, std::string text, TextRole role,
                          Vector2 offset, Vector2 size,
                          TextAlignment align = TextAlignment::MiddleCenter);
    // A rounded button with a centred label (a Text child "Label") and the
    // role's colours in every state; the label greys out while the button
    // is not interactable.
    static Button& AddButton(Widget& parent, std::string name, std::string label, ButtonRole role,
                             const RectTransform& layout);
    // The same, in a rectangle of `size` at `offset` from the parent's centre.
    static Button& AddButton(Widget& parent, std::string name, std::string label, ButtonRole role,
                             Vector2 offset, Vector2 size);
    // The label of a button made by AddButton (nullptr for other buttons).
    static Text* LabelOf(Button& button);
    // A picture (an image "Icon", a sprite by id) before the label of a
    // button made by AddButton, or after it when `trailing`; the label
    // centres in the rest of the button. The picture wears the label's
    // colour, greyed out with it. `degrees` turns it (180: an arrow that
    // points left).
    static Image& AddIcon(Button& button, std::string sprite, bool trailing = false,
                          float degrees = 0);
    // An image (a sprite by id, or a plain rounded rectangle when `sprite`
    // is empty). Not a raycast target: it never takes a press.
    static Image& AddImage(Widget& parent, std::string name, std::string sprite, Color color,
                           const RectTransform& layout);
    // A horizontal bar (track "name", fill "name/Fill"); returns the fill,
    // whose SetFillAmount (0..1) shows the progress.
    static Image& AddProgressBar(Widget& parent, std::string name, const RectTransform& layout,
                                 float fill = 0);
    // An on/off switch with a sliding knob (child "Knob").
    static Toggle& AddToggle(Widget& parent, std::string name, bool on,
                             const RectTransform& layout);
    // A one-line text entry with a placeholder shown while it is empty.
    static InputField& AddTextInput(Widget& parent, std::string name, std::string placeholder,
                                    const RectTransform& layout);

    // Layout helpers. A rectangle of `size` centred on the parent's centre
    // moved by `offset` (the theme's button size by default).
    static RectTransform Place(Vector2 offset, Vector2 size);
    static RectTransform Place(Vector2 offset);
    // The place of control `index` of `count` in a row centred on the parent
    // at height `y` (from the centre), spaced by the theme.
    static RectTransform Row(std::size_t index, std::size_t count, float y, Vector2 size);
    // The place of control `index` of `count` in a column centred on the
    // parent, starting at `top` (from the centre), spaced by the theme.
    static RectTransform Column(std::size_t index, float top, Vector2 size);

    // The sprite id of a rectangle with rounded corners of `radius` units.
    static std::string Rounded(float radius);
};

}  // namespace Engine::UI
