#include "engine/backend/ProceduralSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

constexpr float kTwoPi = 6.283185307179586f;
constexpr double kTwoPiD = 6.283185307179586;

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

// A sine by rotation: two multiplies a sample instead of a call to sin, in
// double so that a note of a few seconds keeps its pitch and level.
class Oscillator {
public:
    Oscillator(double freq, double phase = 0)
        : _c(std::cos(kTwoPiD * freq / ProceduralSounds::SampleRate)),
          _s(std::sin(kTwoPiD * freq / ProceduralSounds::SampleRate)),
          _x(std::cos(phase)),
          _y(std::sin(phase)) {}
    float Next() {
        const double y = _y;
        const double x = _x;
        _x = x * _c - y * _s;
        _y = y * _c + x * _s;
        return static_cast<float>(y);
    }

private:
    double _c, _s, _x, _y;
};

float TimeOf(std::size_t i) {
    return static_cast<float>(i) / ProceduralSounds::SampleRate;
}

std::vector<float> Click(std::size_t n) {
    std::vector<float> s(n);
    Noise noise;
    for (std::size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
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
        float t = TimeOf(i);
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
        float t = TimeOf(i);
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
        float t = TimeOf(i);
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
        float t = TimeOf(i);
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
        float t = TimeOf(i);
        float v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(kTwoPi * p[0] * t) * std::exp(-t * p[2]);
        float strike = noise.Next() * std::exp(-t * 90.0f);
        s[i] = std::tanh(0.45f * v + 0.35f * strike);
    }
    return s;
}

// Rubber sliding on asphalt: two wavering high tones over a little hiss.
// The tones and their wobbles have whole cycles in the one-second loop, so
// it repeats without a seam.
std::vector<float> Squeal(std::size_t n) {
    std::vector<float> s(n);
    Noise noise;
    float hiss = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = TimeOf(i);
        float a = std::sin(kTwoPi * 1150.0f * t + 2.5f * std::sin(kTwoPi * 9.0f * t));
        float b = std::sin(kTwoPi * 1730.0f * t + 1.8f * std::sin(kTwoPi * 13.0f * t));
        float swell = 0.8f + 0.2f * std::sin(kTwoPi * 3.0f * t);
        float white = noise.Next();
        hiss = white - 0.6f * hiss;  // tilted towards the highs
        s[i] = swell * (0.55f * a + 0.25f * b) + 0.06f * hiss;
    }
    return s;
}

// A note of a tune: when it starts, how long it sounds, its pitch and level.
struct Note {
    float Start;
    float Length;
    float Freq;
    float Level;
};

// A bell-like tone: a quick attack and partials that ring out, the higher
// ones sooner. Added into `out`, wrapping past its end when `wrap` is set
// (so that a loop's last notes ring on into its beginning).
void AddBell(std::vector<float>& out, const Note& note, bool wrap) {
    const auto start = static_cast<std::size_t>(note.Start * ProceduralSounds::SampleRate);
    const auto count = static_cast<std::size_t>(note.Length * ProceduralSounds::SampleRate);
    const float attack = 0.004f * ProceduralSounds::SampleRate;
    Oscillator p1(note.Freq), p2(note.Freq * 2.0, 0.3), p3(note.Freq * 3.0, 1.1);
    const float d1 = std::exp(-4.0f / ProceduralSounds::SampleRate);
    const float d2 = std::exp(-9.0f / ProceduralSounds::SampleRate);
    float e1 = 1, e2 = 1;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = start + k;
        if (i >= out.size()) {
            if (!wrap)
                break;
            i %= out.size();
        }
        const float rise = std::min(static_cast<float>(k) / attack, 1.0f);
        // The last tenth fades to nothing, so a note never ends in a step.
        const float tail = std::min(1.0f, 10.0f * static_cast<float>(count - k) / count);
        out[i] += note.Level * rise * tail *
                  (e1 * p1.Next() + 0.35f * e2 * p2.Next() + 0.12f * e2 * e2 * p3.Next());
        e1 *= d1;
        e2 *= d2;
    }
}

// A soft held chord tone: slow swell in and out, two partials.
void AddPad(std::vector<float>& out, const Note& note) {
    const auto start = static_cast<std::size_t>(note.Start * ProceduralSounds::SampleRate);
    const auto count = static_cast<std::size_t>(note.Length * ProceduralSounds::SampleRate);
    const float ramp = 0.35f * ProceduralSounds::SampleRate;
    Oscillator p1(note.Freq), p2(note.Freq * 2.0, 0.5);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = (start + k) % out.size();
        const float in = std::min(static_cast<float>(k) / ramp, 1.0f);
        const float outward = std::min(static_cast<float>(count - k) / ramp, 1.0f);
        const float env = in * in * (3 - 2 * in) * outward * outward * (3 - 2 * outward);
        out[i] += note.Level * env * (p1.Next() + 0.2f * p2.Next());
    }
}

// Scales a sound so that its loudest sample is `peak`.
void Normalize(std::vector<float>& s, float peak) {
    float loudest = 0;
    for (float v : s)
        loudest = std::max(loudest, std::fabs(v));
    if (loudest > 0)
        for (float& v : s)
            v *= peak / loudest;
}

float NoteFreq(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// Parked: a rising run of four bell notes over a short held chord.
std::vector<float> Jingle(std::size_t n) {
    std::vector<float> s(n, 0.0f);
    const int run[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k)
        AddBell(s, {0.11f * static_cast<float>(k), k == 3 ? 1.2f : 0.5f, NoteFreq(run[k]), 0.42f},
                false);
    for (int tone : {-9, -5, -2})  // C4 E4 G4 under the last note
        AddPad(s, {0.33f, 1.25f, NoteFreq(tone), 0.12f});
    Normalize(s, 0.85f);
    return s;
}

// Background music: four chords of two seconds each (C, A minor, F, G),
// held softly, with a plucked figure in eighth notes over them and a low
// root. Notes that run past the end ring on into the beginning, so the loop
// has no seam.
std::vector<float> Music(std::size_t n) {
    std::vector<float> s(n, 0.0f);
    // Semitones from A4: the root (low) and three chord tones of each bar.
    const int chords[4][4] = {{-33, -9, -5, -2},     // C: C2 | C4 E4 G4
                              {-36, -12, -9, -5},    // Am: A1 | A3 C4 E4
                              {-40, -16, -12, -9},   // F: F1 | F3 A3 C4
                              {-38, -14, -10, -7}};  // G: G1 | G3 B3 D4
    const float bar = 2.0f;
    // The figure: chord tone per eighth note, an octave up.
    const int figure[8] = {1, 2, 3, 2, 1, 2, 3, 2};
    for (int c = 0; c < 4; ++c) {
        const float at = bar * static_cast<float>(c);
        AddPad(s, {at, bar + 0.4f, NoteFreq(chords[c][0] + 12), 0.11f});
        for (int k = 1; k < 4; ++k)
            AddPad(s, {at, bar + 0.4f, NoteFreq(chords[c][k]), 0.06f});
        for (int e = 0; e < 8; ++e)
            AddBell(s,
                    {at + 0.25f * static_cast<float>(e), 0.7f, NoteFreq(chords[c][figure[e]] + 12),
                     e % 4 == 0 ? 0.14f : 0.09f},
                    true);
    }
    Normalize(s, 0.7f);
    return s;
}

struct Sound {
    std::string_view Name;
    float Length;
    std::vector<float> (*Make)(std::size_t samples);
};

constexpr Sound kClick{"click", 0.04f, &Click};
constexpr Sound kHum{"engine-hum", 1.0f, &Hum};
constexpr Sound kThud{"crash-thud", 0.55f, &Thud};
constexpr Sound kChime{"coin-chime", 0.45f, &Chime};
constexpr Sound kKnock{"plastic-knock", 0.3f, &Knock};
constexpr Sound kClang{"metal-clang", 0.8f, &Clang};
constexpr Sound kSqueal{"tyre-squeal", 1.0f, &Squeal};
constexpr Sound kJingle{"level-jingle", 1.6f, &Jingle};
constexpr Sound kMusic{"music-loop", 8.0f, &Music};

const Sound* Find(std::string_view path) {
    if (!ProceduralSounds::IsProcedural(path))
        return nullptr;
    std::string_view name = path.substr(ProceduralSounds::Prefix.size());
    for (const Sound* s :
         {&kClick, &kHum, &kThud, &kChime, &kKnock, &kClang, &kSqueal, &kJingle, &kMusic})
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
std::shared_ptr<const AudioClip> ProceduralSounds::TyreSqueal() {
    return Make(kSqueal, "TyreSqueal");
}
std::shared_ptr<const AudioClip> ProceduralSounds::LevelJingle() {
    return Make(kJingle, "LevelJingle");
}
std::shared_ptr<const AudioClip> ProceduralSounds::MusicLoop() {
    return Make(kMusic, "MusicLoop");
}

float ProceduralSounds::LengthOf(std::string_view path) {
    const Sound* s = Find(path);
    return s != nullptr ? s->Length : 0.0f;
}

std::vector<float> ProceduralSounds::Synthesize(std::string_view path) {
    const Sound* s = Find(path);
    if (s == nullptr)
        return {};
    return s->Make(static_cast<std::size_t>(std::lround(s->Length * SampleRate)));
}

}  // namespace Engine
