#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "foundation/logging/TarnLogger.h"
#include "meta/menu/MenuManger.h"

namespace Engine {
class FollowCamera;
}

// The in-level screen. While a level is played it applies the stored
// control scheme, quality and sound settings, shows the story before the
// level, runs the tutorials of the first seven levels, keeps the level timer,
// the mayhem label and the score toast, pauses and resumes and opens the
// settings. At the level's end it runs the completion sequence (reward, cash
// animation, reports, progress, the level-complete panel with the rewarded-ad
// offer and the two flag rows), moves on to the next level, restarts, leaves
// for the menu or ends the level in failure.
//
// Screen elements are set up with the scene; any may be left empty.
class UiManager : public Engine::Component {
public:
    template <class T>
    using UiRef = Engine::UI::UiRef<T>;
    using TimeSpan = std::chrono::duration<double>;

    // The screen created last.
    static inline Engine::Ref<UiManager> Instance;

    static constexpr const char* SoundTogglePrefKey = "SFXToggle";
    static constexpr const char* MusicTogglePrefKey = "MusicToggle";
    // Linear drag that brings the car to a stop once the level has ended.
    static constexpr float StoppingDrag = 7.5f;
    // The reward with the rewarded-ad bonus: three times the base reward.
    static constexpr std::int32_t RewardedAdLevelReward = 900;
    static constexpr std::int32_t MaxMayhemCash = 200;
    // Seconds of game time from the completion to the level-complete panel.
    static constexpr float LevelCompletePanelDelay = 0.4f;
    // Seconds of game time behind the input blocker before a paid next level.
    static constexpr float NextLevelDelay = 3.0f;
    // Cash animation: wait before the first coin, flight time, gap between coins.
    static constexpr float CashAnimationDelay = 0.5f;
    static constexpr float CashAnimationDuration = 0.8f;
    static constexpr float CashParticleInterval = 0.05f;
    // Flag rows: two flags a line, 91 units a line, 40 units of margin.
    static constexpr float FlagRowLineHeight = 91.0f;
    static constexpr float FlagRowMargin = 40.0f;
    // The accelerator finger goes once the car is this far from its start.
    static constexpr float AcceleratorFingerDistance = 5.0f;

    // Level end (copied at set-up).
    std::int32_t CurrentLevel = 0;
    // Crash count for the stars: every crash the car reports adds one.
    std::int32_t NumberOfCrashes = 0;
    // The "Coin" balance at set-up.
    std::int32_t LevelStartPlayerCoins = 0;
    bool RewardedAdRewardGiven = false;
    Tarn::Services::TarnLogger Logger;

    // Level-complete and game-over panels.
    UiRef<Engine::UI::Widget> levelcompletePanel;
    UiRef<Engine::UI::Text> LevelCompleteText;
    std::array<UiRef<Engine::UI::Widget>, 3> LevelCompleteStars;
    UiRef<Engine::UI::Text> RewardCoinText;
    UiRef<Engine::UI::Text> LevelCompleteMayhemScoreText;
    UiRef<Engine::UI::Text> LevelCompleteCashText, GameOverCashText;
    UiRef<Engine::UI::Button> RewardedAdButton;
    // Start and end points of the cash animation, and the coins that fly.
    UiRef<Engine::UI::Widget> RewardCashIcon, LevelCompleteCashIcon;
    std::vector<UiRef<Engine::UI::Widget>> LevelCompleteCashParticles;
    UiRef<Engine::UI::Widget> LevelCompleteBackToMenuButton;
    UiRef<Engine::UI::Widget> GameoverPanel, GameplayPanel, PreGameplayPanel, PauseMenu,
        SettingPanel;
    UiRef<Engine::UI::Widget> ParkingCenterBtn;
    UiRef<Engine::UI::Text> LevelText;
    UiRef<Engine::UI::Widget> _inputBlocker;
    UiRef<Engine::UI::Widget> _noEnergyPopUp;
    // Flags of the greeted and of the angered drivers (flag sprite names),
    // no two alike; and what makes one flag entry of a row.
    std::vector<std::string> _happyFlags, _angryFlags;
    std::function<Engine::UI::Widget&(Engine::UI::Widget& row, const std::string& flag)>
        _flagTemplate;
    UiRef<Engine::UI::Widget> _happyFlagsContent, _angryFlagsContent;

    // Driving time.
    bool _carSoundMuted = false;
    bool TutorialPanelActive = false;
    Engine::Vector3 PlayerSpawnLocation;
    TimeSpan LevelTimer{0};
    float LevelTimerUpdateTimer = 0;
    float LevelTimerUpdateInterval = 0.2f;
    float ScoreToastTimerLength = 1.0f;
    float ScoreToastTimer = 0;
    UiRef<Engine::UI::Text> ScoreToastText;
    UiRef<Engine::UI::CanvasGroup> ScoreToastCanvasGroup;
    UiRef<Engine::UI::Text> CarCollideText;
    UiRef<Engine::UI::Text> TimerText;
    UiRef<Engine::UI::Text> SoundButtonText, MusicButtonText;
    // The sound-effect, music and car-engine groups; each group's mixer
    // exposes "Volume" in decibels.
    std::shared_ptr<Engine::AudioMixerGroup> SoundMixer, MusicMixer, CarSoundMixer;
    std::vector<UiRef<Engine::UI::Button>> ControllerButtons, GraphcisButtons;
    ButtonLook ControllerButtonSelected, ControllerNonButtonSelected,
        GraphicsButtonSelectedSprite, GraphicsButtonNonSelectedSprite;
    UiRef<Engine::UI::Widget> AcceleratorTutorialFinger, BrakeTutorialFinger;
    UiRef<Engine::UI::Widget> HandBrakeButton;
    UiRef<Engine::UI::Widget> GameplayTutorialPanel;
    UiRef<Engine::UI::Widget> BrakingTutorialOverlay;
    UiRef<Engine::UI::Widget> BrakingTutorialDismissArea;
    UiRef<Engine::UI::Text> PreGameStoryText;
    UiRef<Engine::UI::Image> PreGameStoryImage;
    // Story texts by level index (0 to 12), then the ones drawn for later
    // levels; the story picture sprites to draw from.
    std::vector<std::string> AvailableStoryDescriptions;
    std::vector<std::string> AvailableStoryImages;
    Engine::Ref<Engine::FollowCamera> cam;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Settings.
    bool IsSoundOn() const;
    bool IsMusicOn() const;
    bool IsCarSoundOn() const;
    bool IsInTutorial() const { return CurrentLevel < 7; }
    void SetController(int Index);
    void SetQuality(int Index);
    void ToggleSounds();
    void ToggleMusic();
    void UpdateSounds();
    void UpdateMusic();
    static std::string GetControllerName(int index);
    static std::string GetGraphicsSettingName(int index);

    // Story and tutorials.
    void SetupStory();
    void StartAfterStoryGame();
    void UpdateTutorialFingers();
    void DismissTutorialPanel();
    void ShowBrakeTutorial();
    void DismissBrakeTutorial();

    // Timer, mayhem label, toast.
    std::string GetCurrentLevelTime() const;
    void UpdateMayhemText();
    void ToastMayhemScore(std::int32_t value);

    // Pause, settings, pop-up, camera.
    void PauseGame();
    void ResumeGame();
    // The pause menu's "give up": resumes and ends the level in failure.
    void GiveUp();
    void ShowSettingBtn();
    void HideSettingPanel();
    void HideEnergyPopUp();
    void ButtonSound();
    void SwitchCamera();
    // The gameplay panel is up with nothing over it: the player is driving,
    // and the pause keys pause.
    bool IsDriving() const;

    // Level end.
    // Prepares the screen for the level just set up (one frame after every
    // level set-up).
    void Reset();
    // Starts the completion sequence, unless the level is already complete.
    void LevelComplete();
    std::int32_t GetMayhemScore() const;
    std::int32_t GetMayhemCash() const;
    std::int32_t GetExtraCash() const;
    std::int32_t GetRewardAmount() const;
    void AutoParkingAnimation();
    void GetAllFlags();
    void SetLevelCompleteFlags();
    Engine::Routine AnimateCashParticles(UiRef<Engine::UI::Widget> from,
                                         UiRef<Engine::UI::Widget> to, bool goToNextLevel);
    void StartRewardedAd();
    void CompletedRewardedAd();
    void LevelCompletedNextLevel();
    void Restart(bool restartTheSameLevel);
    void Menu(std::string_view source);
    void Gameover();
    void SendLevelEndedAnalytics(bool victory);
    static std::string CreateReviewPopupSourceName(std::int32_t level);
    // Told of every crash of the player's car: one star less for each.
    void CheckAccident(std::int32_t value);

private:
    Engine::Routine LevelCompleteSequence(std::string_view caller);
    Engine::Routine PaidNextLevel();
    void UpdateTutorial();
    void UpdateLevelTimer();
    void UpdateScoreToast();
    void UpdateKeys();

    // The player was driving at the end of the last frame (see UpdateKeys).
    bool _wasDriving = false;
    // Reset has run: the per-frame tutorial steps know the level.
    bool _setUp = false;
    Engine::RoutineHandle _paidNextLevel;
};
