#pragma once

// Stable names of the in-level screen's panels and controls: scripted input
// ("frame 30 press StoryStart"), the autopilot and tests press them by name.
namespace LevelScreenNames {

// Panels.
inline constexpr const char* StoryPanel = "StoryPanel";
inline constexpr const char* GameplayPanel = "GameplayPanel";
inline constexpr const char* TutorialPanel = "TutorialPanel";
inline constexpr const char* BrakeTutorialOverlay = "BrakeTutorialOverlay";
inline constexpr const char* BrakeTutorialDismissArea = "BrakeTutorialDismissArea";
inline constexpr const char* PausePanel = "PausePanel";
inline constexpr const char* SettingsPanel = "LevelSettingsPanel";
inline constexpr const char* LevelCompletePanel = "LevelCompletePanel";
inline constexpr const char* GameOverPanel = "GameOverPanel";
inline constexpr const char* NoEnergyPanel = "LevelNoEnergyPanel";
inline constexpr const char* InputBlocker = "LevelInputBlocker";

// The story screen.
inline constexpr const char* StoryStart = "StoryStart";
// The first level's tutorial panel.
inline constexpr const char* TutorialDismiss = "TutorialDismiss";
// The gameplay panel.
inline constexpr const char* PauseButton = "Pause";
inline constexpr const char* CameraButton = "Camera";
inline constexpr const char* SteerLeftButton = "ArrowLeft";
inline constexpr const char* SteerRightButton = "ArrowRight";
inline constexpr const char* Accelerator = "Accelerator";
inline constexpr const char* BrakeButton = "Brake";
inline constexpr const char* HandbrakeButton = "Handbrake";
// The pause menu.
inline constexpr const char* Resume = "Resume";
inline constexpr const char* PauseSettings = "PauseSettings";
inline constexpr const char* PauseRestart = "PauseRestart";
inline constexpr const char* PauseMenu = "PauseMenu";
inline constexpr const char* GiveUp = "GiveUp";
// The settings panel (the same control names as the main menu's).
inline constexpr const char* SoundToggle = "SoundToggle";
inline constexpr const char* MusicToggle = "MusicToggle";
inline constexpr const char* SettingsClose = "SettingsClose";
// Controller buttons are "Controller0" .. "Controller3", quality buttons
// "Graphics0" .. "Graphics2".
// The level-complete panel.
inline constexpr const char* NextLevel = "NextLevel";
inline constexpr const char* RewardedAd = "RewardedAd";
inline constexpr const char* LevelCompleteMenu = "LevelCompleteMenu";
// The game-over panel.
inline constexpr const char* GameOverRestart = "GameOverRestart";
inline constexpr const char* GameOverMenu = "GameOverMenu";
// The no-energy pop-up.
inline constexpr const char* NoEnergyClose = "LevelNoEnergyClose";

// The origin texts of the back-to-menu buttons (LeaveCoreToMenu).
inline constexpr const char* PauseMenuOrigin = "PauseMenu";
inline constexpr const char* LevelCompleteMenuOrigin = "LevelCompletePanel";
inline constexpr const char* GameOverMenuOrigin = "GameOverPanel";

}  // namespace LevelScreenNames
