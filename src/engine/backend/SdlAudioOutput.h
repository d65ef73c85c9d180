#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/IAudioBackend.h"
#include "engine/backend/SoftwareMixer.h"

namespace Engine {

// Sound output through an SDL audio device: 44.1 kHz stereo float, voices
// mixed in software (so a voice's pitch can follow the engine's revs).
// Clips are the built-in procedural sounds or WAV files; a clip that cannot
// be loaded is logged once and stays silent.
class SdlAudioOutput final : public IAudioBackend {
public:
    // The output on the default device, or nullptr (with a warning line)
    // when there is no sound device: the game then goes on silent.
    static std::unique_ptr<SdlAudioOutput> Open();
    ~SdlAudioOutput() override;

    void StartVoice(std::uint64_t voice, const AudioClip& clip, bool loop, float offsetSeconds,
                    float gain, float pitch) override;
    void StopVoice(std::uint64_t voice) override;
    void SetVoiceGain(std::uint64_t voice, float gain) override;
    void SetVoicePitch(std::uint64_t voice, float pitch) override;
    void SetVoicePaused(std::uint64_t voice, bool paused) override;

    // Voices the device is mixing now.
    std::size_t VoiceCount() const;
    int OutputRate() const { return _rate; }
    const std::string& DriverName() const { return _driver; }

private:
    struct Loaded {
        SoftwareMixer::Samples Samples;
        int Rate = 0;
    };
    SdlAudioOutput(std::uint32_t device, int rate, std::string driver);
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    const Loaded* Load(const AudioClip& clip);

    std::uint32_t _device;
    int _rate;
    std::string _driver;
    SoftwareMixer _mixer;
    std::map<std::string, Loaded> _cache;
    std::set<std::string> _failed;
};

}  // namespace Engine
