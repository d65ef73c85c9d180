#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"
#include "meta/menu/MenuManger.h"

// The player's settings as both settings panels (the menu's and the
// in-level one) apply them: the control scheme, the graphics quality, and
// the sound and music switches with their mixers and captions.
namespace SettingsControls {

// Exposed mixer volumes, in decibels, of a switch that is on or off.
inline constexpr float VolumeOn = 0.0f;
inline constexpr float VolumeOff = -80.0f;

// Marks button `index` of `buttons` selected and the others not. True when
// some button had that index.
bool SelectOne(const std::vector<Engine::UI::UiRef<Engine::UI::Button>>& buttons, int index,
               const ButtonLook& selected, const ButtonLook& other);
// Stores the control scheme under "MobileController", switches the vehicle
// controls to it and reports it as the controller player property.
void ApplyController(int index);
// Stores the quality under "Quality", applies it and reports it.
void ApplyQuality(int index);
// A stored switch ("SFXToggle", "MusicToggle"; 1 = on, the default).
bool IsOn(const char* key);
// Flips a stored switch.
void Toggle(const char* key);
// The mixer's "Volume" for a switch that is on or off, and the caption
// "<name> - On" / "<name> - Off".
void ApplyVolume(const std::shared_ptr<Engine::AudioMixerGroup>& group, bool on);
void ApplyCaption(const Engine::UI::UiRef<Engine::UI::Text>& caption, std::string_view name,
                  bool on);

std::string ControllerName(int index);
std::string GraphicsSettingName(int index);

}  // namespace SettingsControls
