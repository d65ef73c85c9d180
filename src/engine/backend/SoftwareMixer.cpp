/*
 * Resamples every unpaused voice to the output rate and adds it into a stereo float buffer.
 * Starting a voice stores a shared clip with a fractional read position. Mixing moves that
 * position forward and drops voices that ran out, and the setters only change what the next mix
 * reads. Voices are looked up by the caller's id, and an id no longer in the list is ignored, so
 * it may still be used after its sound ended.
 */
#include "engine/backend/SoftwareMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The finite test comes first because std::clamp passes NaN through. Infinity also takes the
// fallback, not the nearer bound.
float Sanitize(float v, float low, float high, float fallback) {
    return std::isfinite(v) ? std::clamp(v, low, high) : fallback;
}

constexpr float kFullScale = 32767.0f;

}  // namespace

SoftwareMixer::Samples SoftwareMixer::FromFloats(const std::vector<float>& samples) {
    auto kept = std::make_shared<std::vector<std::int16_t>>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        (*kept)[i] = static_cast<std::int16_t>(
            std::lround(Sanitize(samples[i], -1.0f, 1.0f, 0.0f) * kFullScale));
    return kept;
}

SoftwareMixer::Voice* SoftwareMixer::Find(std::uint64_t voice) {
    for (Voice& v : _voices)
        if (v.Id == voice)
            return &v;
    return nullptr;
}

// A paused voice still counts as playing, since it stays in the list.
bool SoftwareMixer::IsPlaying(std::uint64_t voice) const {
    return std::any_of(_voices.begin(), _voices.end(),
                       [voice](const Voice& v) { return v.Id == voice; });
}

void SoftwareMixer::Start(std::uint64_t voice, Samples samples, int sampleRate, bool loop,
                          float offsetSeconds, float gain, float pitch) {
    // Runs before the checks below, so restarting an id with an empty clip still silences its old
    // sound.
    Stop(voice);
    if (!samples || samples->empty() || sampleRate <= 0)
        return;
    double length = static_cast<double>(samples->size());
    double position = std::max(0.0, static_cast<double>(offsetSeconds) * sampleRate);
    // A looping start wraps: 2.5 s into a 1 s clip at 22050 Hz is 55125, which becomes 11025.
    if (loop)
        position = std::fmod(position, length);
    else if (position >= length)
        return;  // started past its end: nothing to hear
    // Used for both the current and the target gain, so a new voice starts at full level without a
    // glide.
    float g = Sanitize(gain, 0.0f, 4.0f, 0.0f);
    _voices.push_back({voice, std::move(samples), position,
                       static_cast<double>(sampleRate) / _outputRate,
                       Sanitize(pitch, 0.01f, 8.0f, 1.0f), g, g, loop, false});
}

void SoftwareMixer::Stop(std::uint64_t voice) {
    std::erase_if(_voices, [voice](const Voice& v) { return v.Id == voice; });
}

void SoftwareMixer::SetGain(std::uint64_t voice, float gain) {
    if (Voice* v = Find(voice))
        v->TargetGain = Sanitize(gain, 0.0f, 4.0f, v->TargetGain);
}

void SoftwareMixer::SetPitch(std::uint64_t voice, float pitch) {
    if (Voice* v = Find(voice))
        v->Pitch = Sanitize(pitch, 0.01f, 8.0f, v->Pitch);
}

void SoftwareMixer::SetPaused(std::uint64_t voice, bool paused) {
    if (Voice* v = Find(voice))
        v->Paused = paused;
}

void SoftwareMixer::Mix(float* out, std::size_t frames) {
    // Gain glides to its target over about 5 ms.
    const float glide = 1.0f / (0.005f * static_cast<float>(_outputRate));
    for (Voice& v : _voices) {
        if (v.Paused)
            continue;
        const std::vector<std::int16_t>& data = *v.Data;
        const double length = static_cast<double>(data.size());
        const double step = v.Step * v.Pitch;
        for (std::size_t f = 0; f < frames; ++f) {
            if (v.Position >= length) {
                if (!v.Loop)
                    break;
                // The remainder keeps the overshoot, so the loop does not drift, even when one
                // step is longer than the clip.
                v.Position = std::fmod(v.Position, length);
            }
            auto i = static_cast<std::size_t>(v.Position);
            auto frac = static_cast<float>(v.Position - static_cast<double>(i));
            // The last sample blends towards the first in a loop; otherwise it is held.
            std::size_t next = i + 1 < data.size() ? i + 1 : (v.Loop ? 0 : i);
            const auto a = static_cast<float>(data[i]);
            const auto b = static_cast<float>(data[next]);
            const float sample = (a + (b - a) * frac) / kFullScale;
            // The ramp is linear: at 48000 Hz glide is 1/240, so a change of 0.5 takes 120 frames.
            // The final step assigns the target itself, so rounding cannot keep the ramp going.
            if (v.Gain != v.TargetGain) {
                float d = v.TargetGain - v.Gain;
                v.Gain = std::fabs(d) <= glide ? v.TargetGain : v.Gain + std::copysign(glide, d);
            }
            out[2 * f] += sample * v.Gain;
            out[2 * f + 1] += sample * v.Gain;
            v.Position += step;
        }
    }
    std::erase_if(_voices, [](const Voice& v) {
        return !v.Loop && v.Position >= static_cast<double>(v.Data->size());
    });
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Engine
