/*
 * Runs the screen while a level is played: settings, story, tutorials, timer, score toast, pausing
 * and keys. Awake publishes the instance and applies the stored choices; after that Update drives
 * the timed parts each frame, while buttons and other level code call the rest. Story, brake
 * tutorial and pause share one pattern: each stops the clock and sets _carSoundMuted, and its
 * closing method undoes both. UpdateSounds has to follow every change of that flag, since it is
 * what carries the flag to the mixer.
 */
#include "level/UiManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ads/GoogleBannerAdsManager.h"
#include "analytics/events/AnalyticsEvents.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Random.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/FollowCamera.h"
#include "foundation/logging/PlatformLog.h"
#include "host/KorinManager.h"
#include "level/GameManager.h"
#include "level/UiManagerParts.h"
#include "meta/audio/AudioManager.h"
#include "meta/menu/SettingsControls.h"

using namespace UiManagerParts;

void UiManager::Awake() {
    Instance = *this;
    // Controller 0 and quality 2 apply when the store holds no choice yet.
    SetController(Settings().GetInt("MobileController", 0));
    SetQuality(Settings().GetInt("Quality", 2));
}

void UiManager::Start() {
    Instance = *this;
    if (KorinManager* host = KorinManager::Instance.Get())
        if (auto* banner = host->GetGameObject().GetComponent<GoogleBannerAdsManager>())
            banner->LoadAd();
}

void UiManager::OnDestroy() {
    // A newer screen may have taken the handle already; only the screen that still holds it may
    // clear it.
    if (Instance.Get() == this)
        Instance = {};
}

// Settings.

bool UiManager::IsSoundOn() const {
    return SettingsControls::IsOn(SoundTogglePrefKey);
}

bool UiManager::IsMusicOn() const {
    return SettingsControls::IsOn(MusicTogglePrefKey);
}

bool UiManager::IsCarSoundOn() const {
    // The mute is temporary and never stored, so lifting it brings back whatever the player chose.
    return IsSoundOn() && !_carSoundMuted;
}

void UiManager::SetController(int Index) {
    // The setting is applied only if the selection succeeds, so the buttons and the active scheme
    // stay in step.
    if (SettingsControls::SelectOne(ControllerButtons, Index, ControllerButtonSelected,
                                    ControllerNonButtonSelected))
        SettingsControls::ApplyController(Index);
}

void UiManager::SetQuality(int Index) {
    if (SettingsControls::SelectOne(GraphcisButtons, Index, GraphicsButtonSelectedSprite,
                                    GraphicsButtonNonSelectedSprite))
        SettingsControls::ApplyQuality(Index);
}

void UiManager::ToggleSounds() {
    // The toggle changes the stored value first; UpdateSounds then reads it back for the caption
    // and the mixers.
    SettingsControls::Toggle(SoundTogglePrefKey);
    UpdateSounds();
}

void UiManager::ToggleMusic() {
    SettingsControls::Toggle(MusicTogglePrefKey);
    UpdateMusic();
}

void UiManager::UpdateMusic() {
    const bool on = IsMusicOn();
    SettingsControls::ApplyCaption(MusicButtonText, "Music", on);
    SettingsControls::ApplyVolume(MusicMixer, on);
}

void UiManager::UpdateSounds() {
    const bool on = IsSoundOn();
    SettingsControls::ApplyCaption(SoundButtonText, "SFX", on);
    SettingsControls::ApplyVolume(SoundMixer, on);
    // The engine group follows the same toggle as the effects, but also stays silent while the
    // game is held.
    SettingsControls::ApplyVolume(CarSoundMixer, IsCarSoundOn());
}

std::string UiManager::GetControllerName(int index) {
    return SettingsControls::ControllerName(index);
}

std::string UiManager::GetGraphicsSettingName(int index) {
    return SettingsControls::GraphicsSettingName(index);
}

// Story and tutorials.

void UiManager::SetupStory() {
    Tarn::Shared::PlatformLog::Info(
        "SetupStory SetupStory SetupStory SetupStory SetupStory SetupStory SetupStory SetupStory "
        "SetupStory ");
    // The clock stands still until the player closes the story screen; a
    // scene without one has nothing that would start it again.
    if (PreGameplayPanel) {
        Engine::Time::SetTimeScale(0);
        _carSoundMuted = true;
    }
    UpdateSounds();

    // Levels up to index 12 have their own text; later ones draw from the rest.
    constexpr std::int32_t LastOwnStory = 12;
    const auto count = static_cast<std::int32_t>(AvailableStoryDescriptions.size());
    std::string story;
    // With 20 texts, level 5 takes text 5 and level 15 draws one from 13 to 19, the upper bound
    // being exclusive. With 13 texts or fewer a later level has nothing to draw from, and the
    // story stays empty.
    if (CurrentLevel >= 0 && CurrentLevel <= LastOwnStory && CurrentLevel < count)
        story = AvailableStoryDescriptions[static_cast<std::size_t>(CurrentLevel)];
    else if (CurrentLevel > LastOwnStory && count > LastOwnStory + 1)
        story = AvailableStoryDescriptions[static_cast<std::size_t>(
            Engine::Random::Range(LastOwnStory + 1, count))];
    // Set even when the story is empty, so no text from an earlier level remains.
    if (auto* text = PreGameStoryText.Get())
        text->SetText(story);
    if (!AvailableStoryImages.empty())
        if (auto* image = PreGameStoryImage.Get())
            image->SetSprite(AvailableStoryImages[static_cast<std::size_t>(
                Engine::Random::Range(0, static_cast<int>(AvailableStoryImages.size())))]);
}

void UiManager::StartAfterStoryGame() {
    SetShown(PreGameplayPanel, false);
    Engine::Time::SetTimeScale(1);
    _carSoundMuted = false;
    UpdateSounds();
    SetShown(GameplayPanel, true);
}

void UiManager::UpdateTutorialFingers() {
    SetShown(AcceleratorTutorialFinger, CurrentLevel == 0);
    SetShown(BrakeTutorialFinger, CurrentLevel == 1);
}

void UiManager::DismissTutorialPanel() {
    // A repeated call does nothing, so the event is not sent and the fingers are not reset again.
    if (!TutorialPanelActive)
        return;
    // UpdateTutorial waits for this flag; once it is off, the per-frame tutorial steps begin.
    TutorialPanelActive = false;
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsEvents::FirstTimeEver(*analytics, Settings(),
                                                       "DismissTutorialPanel");
    SetShown(GameplayTutorialPanel, false);
    UpdateTutorialFingers();
}

void UiManager::ShowBrakeTutorial() {
    // The clock stays stopped until DismissBrakeTutorial, which UpdateTutorial calls on a press
    // inside the dismiss area.
    Engine::Time::SetTimeScale(0);
    _carSoundMuted = true;
    UpdateSounds();
    SetShown(BrakeTutorialFinger, true);
    SetShown(BrakingTutorialOverlay, true);
}

void UiManager::DismissBrakeTutorial() {
    Engine::Time::SetTimeScale(1);
    _carSoundMuted = false;
    UpdateSounds();
    SetShown(BrakeTutorialFinger, false);
    SetShown(BrakingTutorialOverlay, false);
}

// The frame.

void UiManager::Update() {
    // Before the first set-up the level is not known yet: a later level must
    // not lose its handbrake button to a first frame taken for level 0.
    if (_setUp && CurrentLevel <= 6)
        UpdateTutorial();
    UpdateLevelTimer();
    UpdateScoreToast();
    UpdateKeys();
}

void UiManager::UpdateTutorial() {
    // The steps below would otherwise bring fingers back over the tutorial panel or the end
    // screens.
    if (TutorialPanelActive || GameManager::IsLevelComplete || GameManager::isGameover)
        return;
    // Input is polled here because the clock stands still under the overlay. A press outside the
    // dismiss area leaves the tutorial open.
    if (CurrentLevel == 3 && Shown(BrakingTutorialOverlay)) {
        auto* input = Engine::InputSystem::TryCurrent();
        auto* area = BrakingTutorialDismissArea.Get();
        if (input && area && input->State().PointerDown() &&
            area->ContainsScreenPoint(input->State().PointerPosition()))
            DismissBrakeTutorial();
    }
    // Level 1 shows the finger again every frame; on level 3 it follows the overlay instead.
    if (CurrentLevel == 1)
        SetShown(BrakeTutorialFinger, true);
    if (CurrentLevel == 0)
        if (Engine::GameObject* car = GameManager::MainPlayer.Get())
            if (Engine::Vector3::Distance(car->GetTransform().Position(), PlayerSpawnLocation) >
                AcceleratorFingerDistance)
                SetShown(AcceleratorTutorialFinger, false);
    // Repeated each frame, so the button stays hidden on levels 0 to 6 even if something else
    // shows it.
    SetShown(HandBrakeButton, false);
}

void UiManager::UpdateLevelTimer() {
    const float delta = Engine::Time::DeltaTime();
    LevelTimer += TimeSpan(delta);
    // Limits how often the label is rewritten, not how the time is counted. At 0.1 s a frame and
    // an interval of 0.2, three frames bring the counter to 0.3 and the fourth rewrites the label.
    if (LevelTimerUpdateTimer > LevelTimerUpdateInterval) {
        LevelTimerUpdateTimer = 0;
        if (auto* text = TimerText.Get())
            text->SetText(GetCurrentLevelTime());
    } else {
        LevelTimerUpdateTimer += delta;
    }
}

std::string UiManager::GetCurrentLevelTime() const {
    // Rounded down, so 75.9 s reads 01:15. Minutes wrap at the hour: 3661 s reads 01:01.
    const auto seconds = static_cast<long long>(std::floor(LevelTimer.count()));
    return fmt::format("{:02}:{:02}", (seconds / 60) % 60, seconds % 60);
}

void UiManager::UpdateMayhemText() {
    if (auto* text = CarCollideText.Get())
        text->SetText(std::to_string(GetMayhemScore()));
}

void UiManager::ToastMayhemScore(std::int32_t value) {
    // A new score replaces the text and restarts the full display time; values are not added up.
    if (auto* text = ScoreToastText.Get())
        text->SetText(fmt::format("+{}", value));
    if (auto* group = ScoreToastCanvasGroup.Get())
        group->SetAlpha(1);
    ScoreToastTimer = ScoreToastTimerLength;
}

void UiManager::UpdateScoreToast() {
    auto* group = ScoreToastCanvasGroup.Get();
    if (ScoreToastTimer <= 0) {
        if (group)
            group->SetAlpha(0);
        if (auto* text = ScoreToastText.Get())
            text->SetText("");
        // Keeps the overshoot of the last frame from lingering as a negative time.
        ScoreToastTimer = 0;
        return;
    }
    ScoreToastTimer -= Engine::Time::DeltaTime();
    // Full opacity for the first half, then a linear fade: with a length of 1 s, 0.25 s left gives
    // 0.5. A length of zero would divide by zero, hence the check, and the clamp catches a timer
    // that has just gone below 0.
    const float half = ScoreToastTimerLength / 2;
    if (ScoreToastTimer <= half && group)
        group->SetAlpha(std::clamp(half > 0 ? ScoreToastTimer / half : 0.0f, 0.0f, 1.0f));
}

// Pause, settings, camera.

void UiManager::PauseGame() {
    Engine::Time::SetTimeScale(0);
    _carSoundMuted = true;
    UpdateSounds();
    if (Engine::CarController* controller = PlayerController())
        controller->SetEnabled(true);
    SetShown(PauseMenu, true);
}

void UiManager::ResumeGame() {
    Engine::Time::SetTimeScale(1);
    _carSoundMuted = false;
    UpdateSounds();
    if (Engine::CarController* controller = PlayerController())
        controller->SetEnabled(true);
    SetShown(PauseMenu, false);
}

void UiManager::GiveUp() {
    // Resuming first restarts the clock and closes the pause menu, so the failure does not start
    // in a stopped game.
    ResumeGame();
    Gameover();
}

void UiManager::ShowSettingBtn() {
    ButtonSound();
    SetShown(SettingPanel, true);
}

void UiManager::HideSettingPanel() {
    ButtonSound();
    SetShown(SettingPanel, false);
}

void UiManager::HideEnergyPopUp() {
    SetShown(_noEnergyPopUp, false);
}

void UiManager::ButtonSound() {
    AudioManager::PlayButtonSound();
}

void UiManager::SwitchCamera() {
    if (Engine::FollowCamera* follow = cam.Get())
        follow->NextViewMode();
}

bool UiManager::IsDriving() const {
    // The end flags count at once, even before an end panel is up.
    if (GameManager::IsLevelComplete || GameManager::isGameover)
        return false;
    if (!Shown(GameplayPanel))
        return false;
    // Every screen that stops driving, or waits for the player, is over it.
    for (const auto* panel : {&PreGameplayPanel, &PauseMenu, &SettingPanel, &BrakingTutorialOverlay,
                              &GameplayTutorialPanel, &levelcompletePanel, &GameoverPanel,
                              &_noEnergyPopUp, &_inputBlocker})
        if (Shown(*panel))
            return false;
    return true;
}

void UiManager::UpdateKeys() {
    // Escape / P / the gamepad's start pause; P and start resume too (Escape
    // on the pause menu is its back action). A key that closed a panel in
    // this frame (Escape on the pause menu) does not pause again: keys act
    // only when the player was already driving at the end of the last frame.
    const bool driving = IsDriving();
    // The old value is read before it is overwritten, and the new one is stored even when there is
    // no input system, so the history never skips a frame.
    const bool wasDriving = _wasDriving;
    _wasDriving = driving;
    auto* system = Engine::InputSystem::TryCurrent();
    if (!system)
        return;
    const Engine::Input& input = system->State();
    using Engine::GamepadButton;
    using Engine::KeyCode;
    const bool pauseKey = input.GetKeyDown(KeyCode::Escape) || input.GetKeyDown(KeyCode::P) ||
                          input.GetButtonDown(GamepadButton::Start);
    if (driving && wasDriving) {
        if (pauseKey) {
            ButtonSound();
            PauseGame();
            // The value stored above dates from before the pause. Clearing it means that a resume
            // before the next update still costs one frame before keys act.
            _wasDriving = false;
            return;
        }
        if (input.GetKeyDown(KeyCode::C) || input.GetButtonDown(GamepadButton::North))
            SwitchCamera();
        // Driving keys and the resume keys below never act in the same frame.
        return;
    }
    // With the settings open over the pause menu the resume keys do nothing, so the game cannot
    // start running beneath them.
    if (Shown(PauseMenu) && !Shown(SettingPanel) &&
        (input.GetKeyDown(KeyCode::P) || input.GetButtonDown(GamepadButton::Start))) {
        ButtonSound();
        ResumeGame();
    }
}
