/*
 * Builds the settings panel in code: a blocking panel, a titled card, then rows for touch
 * controls, graphics quality and sound, and a closing button. Build() makes each widget under the
 * given root and hands back the ones needed later in a SettingsScreen. It wires no click handlers
 * and reads no saved settings, so the widgets start with fixed texts.
 */
#include "game/SettingsScreen.h"

#include "engine/ui/ScreenKit.h"
#include "engine/ui/UiTheme.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// A name's index here is its button's place in the row and part of its widget name, so reordering
// changes what "Controller2" shows.
const char* const kControllerNames[4] = {"Arrows", "Tilt", "Wheel", "Joystick"};
const char* const kQualityNames[3] = {"Low", "Medium", "High"};

Text& Caption(Widget& card, std::string name, std::string text, float y) {
    Text& label = ScreenKit::AddLabel(card, std::move(name), std::move(text), TextRole::Small,
                                      ScreenKit::Place({0, y}, {1000, 44}));
    label.SetAlignment(TextAlignment::MiddleCenter);
    return label;
}

}  // namespace

SettingsScreen SettingsScreen::Build(Widget& root, std::string panelName, Vector2 cardOffset) {
    const UiTheme& t = UiTheme::Current();
    SettingsScreen s;
    Panel& panel = ScreenKit::AddBlockingPanel(root, std::move(panelName));
    panel.SetColor(t.Backdrop);
    // Holds the same name as the closing button created below, so rename both together.
    panel.BackButton = "SettingsClose";
    s.SettingsPanel = panel;
    Widget& card = ScreenKit::AddTitledCard(panel, "Card", "Settings", {1180, 860}, cardOffset);
    Caption(card, "ControlsCaption", "Touch controls", -250);
    for (int i = 0; i < 4; ++i) {
        Button& b = ScreenKit::AddButton(card, "Controller" + std::to_string(i), kControllerNames[i],
                                         ButtonRole::Secondary,
                                         ScreenKit::Row(static_cast<std::size_t>(i), 4, -176,
                                                        {240, 96}));
        s.ControllerButtons.push_back(b);
    }
    Caption(card, "GraphicsCaption", "Graphics quality", -74);
    for (int i = 0; i < 3; ++i) {
        Button& b = ScreenKit::AddButton(card, "Graphics" + std::to_string(i), kQualityNames[i],
                                         ButtonRole::Secondary,
                                         ScreenKit::Row(static_cast<std::size_t>(i), 3, 0,
                                                        {300, 96}));
        s.GraphicsButtons.push_back(b);
    }
    Caption(card, "SoundCaption", "Sound", 100);
    // Both toggles start as On whatever the player chose before; their labels are kept below so
    // the text can be changed later.
    Button& sound = ScreenKit::AddButton(card, "SoundToggle", "SFX - On", ButtonRole::Secondary,
                                         ScreenKit::Row(0, 2, 176, {420, 96}));
    Button& music = ScreenKit::AddButton(card, "MusicToggle", "Music - On", ButtonRole::Secondary,
                                         ScreenKit::Row(1, 2, 176, {420, 96}));
    s.SoundToggle = sound;
    s.MusicToggle = music;
    s.SoundCaption = ScreenKit::LabelOf(sound);
    s.MusicCaption = ScreenKit::LabelOf(music);
    s.SettingsClose = ScreenKit::AddButton(card, "SettingsClose", "Done", ButtonRole::Primary,
                                           ScreenKit::Place({0, 320}, {360, 104}));
    // The two looks share the rounded shape and white and differ only in the last colour, which
    // sets a chosen button apart.
    s.SelectedLook = {ScreenKit::Rounded(t.ButtonRadius), Color::White(), t.ChoiceSelected};
    s.PlainLook = {ScreenKit::Rounded(t.ButtonRadius), Color::White(), t.ChoicePlain};
    // The panel starts inactive and must be activated to be shown.
    panel.SetActive(false);
    return s;
}
