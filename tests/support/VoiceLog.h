#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/IAudioBackend.h"

namespace TestSupport {

// A sound output that keeps what reaches it: each voice's clip and its
// latest gain (indexed by voice id), and whether it was stopped.
class VoiceLog final : public Engine::IAudioBackend {
public:
    struct Voice {
        std::string Clip;
        float Gain = 0;
        bool Stopped = false;
    };
    explicit VoiceLog(std::vector<Voice>& voices) : _voices(voices) {}
    void StartVoice(std::uint64_t id, const Engine::AudioClip& clip, bool, float, float gain,
                    float) override {
        _voices.resize(std::max<std::size_t>(_voices.size(), id + 1));
        _voices[id] = {clip.Name, gain};
    }
    void StopVoice(std::uint64_t id) override { _voices.at(id).Stopped = true; }
    void SetVoiceGain(std::uint64_t id, float gain) override { _voices.at(id).Gain = gain; }
    void SetVoicePitch(std::uint64_t, float) override {}
    void SetVoicePaused(std::uint64_t, bool) override {}

    // The loudest start of this clip, or -1 when it never started.
    static float Loudest(const std::vector<Voice>& voices, const std::string& clip) {
        float loudest = -1;
        for (const auto& v : voices)
            if (v.Clip == clip)
                loudest = std::max(loudest, v.Gain);
        return loudest;
    }
    // The gain of the voice of this clip playing now, or -1.
    static float Now(const std::vector<Voice>& voices, const std::string& clip) {
        for (const auto& v : voices)
            if (v.Clip == clip && !v.Stopped)
                return v.Gain;
        return -1;
    }
    // Voices of this clip playing now.
    static int Playing(const std::vector<Voice>& voices, const std::string& clip) {
        int n = 0;
        for (const auto& v : voices)
            n += v.Clip == clip && !v.Stopped ? 1 : 0;
        return n;
    }

private:
    std::vector<Voice>& _voices;
};

}  // namespace TestSupport
