#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

namespace Engine {

// Plays clips on its object. Play() (re)starts the clip from the beginning;
// a clip that does not loop stops by itself at its end. PlayOneShot plays a
// clip alongside, without touching the main clip. Disabling or destroying
// the source stops everything it plays; a source detached from its parent
// (Transform::SetParent(nullptr)) keeps playing while the old parent goes.
// Without an audio system in the engine nothing plays (a warning says so).
class AudioSource final : public Component {
public:
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Mute() const { return _mute; }
    void SetMute(bool mute) { _mute = mute; }
    // 0..1 (clamped; NaN ignored).
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // Playback speed, -3..3 (clamped; NaN ignored); the clip lasts
    // Length / |Pitch| seconds, and does not move at 0.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    // Plays the clip when the source is enabled.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
        _group = std::move(group);
    }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
    // The main clip is playing (not paused, not ended).
    bool IsPlaying() const;
    // Seconds into the main clip.
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::shared_ptr<const AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _group;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = false;
    float _volume = 1;
    float _pitch = 1;
    std::uint64_t _voice = 0;
};

}  // namespace Engine
