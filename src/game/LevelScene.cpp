/*
 * Puts the in-level screen together and wires it up. BuildScreen registers the pictures, lets
 * LevelScreens build the widgets, then hands their handles to components on one game object:
 * UiManager gets the panels and texts, InputManager the accelerator, and the others the driving
 * controls and HUD pieces. Clicks travel from a button through OnClick to a UiManager method;
 * steering, brakes and accelerator go through DrivingControls and InputManager instead. The
 * handles are copied out of a LevelScreens value that ends with BuildScreen, so new widgets have
 * to be passed on before it returns.
 */
#include "game/LevelScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasComponent.h"
#include "engine/ui/UiTheme.h"
#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/VehicleControls.h"
#include "game/DrivingControls.h"
#include "game/LevelScreenNames.h"
#include "game/LevelScreens.h"
#include "game/LevelSprites.h"
#include "game/LevelTitle.h"
#include "level/InputManager.h"
#include "level/UiManager.h"
#include "level/WheelLamps.h"
#include "level/ZoneDirectionIndicator.h"
#include "meta/audio/AudioManager.h"

using namespace Engine;
using namespace Engine::UI;

namespace {

// Runs `action` on the screen controller, when it is still there, after
// the button click.
template <class F>
void OnClick(const UiRef<Button>& button, Ref<UiManager> screen, F action, bool click = true) {
    // The handler keeps a Ref and not a plain reference, as the button may be clicked when the
    // controller has gone; such a click does nothing. The sound is started before the action runs.
    button->OnClick.Add([screen, action, click] {
        if (UiManager* ui = screen.Get()) {
            if (click)
                ui->ButtonSound();
            action(*ui);
        }
    });
}

void SetUpController(UiManager& ui, const LevelScreens& s) {
    // Level end.
    ui.levelcompletePanel = s.LevelComplete;
    ui.LevelCompleteText = s.LevelCompleteTitle;
    ui.LevelCompleteStars = s.Stars;
    ui.RewardCoinText = s.RewardText;
    ui.LevelCompleteMayhemScoreText = s.MayhemScoreText;
    ui.LevelCompleteCashText = s.BalanceText;
    ui.GameOverCashText = s.GameOverBalance;
    ui.RewardedAdButton = s.RewardedAd;
    ui.RewardCashIcon = s.RewardCoin;
    ui.LevelCompleteCashIcon = s.BalanceCoin;
    ui.LevelCompleteCashParticles = s.CashParticles;
    ui.LevelCompleteBackToMenuButton = s.LevelCompleteToMenu;
    ui._happyFlagsContent = s.HappyFlags;
    ui._angryFlagsContent = s.AngryFlags;
    // UiManager makes its flags through this function, so the layout of a flag stays in
    // LevelScreens::AddFlag.
    ui._flagTemplate = [](Widget& row, const std::string& flag) -> Widget& {
        return LevelScreens::AddFlag(row, flag);
    };
    // Panels. (The parking-centre button of the controller is left empty:
    // nothing ever shows it.)
    ui.GameoverPanel = s.GameOver;
    ui.GameplayPanel = s.Gameplay;
    ui.PreGameplayPanel = s.Story;
    ui.PauseMenu = s.PauseMenu;
    ui.SettingPanel = s.Settings.SettingsPanel;
    ui._inputBlocker = s.InputBlocker;
    ui._noEnergyPopUp = s.NoEnergy;

    // Driving time.
    ui.LevelText = s.LevelLabel;
    ui.TimerText = s.TimerLabel;
    ui.CarCollideText = s.MayhemLabel;
    ui.ScoreToastText = s.ToastText;
    ui.ScoreToastCanvasGroup = s.Toast;
    ui.AcceleratorTutorialFinger = s.AcceleratorFinger;
    ui.BrakeTutorialFinger = s.BrakeFinger;
    ui.HandBrakeButton = s.Handbrake;
    ui.GameplayTutorialPanel = s.Tutorial;
    ui.BrakingTutorialOverlay = s.BrakeOverlay;
    ui.BrakingTutorialDismissArea = s.BrakeDismissArea;
    ui.PreGameStoryText = s.StoryText;
    ui.PreGameStoryImage = s.StoryPicture;
    ui.AvailableStoryImages = LevelSprites::StoryPictures();

    // Settings, as in the menu.
    ui.ControllerButtons = s.Settings.ControllerButtons;
    ui.GraphcisButtons = s.Settings.GraphicsButtons;
    // Controller and graphics buttons share one pair of looks, so a change to either look shows in
    // both rows.
    ui.ControllerButtonSelected = ui.GraphicsButtonSelectedSprite = s.Settings.SelectedLook;
    ui.ControllerNonButtonSelected = ui.GraphicsButtonNonSelectedSprite = s.Settings.PlainLook;
    ui.SoundButtonText = s.Settings.SoundCaption;
    ui.MusicButtonText = s.Settings.MusicCaption;
    // The mixers are dereferenced at once, so AudioManager must have all three before the screen
    // is built.
    ui.SoundMixer = AudioManager::SfxMixer()->Master();
    ui.MusicMixer = AudioManager::MusicMixer()->Master();
    ui.CarSoundMixer = AudioManager::CarMixer()->Master();
}

void BindButtons(const LevelScreens& s, Ref<UiManager> ui) {
    namespace Origin = LevelScreenNames;
    OnClick(s.StoryStart, ui, [](UiManager& x) { x.StartAfterStoryGame(); });
    OnClick(s.TutorialDismiss, ui, [](UiManager& x) { x.DismissTutorialPanel(); });
    // A touch inside the area dismisses the lesson as it goes down (the
    // controller watches for it); Enter or south reach it as a click.
    OnClick(s.BrakeDismissArea, ui, [](UiManager& x) { x.DismissBrakeTutorial(); });

    OnClick(s.Pause, ui, [](UiManager& x) { x.PauseGame(); });
    OnClick(s.Camera, ui, [](UiManager& x) { x.SwitchCamera(); });

    OnClick(s.Resume, ui, [](UiManager& x) { x.ResumeGame(); });
    OnClick(s.PauseSettings, ui, [](UiManager& x) { x.ShowSettingBtn(); }, false);
    OnClick(s.PauseRestart, ui, [](UiManager& x) {
        // The clock and the car's sound come back with the replayed level.
        x.ResumeGame();
        x.Restart(true);
    });
    OnClick(s.PauseToMenu, ui, [](UiManager& x) { x.Menu(Origin::PauseMenuOrigin); });
    OnClick(s.GiveUp, ui, [](UiManager& x) { x.GiveUp(); });

    // The index is captured by value and becomes the argument, so the order of the buttons gives
    // the number its meaning: the third controller button calls SetController(2).
    for (std::size_t i = 0; i < s.Settings.ControllerButtons.size(); ++i)
        OnClick(s.Settings.ControllerButtons[i], ui,
                [i](UiManager& x) { x.SetController(static_cast<int>(i)); });
    for (std::size_t i = 0; i < s.Settings.GraphicsButtons.size(); ++i)
        OnClick(s.Settings.GraphicsButtons[i], ui,
                [i](UiManager& x) { x.SetQuality(static_cast<int>(i)); });
    // The last argument turns off OnClick's own sound, which would otherwise come before the
    // toggle and then again after it.
    OnClick(s.Settings.SoundToggle, ui, [](UiManager& x) {
        // Toggled first, so that the click is heard when sound comes on.
        x.ToggleSounds();
        x.ButtonSound();
    }, false);
    OnClick(s.Settings.MusicToggle, ui, [](UiManager& x) { x.ToggleMusic(); });
    OnClick(s.Settings.SettingsClose, ui, [](UiManager& x) { x.HideSettingPanel(); }, false);

    OnClick(s.RewardedAd, ui, [](UiManager& x) { x.StartRewardedAd(); });
    OnClick(s.NextLevel, ui, [](UiManager& x) { x.LevelCompletedNextLevel(); });
    OnClick(s.LevelCompleteToMenu, ui,
            [](UiManager& x) { x.Menu(Origin::LevelCompleteMenuOrigin); });
    OnClick(s.GameOverRestart, ui, [](UiManager& x) { x.Restart(true); });
    OnClick(s.GameOverToMenu, ui, [](UiManager& x) { x.Menu(Origin::GameOverMenuOrigin); });
    OnClick(s.NoEnergyClose, ui, [](UiManager& x) { x.HideEnergyPopUp(); });
}

// The driving widgets are dereferenced without a check, so LevelScreens::Build must have filled
// them in.
void BindDriving(const LevelScreens& s, GameObject& screen) {
    DrivingControls::BindHold(*s.SteerLeft, DrivingButton::SteerLeft);
    DrivingControls::BindHold(*s.SteerRight, DrivingButton::SteerRight);
    DrivingControls::BindHold(*s.Brake, DrivingButton::Brake);
    DrivingControls::BindHold(*s.Handbrake, DrivingButton::Handbrake);
    DrivingControls::BindSteeringWheel(*s.SteeringWheelArea, *s.SteeringWheel);
    DrivingControls::BindJoystick(*s.JoystickArea, *s.JoystickKnob);

    auto& input = screen.AddComponent<InputManager>();
    input.RaceSlider = s.Accelerator;
    input.SliderImage = s.AcceleratorFill;
    // The release handler holds a Ref for the same reason as OnClick: the component may be gone by
    // then.
    Ref<InputManager> accelerator(input);
    s.Accelerator->OnPointerUp.Add([accelerator](const PointerEventData&) {
        if (InputManager* x = accelerator.Get())
            x->OnMoueUP();
    });

    auto& view = screen.AddComponent<DrivingControlsView>();
    view.Arrows = s.ArrowsGroup;
    view.Wheel = s.WheelGroup;
    view.Joystick = s.JoystickGroup;
    view.Handbrake = s.HandbrakeGroup;

    auto& indicator = screen.AddComponent<ZoneDirectionIndicator>();
    indicator.Indicator = s.ZoneIndicator;
    indicator.Arrow = s.ZoneArrow;
    indicator.DistanceText = s.ZoneDistance;
    screen.AddComponent<LevelTitle>().Label = s.StoryTitle;
    auto& lamps = screen.AddComponent<WheelLamps>();
    lamps.Lit = UiTheme::Current().Positive;
    // The lamps are built with this same colour in LevelScreens, so change both together or the
    // unlit look will differ from the built one.
    lamps.Dim = UiTheme::Current().Border;
    // Copied by index, in the order LampFL, LampFR, LampRL, LampRR; s.WheelLamps must be at least
    // as long as lamps.Lamps.
    for (std::size_t i = 0; i < lamps.Lamps.size(); ++i)
        lamps.Lamps[i] = s.WheelLamps[i];
}

}  // namespace

// Registering comes before Build, which refers to those pictures by name. When TryCurrent finds no
// render system, registering is skipped and the screen is still built, with its buttons bound as
// usual.
void LevelScene::BuildScreen(std::vector<std::string> stories, Ref<FollowCamera> camera) {
    // The story pictures and the HUD's own pictures.
    if (auto* render = RenderSystem::TryCurrent())
        LevelSprites::Register(render->Ui());

    GameObject& screen = GameObject::Create("LevelScreen");
    Canvas& root = screen.AddComponent<CanvasComponent>().Root();
    const LevelScreens screens = LevelScreens::Build(root);

    auto& ui = screen.AddComponent<UiManager>();
    SetUpController(ui, screens);
    ui.AvailableStoryDescriptions = std::move(stories);
    ui.cam = camera;
    BindButtons(screens, Ref<UiManager>(ui));
    BindDriving(screens, screen);
}
