#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "meta/menu/MenuManger.h"

// Shows a slider's value as the fill of an image, every frame (the energy
// bar: the controller sets the slider, the images carry the look and blink).
class SliderFillMirror : public Engine::Component {
public:
    Engine::UI::UiRef<Engine::UI::Slider> Source;
    Engine::UI::UiRef<Engine::UI::Image> Fill;
    void Start() override { LateUpdate(); }
    void LateUpdate() override {
        if (auto* slider = Source.Get())
            if (auto* fill = Fill.Get())
                fill->SetFillAmount(slider->NormalizedValue());
    }
};

// The widgets of the main menu, built on the shared theme and screen kit;
// the menu scene wires them to their controllers. Each screen is a panel:
// navigable ones take the keyboard / gamepad focus while on top.
struct MenuScreens {
    template <class T>
    using Ref = Engine::UI::UiRef<T>;

    // Home.
    Ref<Engine::UI::Panel> Home;
    Ref<Engine::UI::Button> Drive, GarageOpen, SettingsOpen, Review, Link, QuitOpen;
    Ref<Engine::UI::Widget> LinkRedDot;
    Ref<Engine::UI::Widget> Avatar;
    Ref<Engine::UI::Text> AvatarName;
    // The energy bar: an invisible slider holds the value, the images show it.
    Ref<Engine::UI::Slider> EnergySlider;
    Ref<Engine::UI::Image> EnergyTrack, EnergyFill;
    Ref<Engine::UI::Text> EnergyCurrent, EnergyMax, EnergyFloat;
    // Quit confirmation.
    Ref<Engine::UI::Panel> QuitPopup;
    Ref<Engine::UI::Button> QuitYes, QuitNo;

    // Mode selection: the back-button panel holds the selection.
    Ref<Engine::UI::Panel> BackPanel;
    Ref<Engine::UI::Widget> SelectMode;
    Ref<Engine::UI::Button> Back, ParkingMode;
    std::vector<Ref<Engine::UI::Button>> LevelButtons;
    ButtonLook LevelLook, LockedLevelLook;

    // Settings.
    Ref<Engine::UI::Panel> Settings;
    std::vector<Ref<Engine::UI::Button>> ControllerButtons, GraphicsButtons;
    ButtonLook SelectedLook, PlainLook;
    Ref<Engine::UI::Button> SoundToggle, MusicToggle, SettingsClose;
    Ref<Engine::UI::Text> SoundCaption, MusicCaption;

    // Garage.
    Ref<Engine::UI::Panel> Garage;
    Ref<Engine::UI::Widget> DragArea;
    Ref<Engine::UI::Text> CarName, CarModel, CarPrice, CoinText;
    std::array<Ref<Engine::UI::Widget>, 4> StatHolders;
    Ref<Engine::UI::Widget> BuyPanel;
    Ref<Engine::UI::Button> Acquire, Buy, NextCar, PreviousCar, GarageClose;

    // Pop-ups and overlays.
    Ref<Engine::UI::Panel> NoEnergy;
    Ref<Engine::UI::Button> NoEnergyClose;
    Ref<Engine::UI::Panel> InputBlocker;
    Ref<Engine::UI::Panel> Loading;
    Ref<Engine::UI::Slider> LoadingBar;

    Engine::UI::Panel& HomePanel() const { return *Home; }

    // Builds every screen under `root`; only the home panel (with the
    // avatar badge and the energy bar) is shown.
    static MenuScreens Build(Engine::UI::Canvas& root, int levelCount);
    // One block of a stat bar, placed after the blocks already in `holder`.
    static Engine::UI::Widget& AddStatBlock(Engine::UI::Widget& holder);
    static void SetShown(const Ref<Engine::UI::Widget>& widget, bool shown);
    // The template of the still model of a car on show.
    static std::string ShowroomTemplate(const std::string& carTemplate) {
        return "Showroom" + carTemplate;
    }
};
