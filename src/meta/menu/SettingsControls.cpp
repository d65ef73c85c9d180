/*
 * Applies player settings by writing them to the settings store and passing them on to the engine,
 * the analytics or the widgets. The controller and quality functions do the whole job in one call.
 * A switch takes separate calls: Toggle changes only the stored value, so the caller follows it
 * with ApplyVolume and ApplyCaption, giving both the state read back through IsOn.
 */
#include "meta/menu/SettingsControls.h"

#include "analytics/events/AnalyticsPlayerProperties.h"
#include "engine/app/QualitySettings.h"
#include "engine/audio/AudioMixer.h"
#include "engine/loop/Runtime.h"
#include "engine/settings/ISettingsStore.h"
#include "engine/vehicle/VehicleControls.h"
#include "host/KorinManager.h"

namespace SettingsControls {

namespace {

Engine::ISettingsStore& Settings() {
    return Engine::Runtime::Current().Settings();
}

}  // namespace

bool SelectOne(const std::vector<Engine::UI::UiRef<Engine::UI::Button>>& buttons, int index,
               const ButtonLook& selected, const ButtonLook& other) {
    bool found = false;
    // Runs to the end even after a match, because the buttons that don't match need the other look
    // too.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        Engine::UI::Button* button = buttons[i].Get();
        // The sign is tested before the cast, since -1 as a size_t would become a huge number. A
        // negative index matches nothing and leaves the whole row unselected.
        const bool match = index >= 0 && static_cast<std::size_t>(index) == i;
        // A match counts even when the reference at that index is empty; only the styling is
        // skipped.
        found = found || match;
        if (button)
            (match ? selected : other).ApplyTo(*button);
    }
    return found;
}

void ApplyController(int index) {
    Settings().SetInt("MobileController", index);
    Engine::VehicleControls::Instance().SetMode(index);
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsPlayerProperties::SetControllerSettings(*analytics,
                                                                         ControllerName(index));
}

void ApplyQuality(int index) {
    Settings().SetInt("Quality", index);
    Engine::QualitySettings::SetQualityLevel(index);
    if (auto* analytics = KorinManager::Analytics())
        Tarn::Services::AnalyticsPlayerProperties::SetGraphicsSettings(*analytics,
                                                                       GraphicsSettingName(index));
}

bool IsOn(const char* key) {
    return Settings().GetInt(key, 1) == 1;
}

// On an unset key IsOn gives true, so the first toggle stores 0.
void Toggle(const char* key) {
    Settings().SetInt(key, IsOn(key) ? 0 : 1);
}

void ApplyVolume(const std::shared_ptr<Engine::AudioMixerGroup>& group, bool on) {
    if (group)
        if (auto mixer = group->Mixer())
            mixer->SetFloat("Volume", on ? VolumeOn : VolumeOff);
}

void ApplyCaption(const Engine::UI::UiRef<Engine::UI::Text>& caption, std::string_view name,
                  bool on) {
    if (auto* text = caption.Get())
        text->SetText(std::string(name) + (on ? " - On" : " - Off"));
}

std::string ControllerName(int index) {
    switch (index) {
    case 0: return "Arrow";
    case 1: return "Gyro";
    case 2: return "Wheel";
    default: return "Unknown";
    }
}

std::string GraphicsSettingName(int index) {
    switch (index) {
    case 0: return "Low";
    case 1: return "Medium";
    case 2: return "High";
    default: return "Unknown";
    }
}

}  // namespace SettingsControls
