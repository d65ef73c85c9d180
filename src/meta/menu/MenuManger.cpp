#include "meta/menu/MenuManger.h"

#include <cmath>

#include "ads/GoogleBannerAdsManager.h"
#include "analytics/events/AnalyticsPlayerProperties.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/Random.h"
#include "engine/audio/AudioMixer.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/vehicle/VehicleControls.h"
#include "foundation/logging/PlatformLog.h"
#include "host/KorinManager.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyManager.h"
#include "meta/shop/ShopManager.h"

namespace {

using Engine::UI::UiRef;
using Engine::UI::Widget;

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

void SetShown(const UiRef<Widget>& panel, bool shown) {
    if (Widget* w = panel.Get())
        w->SetActive(shown);
}

// Marks button `index` of `buttons` selected and the others not. True when
// some button had that index.
bool SelectOne(const std::vector<UiRef<Engine::UI::Button>>& buttons, int index,
               const ButtonLook& selected, const ButtonLook& other) {
    bool found = false;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Engine::UI::Button* button = buttons[i].Get();
        const bool match = index >= 0 && static_cast<std::size_t>(index) == i;
        found = found || match;
        if (button)
            (match ? selected : other).ApplyTo(*button);
    }
    return found;
}

}  // namespace

void MenuManger::Awake() {
    Instance = *this;
    SetShown(_selectModePanel, true);
    Tarn::Shared::PlatformLog::Info("Loaded menu manger");
    KorinManager* host = KorinManager::Instance.Get();
    if (host && !host->AccountInfo.IsNewAccount)
        host->SendGameLoadedEvent();
}

void MenuManger::OnDestroy() {
    if (Instance.Get() == this)
        Instance = {};
}

void MenuManger::Start() {
    auto& settings = Settings();
    const std::string fresh = "Driver " + std::to_string(Engine::Random::Range(10000, 99999));
    const std::string name = settings.GetString("Name", fresh);
    settings.SetString("Name", name);
    if (auto* avatar = AvatarText.Get())
        avatar->SetText(name);
    SetController(settings.GetInt("MobileController", 0));
    SetQuality(settings.GetInt("Quality", 2));
    UpdateMusic();
    UpdateSounds();
    if (KorinManager* host = KorinManager::Instance.Get())
        if (auto* banner = host->GetGameObject().GetComponent<GoogleBannerAdsManager>())
            banner->LoadAd();
}

void MenuManger::DriveButtonClick() {
    EnergyManager* energy = EnergyManager::Instance.Get();
    if (energy && !energy->HasEnoughEnergy()) {
        SetShown(_noEnergyPopUp, true);
        return;
    }
    HidePanel(HomePanel);
    ShowPanel(_selectModePanel);
    ShowPanel(_backButtonPanel);
    HidePanel(_AvatarPanel);
}

void MenuManger::OnDriveButton() {
    SetShown(LoadingPanel, true);
}

void MenuManger::ShowPanel(const UiRef<Widget>& panel) {
    ButtonSound();
    SetShown(panel, true);
}

void MenuManger::HidePanel(const UiRef<Widget>& Panel) {
    ButtonSound();
    SetShown(Panel, false);
}

void MenuManger::HideEnergyPopUp() {
    SetShown(_noEnergyPopUp, false);
}

void MenuManger::EnableInputBlocker(bool enable) {
    SetShown(_InputBlocker, enable);
}

void MenuManger::SetController(int Index) {
    if (!SelectOne(ControllerButtons, Index, ControllerButtonSelected,
                   ControllerNonButtonSelected))
        return;
    Settings().SetInt("MobileController", Index);
    Engine::VehicleControls::Instance().SetMode(Index);
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsPlayerProperties::SetControllerSettings(
            *analytics, GetControllerName(Index));
}

void MenuManger::SetQuality(int Index) {
    if (!SelectOne(GraphcisButtons, Index, GraphicsButtonSelectedSprite,
                   GraphicsButtonNonSelectedSprite))
        return;
    Settings().SetInt("Quality", Index);
    Engine::QualitySettings::SetQualityLevel(Index);
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsPlayerProperties::SetGraphicsSettings(
            *analytics, GetGraphicsSettingName(Index));
}

void MenuManger::ToggleSounds() {
    auto& settings = Settings();
    settings.SetInt(SoundTogglePrefKey, settings.GetInt(SoundTogglePrefKey, 1) == 1 ? 0 : 1);
    UpdateSounds();
}

void MenuManger::ToggleMusic() {
    auto& settings = Settings();
    settings.SetInt(MusicTogglePrefKey, settings.GetInt(MusicTogglePrefKey, 1) == 1 ? 0 : 1);
    UpdateMusic();
}

void MenuManger::ApplyToggle(const char* key, const std::shared_ptr<Engine::AudioMixerGroup>& group,
                             const UiRef<Engine::UI::Text>& caption, const char* name) {
    const bool on = Settings().GetInt(key, 1) == 1;
    if (auto* text = caption.Get())
        text->SetText(std::string(name) + (on ? " - On" : " - Off"));
    if (group)
        if (auto mixer = group->Mixer())
            mixer->SetFloat("Volume", on ? 0.0f : -80.0f);
}

void MenuManger::UpdateSounds() {
    ApplyToggle(SoundTogglePrefKey, SoundMixer, SoundButtonText, "SFX");
}

void MenuManger::UpdateMusic() {
    ApplyToggle(MusicTogglePrefKey, MusicMixer, MusicButtonText, "Music");
}

std::string MenuManger::GetControllerName(int index) {
    switch (index) {
    case 0: return "Arrow";
    case 1: return "Gyro";
    case 2: return "Wheel";
    default: return "Unknown";
    }
}

std::string MenuManger::GetGraphicsSettingName(int index) {
    switch (index) {
    case 0: return "Low";
    case 1: return "Medium";
    case 2: return "High";
    default: return "Unknown";
    }
}

int MenuManger::StatBlocks(std::int32_t stat) {
    float share = static_cast<float>(stat) / 100.0f;
    share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
    return static_cast<int>(std::ceil(share * static_cast<float>(MaxStatsBlocks)));
}

void MenuManger::UpdateCarStats(const CarConfig& config) {
    for (auto& block : CarStatBlocks)
        if (Widget* w = block.Get())
            w->Destroy();
    CarStatBlocks.clear();
    if (!CarStatsBlockTemplate)
        return;
    const std::pair<std::int32_t, UiRef<Widget>*> bars[] = {
        {config.MaxSpeed, &CarStatsTopSpeedParent},
        {config.BrakePower, &CarStatsBrakeParent},
        {config.Acceleration, &CarStatsAccelerationParent},
        {config.Weight, &CarStatsWeightParent},
    };
    for (const auto& [stat, holder] : bars) {
        Widget* parent = holder->Get();
        if (!parent)
            continue;
        for (int i = 0, n = StatBlocks(stat); i < n; ++i)
            CarStatBlocks.push_back(CarStatsBlockTemplate(*parent));
    }
}

void MenuManger::ButtonSound() {
    AudioManager::PlayButtonSound();
}

void MenuManger::OnRewardButton() {
    isRewarded = true;
}

void MenuManger::GiveReward(std::int32_t Reward) {
    isRewarded = false;
    auto& settings = Settings();
    const std::int32_t coins = settings.GetInt("Coin", 0) + Reward;
    settings.SetInt("Coin", coins);
    if (ShopManager* garage = ShopManager::instance.Get())
        if (auto* text = garage->CoinText.Get())
            text->SetText(std::to_string(coins));
}

void MenuManger::ShowReview() {
    if (KorinManager* host = KorinManager::Instance.Get())
        host->ShowReviewPopup("MainMenu");
}

void MenuManger::OpenLink(std::string_view URL) {
    Engine::Application::OpenURL(URL);
}
