#include "engine/backend/ProceduralSounds.h"

#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

constexpr float kTwoPi = 6.283185307179586f;

struct Sound {
    std::string_view Name;
    float Length;
};

constexpr Sound kClick{"click", 0.04f};
constexpr Sound kHum{"engine-hum", 1.0f};
constexpr Sound kThud{"crash-thud", 0.55f};
constexpr Sound kChime{"coin-chime", 0.45f};
constexpr Sound kKnock{"plastic-knock", 0.3f};
constexpr Sound kClang{"metal-clang", 0.8f};

// A small deterministic noise source (the same sound every run).
class Noise {
public:
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state & 0xffffff) / 8388608.0f - 1.0f;
    }

private:
    std::uint32_t _state = 0x2545f491u;
};

std::vector<float> Click(std::size_t n) {
    std::vector<float> s(n);
    Noise noise;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / ProceduralSounds::SampleRate;
        float env = std::exp(-t * 160.0f);
        s[i] = env * (0.7f * std::sin(kTwoPi * 1800.0f * t) + 0.25f * noise.Next());
    }
    return s;
}

// Whole cycles of every partial in one second, so the loop has no seam.
std::vector<float> Hum(std::size_t n) {
    std::vector<float> s(n);
    const float base = 55.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / ProceduralSounds::SampleRate;
        float v = 0.5f * std::sin(kTwoPi * base * t) + 0.28f * std::sin(kTwoPi * base * 2 * t) +
                  0.14f * std::sin(kTwoPi * base * 3 * t + 0.7f) +
                  0.07f * std::sin(kTwoPi * base * 5 * t + 1.3f);
        float throb = 0.85f + 0.15f * std::sin(kTwoPi * 6.0f * t);  // the cylinders' beat
        s[i] = 0.8f * v * throb;
    }
    return s;
}

std::vector<float> Thud(std::size_t n) {
    std::vector<float> s(n);
    Noise noise;
    float low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / ProceduralSounds::SampleRate;
        low += 0.08f * (noise.Next() - low);  // darkened noise for the rattle
        float body = std::sin(kTwoPi * (70.0f - 30.0f * t) * t) * std::exp(-t * 9.0f);
        float rattle = low * std::exp(-t * 14.0f) * 2.5f;
        s[i] = std::tanh(1.4f * (0.75f * body + 0.5f * rattle));
    }
    return s;
}

std::vector<float> Chime(std::size_t n) {
    std::vector<float> s(n);
    const float second = 0.09f;  // when the higher note comes in
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / ProceduralSounds::SampleRate;
        auto note = [t](float freq, float start) {
            if (t < start)
                return 0.0f;
            float u = t - start;
            float env = std::exp(-u * 9.0f) * std::min(u * 400.0f, 1.0f);
            return env * (std::sin(kTwoPi * freq * u) + 0.3f * std::sin(kTwoPi * freq * 2 * u));
        };
        s[i] = 0.45f * (note(987.77f, 0.0f) + note(1318.51f, second));
    }
    return s;
}

// A hollow body's short resonance over a noisy strike.
std::vector<float> Knock(std::size_t n) {
    std::vector<float> s(n);
    Noise noise;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / ProceduralSounds::SampleRate;
        float body = std::sin(kTwoPi * 310.0f * t) * std::exp(-t * 22.0f) +
                     0.5f * std::sin(kTwoPi * 620.0f * t + 0.4f) * std::exp(-t * 30.0f);
        float strike = noise.Next() * std::exp(-t * 120.0f);
        s[i] = std::tanh(0.6f * body + 0.4f * strike);
    }
    return s;
}

// Inharmonic partials ringing out, as struck sheet metal does.
std::vector<float> Clang(std::size_t n) {
    std::vector<float> s(n);
    Noise noise;
    const float partials[][3] = {{523.0f, 1.0f, 5.0f},
                                 {1187.0f, 0.6f, 7.0f},
                                 {1733.0f, 0.4f, 9.0f},
                                 {2459.0f, 0.25f, 12.0f}};
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / ProceduralSounds::SampleRate;
        float v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(kTwoPi * p[0] * t) * std::exp(-t * p[2]);
        float strike = noise.Next() * std::exp(-t * 90.0f);
        s[i] = std::tanh(0.45f * v + 0.35f * strike);
    }
    return s;
}

const Sound* Find(std::string_view path) {
    if (!ProceduralSounds::IsProcedural(path))
        return nullptr;
    std::string_view name = path.substr(ProceduralSounds::Prefix.size());
    for (const Sound* s : {&kClick, &kHum, &kThud, &kChime, &kKnock, &kClang})
        if (s->Name == name)
            return s;
    return nullptr;
}

std::shared_ptr<const AudioClip> Make(const Sound& s, const char* clipName) {
    return AudioClip::Create(clipName, s.Length,
                             std::string(ProceduralSounds::Prefix) + std::string(s.Name));
}

}  // namespace

std::shared_ptr<const AudioClip> ProceduralSounds::Click() {
    return Make(kClick, "Click");
}
std::shared_ptr<const AudioClip> ProceduralSounds::EngineHum() {
    return Make(kHum, "EngineHum");
}
std::shared_ptr<const AudioClip> ProceduralSounds::CrashThud() {
    return Make(kThud, "CrashThud");
}
std::shared_ptr<const AudioClip> ProceduralSounds::CoinChime() {
    return Make(kChime, "CoinChime");
}
std::shared_ptr<const AudioClip> ProceduralSounds::PlasticKnock() {
    return Make(kKnock, "PlasticKnock");
}
std::shared_ptr<const AudioClip> ProceduralSounds::MetalClang() {
    return Make(kClang, "MetalClang");
}

float ProceduralSounds::LengthOf(std::string_view path) {
    const Sound* s = Find(path);
    return s != nullptr ? s->Length : 0.0f;
}

std::vector<float> ProceduralSounds::Synthesize(std::string_view path) {
    const Sound* s = Find(path);
    if (s == nullptr)
        return {};
    auto n = static_cast<std::size_t>(std::lround(s->Length * SampleRate));
    if (s == &kClick)
        return ::Engine::Click(n);
    if (s == &kHum)
        return Hum(n);
    if (s == &kThud)
        return Thud(n);
    if (s == &kKnock)
        return Knock(n);
    if (s == &kClang)
        return Clang(n);
    return Chime(n);
}

}  // namespace Engine
