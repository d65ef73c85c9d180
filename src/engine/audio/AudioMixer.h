#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace Engine {

// A mixer: a tree of groups under "Master", and named parameters exposed to
// game code. An exposed parameter is the volume, in decibels, of one group:
// SetFloat("Volume", -80) silences that group and everything under it.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // A mixer with its Master group, whose volume is exposed as "Volume"
    // unless exposeMasterVolume is false.
    static std::shared_ptr<AudioMixer> Create(std::string name, bool exposeMasterVolume = true);

    const std::string& Name() const { return _name; }
    const std::shared_ptr<AudioMixerGroup>& Master() const { return _master; }
    // A new group under `parent` (Master when empty).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name,
                                              std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // The first group with this name, or empty.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    // Exposes a group's volume under a parameter name (replacing an earlier
    // one of the same name). The group must belong to this mixer
    // (ArgumentException otherwise).
    void ExposeVolume(std::string parameter, std::shared_ptr<AudioMixerGroup> group);
    // Sets an exposed parameter (decibels, clamped to -80..20). False, with
    // a warning, when no parameter has that name or the value is NaN.
    bool SetFloat(std::string_view parameter, float value);
    // The value of an exposed parameter, or empty when there is none.
    std::optional<float> GetFloat(std::string_view parameter) const;
    // Puts a parameter back to its value when exposed (0 dB).
    bool ClearFloat(std::string_view parameter);
    bool HasParameter(std::string_view parameter) const;

private:
    explicit AudioMixer(std::string name) : _name(std::move(name)) {}
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _master;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> _exposed;
};

}  // namespace Engine
