// Cost of the game's sound. "Mix" is one buffer of the audio thread (1024
// stereo frames at 44.1 kHz, 23 ms of sound) with what a level plays at its
// busiest: the music, the engine and the tyre squeal looping at changing
// pitches, and a crash thump and a coin chime on top. "Synthesize" is the
// one-time making of each built-in sound at its first use.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/backend/ProceduralSounds.h"
#include "engine/backend/SoftwareMixer.h"

using namespace Engine;

namespace {

SoftwareMixer::Samples Made(const std::shared_ptr<const AudioClip>& clip) {
    return SoftwareMixer::FromFloats(ProceduralSounds::Synthesize(clip->Path));
}

void BM_MixBusyLevel(benchmark::State& state) {
    const int rate = ProceduralSounds::SampleRate;
    SoftwareMixer mixer(rate);
    mixer.Start(1, Made(ProceduralSounds::MusicLoop()), rate, true, 0, 0.35f, 1);
    mixer.Start(2, Made(ProceduralSounds::EngineHum()), rate, true, 0, 0.6f, 1.3f);
    mixer.Start(3, Made(ProceduralSounds::TyreSqueal()), rate, true, 0, 0.5f, 1.0f);
    const auto thud = Made(ProceduralSounds::CrashThud());
    const auto chime = Made(ProceduralSounds::CoinChime());
    std::vector<float> buffer(2 * 1024);
    float pitch = 0.75f;
    std::uint64_t next = 10;
    for (auto _ : state) {
        // A frame's changes, then the device's buffer.
        pitch = pitch > 2.3f ? 0.75f : pitch + 0.01f;
        mixer.SetPitch(2, pitch);
        mixer.SetGain(3, pitch / 3);
        if (!mixer.IsPlaying(next)) {
            ++next;
            mixer.Start(next, next % 2 ? thud : chime, rate, false, 0, 0.8f, 1);
        }
        std::fill(buffer.begin(), buffer.end(), 0.0f);
        mixer.Mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBusyLevel)->Unit(benchmark::kMicrosecond);

void BM_Synthesize(benchmark::State& state) {
    const std::shared_ptr<const AudioClip> clips[] = {
        ProceduralSounds::Click(),        ProceduralSounds::EngineHum(),
        ProceduralSounds::CrashThud(),    ProceduralSounds::CoinChime(),
        ProceduralSounds::PlasticKnock(), ProceduralSounds::MetalClang(),
        ProceduralSounds::TyreSqueal(),   ProceduralSounds::LevelJingle(),
        ProceduralSounds::MusicLoop()};
    const auto& clip = clips[state.range(0)];
    state.SetLabel(clip->Name);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProceduralSounds::Synthesize(clip->Path));
}
BENCHMARK(BM_Synthesize)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace
