#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/loop/IEngineSystem.h"

namespace Engine {

class AudioSource;
class Runtime;

// All playback state of the running engine: every voice (one playing of one
// clip by one source) with its position in the clip. Voices advance by
// unscaled time, as real sound does (stopping game time does not stop
// sound); one that does not loop ends when it reaches the end of its clip
// (its length divided by the pitch). The sound output, when there is one,
// is told about every change once per frame, after LateUpdate.
class AudioSystem final : public IEngineSystem {
public:
    static constexpr int Order = 100;

    static AudioSystem& Install(Runtime& runtime);
    static AudioSystem& Current();
    static AudioSystem* TryCurrent();

    AudioSystem();
    ~AudioSystem() override;

    void SetBackend(std::unique_ptr<IAudioBackend> backend);
    IAudioBackend* Backend() const { return _backend.get(); }

    // Volume of everything, 0..1 (clamped; NaN ignored).
    float MasterVolume() const { return _master; }
    void SetMasterVolume(float volume);
    // Pauses all voices (they keep their place).
    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }

    // Voices (used by AudioSource).
    std::uint64_t StartVoice(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool loop,
                             float volumeScale, bool oneShot);
    void StopVoice(std::uint64_t voice);
    void StopVoicesOf(const AudioSource& source);
    void SetVoicePaused(std::uint64_t voice, bool paused);
    bool IsVoicePlaying(std::uint64_t voice) const;
    bool IsVoicePaused(std::uint64_t voice) const;
    float VoiceTime(std::uint64_t voice) const;
    // Voices that are playing (not paused), all sources together.
    std::size_t PlayingCount() const;

    // Moves every voice on by `seconds`, ending finished ones.
    void Advance(float seconds);
    // Sends the changes to the backend.
    void Sync();

    void LateFrame(float deltaTime) override;
    void OnQuit() override;

private:
    struct Voice {
        std::uint64_t Id = 0;
        Ref<AudioSource> Owner;
        std::shared_ptr<const AudioClip> Clip;
        bool Loop = false;
        bool OneShot = false;
        bool Paused = false;
        float Time = 0;
        float VolumeScale = 1;
        bool Sent = false;
        float SentGain = -1;
        float SentPitch = 0;
        bool SentPaused = false;
    };
    Voice* Find(std::uint64_t id);
    const Voice* Find(std::uint64_t id) const;
    float GainOf(const Voice& v) const;
    void Remove(std::uint64_t id);

    std::unique_ptr<IAudioBackend> _backend;
    std::vector<Voice> _voices;
    std::vector<std::uint64_t> _toStop;  // started in the backend, stopped since
    std::uint64_t _nextVoice = 1;
    float _master = 1;
    bool _paused = false;
};

}  // namespace Engine
