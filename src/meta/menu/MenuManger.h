#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/GameConfig.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

// The look of a settings button: its sprite and tint, and for a themed
// button its fill in every state.
struct ButtonLook {
    ButtonLook() = default;
    ButtonLook(std::string sprite, Engine::Color tint,
               std::optional<Engine::UI::ButtonStateColors> colors = std::nullopt)
        : Sprite(std::move(sprite)), Tint(tint), Colors(colors) {}

    std::string Sprite;
    Engine::Color Tint = Engine::Color::White();
    std::optional<Engine::UI::ButtonStateColors> Colors;
    void ApplyTo(Engine::UI::Image& image) const {
        image.SetSprite(Sprite);
        image.SetColor(Tint);
        if (Colors)
            if (auto* button = dynamic_cast<Engine::UI::Button*>(&image))
                button->StateColors = *Colors;
    }
};

// The main menu's controller: it restores the player's settings at start
// (control scheme, quality, music and sound), shows the player's name, draws
// the car stat bars for the garage, goes on to the level selection when there
// is enough energy, and holds the game configuration and the screens that the
// level start uses. Screen references are set up with the scene; any may be
// left empty.
class MenuManger : public Engine::Component {
public:
    static constexpr int MaxStatsBlocks = 8;
    static constexpr const char* SoundTogglePrefKey = "SFXToggle";
    static constexpr const char* MusicTogglePrefKey = "MusicToggle";

    // The menu created last (no duplicate check).
    static inline Engine::Ref<MenuManger> Instance;
    // A menu reward is pending.
    static inline bool isRewarded = false;

    std::shared_ptr<const ::GameConfig> GameConfig;

    // Builds one block of a stat bar under the given holder.
    std::function<Engine::UI::Widget&(Engine::UI::Widget& holder)> CarStatsBlockTemplate;
    Engine::UI::UiRef<Engine::UI::Widget> CarStatsTopSpeedParent, CarStatsBrakeParent,
        CarStatsAccelerationParent, CarStatsWeightParent;
    std::vector<Engine::UI::UiRef<Engine::UI::Widget>> CarStatBlocks;

    Engine::UI::UiRef<Engine::UI::Widget> HomePanel, LoadingPanel, _selectModePanel,
        _backButtonPanel, _AvatarPanel, _InputBlocker, _noEnergyPopUp;
    Engine::UI::UiRef<Engine::UI::Text> SoundButtonText, MusicButtonText, AvatarText;
    std::vector<Engine::UI::UiRef<Engine::UI::Button>> ControllerButtons, GraphcisButtons;
    ButtonLook ControllerButtonSelected, ControllerNonButtonSelected,
        GraphicsButtonSelectedSprite, GraphicsButtonNonSelectedSprite;
    std::shared_ptr<Engine::AudioMixerGroup> SoundMixer, MusicMixer;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void DriveButtonClick();
    void OnDriveButton();
    void ShowPanel(const Engine::UI::UiRef<Engine::UI::Widget>& panel);
    void HidePanel(const Engine::UI::UiRef<Engine::UI::Widget>& Panel);
    void HideEnergyPopUp();
    void EnableInputBlocker(bool enable);

    void SetController(int Index);
    void SetQuality(int Index);
    void ToggleSounds();
    void ToggleMusic();
    void UpdateSounds();
    void UpdateMusic();
    static std::string GetControllerName(int index);
    static std::string GetGraphicsSettingName(int index);

    void UpdateCarStats(const CarConfig& config);
    void ButtonSound();
    void OnRewardButton();
    void GiveReward(std::int32_t Reward);
    void ShowReview();
    void OpenLink(std::string_view URL);

    // Buttons of the menu that do nothing.
    void OnGarageButton() {}
    void OnWatchVideoAdButton() {}
    void OnSettingButton() {}
    void OnMoreGames() {}
    void SubmitButton() {}
    void ShowBanner() {}
    void HideBanner() {}
    void ShowInterstitial() {}

    // Blocks of a full bar for a stat on the 0..100 scale.
    static int StatBlocks(std::int32_t stat);

private:
    void ApplyToggle(const char* key, const std::shared_ptr<Engine::AudioMixerGroup>& group,
                     const Engine::UI::UiRef<Engine::UI::Text>& caption, const char* name);
};
