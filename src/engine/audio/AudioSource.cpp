/*
 * Turns play, pause and stop requests into voices held by the AudioSystem and keeps only the id of
 * the main clip's voice, with 0 for none. The system is looked up again on every call, so a source
 * also works while there is none. The id may outlive its voice: the system drops a clip that
 * reached its end, and a later query with the old id finds nothing. One-shots leave no id here, so
 * Stop and Pause pass them by, while disabling the source ends them.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {
namespace {

AudioSystem* SystemOrWarn(const AudioSource& source) {
    auto* system = AudioSystem::TryCurrent();
    if (!system)
        Tarn::Shared::PlatformLog::Warning("No audio system: '" + source.Name() +
                                           "' plays nothing");
    return system;
}

}  // namespace

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, as its comparisons with NaN are false.
    if (!std::isnan(volume))
        _volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isnan(pitch))
        _pitch = std::clamp(pitch, -3.0f, 3.0f);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Tarn::Shared::PlatformLog::Warning("Cannot play a disabled audio source ('" + Name() +
                                           "')");
        return;
    }
    if (!_clip) {
        Tarn::Shared::PlatformLog::Warning("Audio source '" + Name() + "' has no clip to play");
        return;
    }
    auto* system = SystemOrWarn(*this);
    if (!system)
        return;
    // The old voice goes first, so a source has at most one main voice.
    if (_voice)
        system->StopVoice(_voice);
    _voice = system->StartVoice(*this, _clip, _loop, 1.0f, false);
}

void AudioSource::Stop() {
    if (auto* system = AudioSystem::TryCurrent(); system && _voice)
        system->StopVoice(_voice);
    _voice = 0;
}

void AudioSource::Pause() {
    if (auto* system = AudioSystem::TryCurrent(); system && _voice)
        system->SetVoicePaused(_voice, true);
}

void AudioSource::UnPause() {
    if (auto* system = AudioSystem::TryCurrent(); system && _voice)
        system->SetVoicePaused(_voice, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled())
        return;
    if (auto* system = SystemOrWarn(*this)) {
        // There is no upper limit: a scale of 2 doubles the shot's gain.
        float scale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
        system->StartVoice(*this, std::move(clip), false, scale, true);
    }
}

bool AudioSource::IsPlaying() const {
    auto* system = AudioSystem::TryCurrent();
    return system && _voice && system->IsVoicePlaying(_voice) && !system->IsVoicePaused(_voice);
}

float AudioSource::Time() const {
    auto* system = AudioSystem::TryCurrent();
    return system && _voice ? system->VoiceTime(_voice) : 0.0f;
}

void AudioSource::OnEnable() {
    if (_playOnAwake && _clip)
        Play();
}

void AudioSource::OnDisable() {
    // Stopping by owner instead of by id catches the one-shots too.
    if (auto* system = AudioSystem::TryCurrent())
        system->StopVoicesOf(*this);
    _voice = 0;
}

void AudioSource::OnDestroy() {
    OnDisable();
}

}  // namespace Engine
