#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "game/SettingsScreen.h"

// The widgets of the in-level screen, built on the shared theme and screen
// kit; the game scene wires them to the screen controller. Controls carry
// the names of LevelScreenNames. The panels that stop driving are navigable
// (keyboard and gamepad focus); the gameplay panel is not, so while driving
// the arrows, Space and the pad drive the car.
struct LevelScreens {
    template <class T>
    using Ref = Engine::UI::UiRef<T>;

    // The story before the level.
    Ref<Engine::UI::Panel> Story;
    Ref<Engine::UI::Text> StoryTitle, StoryText;
    Ref<Engine::UI::Image> StoryPicture;
    Ref<Engine::UI::Button> StoryStart;

    // The gameplay panel: labels, toast, buttons.
    Ref<Engine::UI::Widget> Gameplay;
    Ref<Engine::UI::Text> LevelLabel, TimerLabel, MayhemLabel, ToastText;
    Ref<Engine::UI::CanvasGroup> Toast;
    Ref<Engine::UI::Button> Pause, Camera;
    // The driving controls, grouped by the touch schemes that show them.
    Ref<Engine::UI::Widget> ArrowsGroup, WheelGroup, JoystickGroup, HandbrakeGroup;
    Ref<Engine::UI::Button> SteerLeft, SteerRight, Brake, Handbrake;
    Ref<Engine::UI::Slider> Accelerator;
    Ref<Engine::UI::Image> AcceleratorFill;
    Ref<Engine::UI::Widget> SteeringWheelArea, SteeringWheel, JoystickArea, JoystickKnob;
    Ref<Engine::UI::Widget> AcceleratorFinger, BrakeFinger;
    // Where to go, and which wheel is still out.
    Ref<Engine::UI::Widget> ZoneIndicator, ZoneArrow;
    Ref<Engine::UI::Text> ZoneDistance;
    std::array<Ref<Engine::UI::Image>, 4> WheelLamps;

    // Tutorials.
    Ref<Engine::UI::Panel> Tutorial;
    Ref<Engine::UI::Button> TutorialDismiss;
    Ref<Engine::UI::Panel> BrakeOverlay;
    Ref<Engine::UI::Button> BrakeDismissArea;

    // Pause menu and settings.
    Ref<Engine::UI::Panel> PauseMenu;
    Ref<Engine::UI::Button> Resume, PauseSettings, PauseRestart, PauseToMenu, GiveUp;
    SettingsScreen Settings;

    // Level complete.
    Ref<Engine::UI::Panel> LevelComplete;
    Ref<Engine::UI::Text> LevelCompleteTitle, RewardText, MayhemScoreText, BalanceText;
    std::array<Ref<Engine::UI::Widget>, 3> Stars;
    Ref<Engine::UI::Widget> RewardCoin, BalanceCoin;
    Ref<Engine::UI::Button> RewardedAd, NextLevel, LevelCompleteToMenu;
    Ref<Engine::UI::Widget> HappyFlags, AngryFlags;
    std::vector<Ref<Engine::UI::Widget>> CashParticles;

    // Game over.
    Ref<Engine::UI::Panel> GameOver;
    Ref<Engine::UI::Text> GameOverBalance;
    Ref<Engine::UI::Button> GameOverRestart, GameOverToMenu;

    // Pop-up and blocker.
    Ref<Engine::UI::Panel> NoEnergy;
    Ref<Engine::UI::Button> NoEnergyClose;
    Ref<Engine::UI::Panel> InputBlocker;

    // Coins that fly in the cash animation.
    static constexpr std::size_t CashParticleCount = 10;

    // Builds every screen under `root`. Only the story screen is shown; the
    // screen controller shows the rest as the level goes.
    static LevelScreens Build(Engine::UI::Canvas& root);
    // One flag entry (an image of that flag sprite) in a flag row, placed
    // after the entries already in it: two a line, 91 units a line.
    static Engine::UI::Widget& AddFlag(Engine::UI::Widget& row, const std::string& flag);
};
