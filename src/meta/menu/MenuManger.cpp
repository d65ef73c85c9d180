/*
 * Runs the main menu: it restores stored settings, switches panels and keeps the coin balance and
 * stat bars on screen. Start feeds the stored choices through the same methods that serve later
 * changes, so buttons, captions and applied settings agree from the beginning. Panel changes end
 * in SetShown, which skips empty references. The settings store is the shared state, and the
 * static Instance lets the level start reach this menu's panels and configuration.
 */
#include "meta/menu/MenuManger.h"

#include <cmath>

#include "ads/GoogleBannerAdsManager.h"
#include "engine/loop/Application.h"
#include "engine/loop/Random.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "foundation/logging/PlatformLog.h"
#include "host/KorinManager.h"
#include "meta/audio/AudioManager.h"
#include "meta/energy/EnergyManager.h"
#include "meta/menu/SettingsControls.h"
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

}  // namespace

void MenuManger::Awake() {
    Instance = *this;
    SetShown(_selectModePanel, true);
    Tarn::Shared::PlatformLog::Info("Loaded menu manger");
    KorinManager* host = KorinManager::Instance.Get();
    // The event goes out just for accounts that are not new, and not at all without a host.
    if (host && !host->AccountInfo.IsNewAccount)
        host->SendGameLoadedEvent();
}

void MenuManger::OnDestroy() {
    // A newer menu may already have taken over Instance, so a menu clears it only while it is
    // still its own.
    if (Instance.Get() == this)
        Instance = {};
}

void MenuManger::Start() {
    auto& settings = Settings();
    // A random name is drawn at every start but used only when none is stored. Writing the result
    // back makes the first draw permanent.
    const std::string fresh = "Driver " + std::to_string(Engine::Random::Range(10000, 99999));
    const std::string name = settings.GetString("Name", fresh);
    settings.SetString("Name", name);
    if (auto* avatar = AvatarText.Get())
        avatar->SetText(name);
    // With nothing stored, controller 0 and quality 2 are selected.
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
    // A failed check also raises NotEnoughEnergy, so energy views that are listening flash red
    // while the popup opens.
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
    // The click plays even when the panel reference is empty. Changes that should stay silent,
    // such as the input blocker, call SetShown directly.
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
    // The scheme is applied only when SelectOne reports success, so a refused index leaves the
    // applied setting alone. SetQuality follows the same rule.
    if (SettingsControls::SelectOne(ControllerButtons, Index, ControllerButtonSelected,
                                    ControllerNonButtonSelected))
        SettingsControls::ApplyController(Index);
}

void MenuManger::SetQuality(int Index) {
    if (SettingsControls::SelectOne(GraphcisButtons, Index, GraphicsButtonSelectedSprite,
                                    GraphicsButtonNonSelectedSprite))
        SettingsControls::ApplyQuality(Index);
}

void MenuManger::ToggleSounds() {
    // The stored switch is flipped first because UpdateSounds reads it back; the music toggle
    // depends on the same order.
    SettingsControls::Toggle(SoundTogglePrefKey);
    UpdateSounds();
}

void MenuManger::ToggleMusic() {
    SettingsControls::Toggle(MusicTogglePrefKey);
    UpdateMusic();
}

void MenuManger::ApplyToggle(const char* key, const std::shared_ptr<Engine::AudioMixerGroup>& group,
                             const UiRef<Engine::UI::Text>& caption, const char* name) {
    // Caption and volume both follow this one reading, so the text cannot disagree with what is
    // heard.
    const bool on = SettingsControls::IsOn(key);
    SettingsControls::ApplyCaption(caption, name, on);
    SettingsControls::ApplyVolume(group, on);
}

void MenuManger::UpdateSounds() {
    ApplyToggle(SoundTogglePrefKey, SoundMixer, SoundButtonText, "SFX");
}

void MenuManger::UpdateMusic() {
    ApplyToggle(MusicTogglePrefKey, MusicMixer, MusicButtonText, "Music");
}

std::string MenuManger::GetControllerName(int index) {
    return SettingsControls::ControllerName(index);
}

std::string MenuManger::GetGraphicsSettingName(int index) {
    return SettingsControls::GraphicsSettingName(index);
}

int MenuManger::StatBlocks(std::int32_t stat) {
    float share = static_cast<float>(stat) / 100.0f;
    // Stats outside 0 to 100 are limited to an empty or a full bar. Rounding up gives any positive
    // stat at least one block: 50 gives 4 of 8, while 51 gives 4.08 and so 5.
    share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
    return static_cast<int>(std::ceil(share * static_cast<float>(MaxStatsBlocks)));
}

void MenuManger::UpdateCarStats(const CarConfig& config) {
    // The old blocks go first, even when no template is set, so the bars never mix two cars. A
    // block that is already gone is skipped.
    for (auto& block : CarStatBlocks)
        if (Widget* w = block.Get())
            w->Destroy();
    CarStatBlocks.clear();
    if (!CarStatsBlockTemplate)
        return;
    // Each stat is paired with the holder its blocks are built under. A missing holder drops just
    // its own bar, and the others are still drawn.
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
    // The flag is static, so a pending reward outlasts this menu object until GiveReward clears
    // it.
    isRewarded = true;
}

void MenuManger::GiveReward(std::int32_t Reward) {
    isRewarded = false;
    auto& settings = Settings();
    // The reward is added to the stored balance, which counts as 0 when missing: 150 coins and a
    // reward of 50 store 200.
    const std::int32_t coins = settings.GetInt("Coin", 0) + Reward;
    settings.SetInt("Coin", coins);
    // The garage label gets the sum just stored, so it matches the balance without another read.
    // Without a garage the coins are still saved.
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
