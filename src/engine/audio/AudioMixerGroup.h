#pragma once

#include <memory>
#include <string>

namespace Engine {

class AudioMixer;

// A channel of a mixer: its own volume in decibels, under a parent group
// (the mixer's Master has none). A source routed to a group is heard at the
// product of the gains of the group and all its parents.
class AudioMixerGroup {
public:
    // The quietest volume; at or below it a group is silent.
    static constexpr float MinVolumeDb = -80.0f;
    static constexpr float MaxVolumeDb = 20.0f;

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent,
                    std::weak_ptr<AudioMixer> mixer)
        : _name(std::move(name)), _parent(std::move(parent)), _mixer(std::move(mixer)) {}

    const std::string& Name() const { return _name; }
    // The mixer the group belongs to (empty once the mixer is gone).
    std::shared_ptr<AudioMixer> Mixer() const { return _mixer.lock(); }
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return _parent; }

    float VolumeDb() const { return _volumeDb; }
    // Clamped to MinVolumeDb..MaxVolumeDb; false (unchanged) for NaN.
    bool SetVolumeDb(float db);
    // Linear gain of this group alone, and with its parents.
    float Gain() const;
    float EffectiveGain() const;

    static float DbToGain(float db);

private:
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _parent;
    std::weak_ptr<AudioMixer> _mixer;
    float _volumeDb = 0;
};

}  // namespace Engine
