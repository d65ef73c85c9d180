#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// Mixes playing voices (mono clips at their own sample rate, kept as 16-bit
// samples: half the memory of floats, and the music loop alone is 8 s of
// sound) into a stereo float stream: each voice has a gain, a pitch (read
// speed, with linear interpolation), a loop flag and a pause flag. Gain changes glide over a
// few milliseconds so they do not click. Not thread-safe by itself: the
// sound output calls it under the audio device's lock.
class SoftwareMixer {
public:
    using Samples = std::shared_ptr<const std::vector<std::int16_t>>;

    explicit SoftwareMixer(int outputRate) : _outputRate(outputRate) {}

    // A clip's float samples as the mixer keeps them: -1..1 (beyond is
    // clamped, and what is not finite is silence) in 16-bit steps.
    static Samples FromFloats(const std::vector<float>& samples);

    void Start(std::uint64_t voice, Samples samples, int sampleRate, bool loop, float offsetSeconds,
               float gain, float pitch);
    void Stop(std::uint64_t voice);
    void SetGain(std::uint64_t voice, float gain);
    void SetPitch(std::uint64_t voice, float pitch);
    void SetPaused(std::uint64_t voice, bool paused);
    void StopAll() { _voices.clear(); }

    // Adds `frames` stereo frames (interleaved left, right) to `out`, which
    // the caller has zeroed, and clamps the result to -1..1. Voices that
    // reach their end without looping are removed.
    void Mix(float* out, std::size_t frames);

    std::size_t VoiceCount() const { return _voices.size(); }
    bool IsPlaying(std::uint64_t voice) const;

private:
    struct Voice {
        std::uint64_t Id;
        Samples Data;
        double Position;  // in source samples
        double Step;      // source samples per output frame at pitch 1
        float Pitch;
        float Gain;
        float TargetGain;
        bool Loop;
        bool Paused;
    };
    Voice* Find(std::uint64_t voice);

    int _outputRate;
    std::vector<Voice> _voices;
};

}  // namespace Engine
