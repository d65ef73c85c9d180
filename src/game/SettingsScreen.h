#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "meta/menu/MenuManger.h"

// The settings panel that the main menu and the in-level screen both show:
// one button per control scheme ("Controller0".."Controller3") and per
// quality level ("Graphics0".."Graphics2"), the sound and music switches
// ("SoundToggle", "MusicToggle", whose labels are the captions the settings
// controller writes) and "SettingsClose" (also Escape / east). Built hidden.
struct SettingsScreen {
    template <class T>
    using Ref = Engine::UI::UiRef<T>;

    Ref<Engine::UI::Panel> SettingsPanel;
    std::vector<Ref<Engine::UI::Button>> ControllerButtons, GraphicsButtons;
    // The looks of the selected and of the other buttons of a row.
    ButtonLook SelectedLook, PlainLook;
    Ref<Engine::UI::Button> SoundToggle, MusicToggle, SettingsClose;
    Ref<Engine::UI::Text> SoundCaption, MusicCaption;

    // The card sits at the screen's centre moved by `cardOffset`.
    static SettingsScreen Build(Engine::UI::Widget& root, std::string panelName,
                                Engine::Vector2 cardOffset = {});
};
