/*
 * Builds the group tree of a mixer and maps parameter names to group volumes. The mixer holds its
 * groups strongly while each group points back weakly, so the two do not keep each other alive.
 * SetFloat, GetFloat and ClearFloat find the group by parameter name and work on its volume
 * directly, so two names exposed for one group share one value.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, bool exposeMasterVolume) {
    // The constructor is private, so make_shared cannot call it. The shared pointer must exist
    // before Master is made, because the group keeps a weak pointer to the mixer.
    std::shared_ptr<AudioMixer> mixer(new AudioMixer(std::move(name)));
    mixer->_master = std::make_shared<AudioMixerGroup>("Master", nullptr, mixer);
    mixer->_groups.push_back(mixer->_master);
    if (exposeMasterVolume)
        mixer->ExposeVolume("Volume", mixer->_master);
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    // A group whose mixer is gone reports a null mixer and is refused as well.
    if (!parent)
        parent = _master;
    else if (parent->Mixer().get() != this)
        throw Tarn::Shared::ArgumentException("The parent group belongs to another mixer",
                                              "parent");
    auto group =
        std::make_shared<AudioMixerGroup>(std::move(name), std::move(parent), weak_from_this());
    _groups.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    // Groups are kept in creation order, so with duplicate names the oldest wins, and "Master"
    // finds the root.
    for (const auto& g : _groups) {
        if (g->Name() == name)
            return g;
    }
    return nullptr;
}

void AudioMixer::ExposeVolume(std::string parameter, std::shared_ptr<AudioMixerGroup> group) {
    if (!group || group->Mixer().get() != this)
        throw Tarn::Shared::ArgumentException("Only a group of this mixer can be exposed", "group");
    _exposed[std::move(parameter)] = std::move(group);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    // The map's std::less<> comparator allows a lookup by string_view without building a string.
    auto it = _exposed.find(parameter);
    if (it == _exposed.end()) {
        Tarn::Shared::PlatformLog::Warning("Mixer '" + _name + "' has no exposed parameter '" +
                                           std::string(parameter) + "'");
        return false;
    }
    // SetVolumeDb refuses NaN too, but silently; checking here adds the warning.
    if (std::isnan(value)) {
        Tarn::Shared::PlatformLog::Warning("Mixer '" + _name + "': parameter '" +
                                           std::string(parameter) + "' cannot be NaN");
        return false;
    }
    // An out-of-range value still succeeds: 30 is stored as 20 and returns true, and GetFloat then
    // gives 20.
    return it->second->SetVolumeDb(value);
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    auto it = _exposed.find(parameter);
    if (it == _exposed.end())
        return std::nullopt;
    return it->second->VolumeDb();
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto it = _exposed.find(parameter);
    if (it == _exposed.end())
        return false;
    return it->second->SetVolumeDb(0);
}

bool AudioMixer::HasParameter(std::string_view parameter) const {
    return _exposed.find(parameter) != _exposed.end();
}

}  // namespace Engine
