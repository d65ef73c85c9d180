/*
 * Checks the sounds the program synthesizes itself and the SDL output that plays them. Each
 * procedural clip carries a path that names its sound; the tests synthesize samples from that path
 * and look at length, loudness and, for loops, the join between end and start. The output tests
 * open a device through SDL, start voices under ids chosen by the test, and watch how many the
 * output holds. They are skipped where no device opens, while the last test forces that failure on
 * purpose.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/ProceduralSounds.h"
#include "engine/backend/SdlAudioOutput.h"
#include "support/RecordingLogSink.h"

using namespace Engine;

namespace {

struct SoundCase {
    const char* Name;
    // A plain function pointer, so the clip is made inside the test and not while the cases are
    // being registered.
    std::shared_ptr<const AudioClip> (*Make)();
};

class ProceduralSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ProceduralSoundTest, IsAudibleAndAsLongAsItsClip) {
    auto clip = GetParam().Make();
    EXPECT_TRUE(ProceduralSounds::IsProcedural(clip->Path));
    std::vector<float> samples = ProceduralSounds::Synthesize(clip->Path);
    // Sample count over sample rate is the duration in seconds; it may differ from the clip's
    // stated length by 1 ms.
    EXPECT_NEAR(static_cast<float>(samples.size()) / ProceduralSounds::SampleRate, clip->Length,
                1e-3f);
    float peak = 0;
    for (float s : samples) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
    }
    // The lower limit catches a sound that is nearly silent, the upper one samples beyond full
    // scale.
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_FLOAT_EQ(ProceduralSounds::LengthOf(clip->Path), clip->Length);
}

// The last argument names each case after its sound. GoogleTest accepts only letters, digits and
// underscores there, so a Name must not contain spaces.
INSTANTIATE_TEST_SUITE_P(Sounds, ProceduralSoundTest,
                         ::testing::Values(SoundCase{"Click", &ProceduralSounds::Click},
                                           SoundCase{"EngineHum", &ProceduralSounds::EngineHum},
                                           SoundCase{"CrashThud", &ProceduralSounds::CrashThud},
                                           SoundCase{"CoinChime", &ProceduralSounds::CoinChime},
                                           SoundCase{"PlasticKnock",
                                                     &ProceduralSounds::PlasticKnock},
                                           SoundCase{"MetalClang", &ProceduralSounds::MetalClang},
                                           SoundCase{"TyreSqueal", &ProceduralSounds::TyreSqueal},
                                           SoundCase{"LevelJingle",
                                                     &ProceduralSounds::LevelJingle},
                                           SoundCase{"MusicLoop", &ProceduralSounds::MusicLoop}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A suite of its own, because every test of a parameterized suite runs for all of its cases, and
// one-time sounds such as the crash need not join up.
class LoopingSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(LoopingSoundTest, LoopsWithoutASeam) {
    auto s = ProceduralSounds::Synthesize(GetParam().Make()->Path);
    // front() and back() below are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(s.empty());
    // The step from the last sample back to the first is no bigger than the
    // steps inside the sound.
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largest);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopingSoundTest,
                         ::testing::Values(SoundCase{"EngineHum", &ProceduralSounds::EngineHum},
                                           SoundCase{"TyreSqueal", &ProceduralSounds::TyreSqueal},
                                           SoundCase{"MusicLoop", &ProceduralSounds::MusicLoop}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ProceduralSoundsTest, UnknownNamesAreNoSound) {
    // The right prefix with an unknown name, and below it a path without the prefix: both give no
    // samples and raise no error.
    EXPECT_TRUE(ProceduralSounds::Synthesize("procedural:trumpet").empty());
    EXPECT_TRUE(ProceduralSounds::Synthesize("sounds/click.wav").empty());
    EXPECT_EQ(ProceduralSounds::LengthOf("procedural:trumpet"), 0.0f);
}

// The dummy audio driver (CI's) plays into nothing in real time.
class SdlAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests can use output without
        // checking for null.
        output = SdlAudioOutput::Open();
        if (!output)
            GTEST_SKIP() << "no audio device (run with SDL_AUDIODRIVER=dummy)";
    }
    std::unique_ptr<SdlAudioOutput> output;
};

TEST_F(SdlAudioOutputTest, LoopingVoiceMixesUntilStopped) {
    auto hum = ProceduralSounds::EngineHum();
    output->StartVoice(1, *hum, true, 0, 0.5f, 1.0f);
    EXPECT_EQ(output->VoiceCount(), 1u);
    output->SetVoicePitch(1, 1.8f);
    output->SetVoiceGain(1, 0.2f);
    output->SetVoicePaused(1, true);
    output->SetVoicePaused(1, false);
    // Pausing and resuming keep the voice; only StopVoice gives it up.
    EXPECT_EQ(output->VoiceCount(), 1u);
    output->StopVoice(1);
    EXPECT_EQ(output->VoiceCount(), 0u);
}

TEST_F(SdlAudioOutputTest, ClipThatCannotBeLoadedIsSilentAndLoggedOnce) {
    TestSupport::CapturedLog log;
    // The third argument is the file to load. Nothing exists there, so neither of the two starts
    // below adds a voice.
    auto missing = AudioClip::Create("Horn", 1.0f, "/nonexistent/horn.wav");
    output->StartVoice(1, *missing, false, 0, 1, 1);
    output->StartVoice(2, *missing, false, 0, 1, 1);
    EXPECT_EQ(output->VoiceCount(), 0u);
    // Both starts use the same clip, and the failure is reported for the first only.
    EXPECT_EQ(log.Sink->Count("/nonexistent/horn.wav"), 1u);
    // A clip with no file at all (headless-only) is quietly nothing.
    output->StartVoice(3, *AudioClip::Create("Nothing", 1.0f), false, 0, 1, 1);
    EXPECT_EQ(output->VoiceCount(), 0u);
}

TEST_F(SdlAudioOutputTest, WavFilesPlay) {
    // A tiny 8 kHz, 16-bit mono WAV: 0.5 s of a square wave.
    auto path = std::filesystem::temp_directory_path() /
                ("audio-test-" + std::to_string(::getpid()) + ".wav");
    {
        // 4000 samples at 8000 per second make 0.5 s. At 2 bytes each the data takes 8000 bytes,
        // and the RIFF size is 36 + 8000 = 8036.
        const std::uint32_t rate = 8000, n = 4000;
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4);
        u32(36 + n * 2);
        f.write("WAVEfmt ", 8);
        // The format block: 16 bytes long, PCM, one channel, samples per second, bytes per second,
        // bytes per sample frame, bits per sample.
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(n * 2);
        // The level flips every 20 samples: -8000 for 0 to 19, then 8000 for 20 to 39. The cast
        // keeps the bits of the negative value. The stream closes at the end of this block, before
        // the clip is loaded.
        for (std::uint32_t i = 0; i < n; ++i)
            u16(static_cast<std::uint16_t>((i / 20) % 2 ? 8000 : -8000));
    }
    auto clip = AudioClip::Create("Square", 0.5f, path.string());
    // Looping, so the half-second clip cannot run out before the voices are counted.
    output->StartVoice(1, *clip, true, 0, 1, 1);
    std::filesystem::remove(path);
    EXPECT_EQ(output->VoiceCount(), 1u);
}

TEST(SdlAudioOutputFallbackTest, NoSoundDeviceMeansNoOutputAndAWarning) {
    TestSupport::CapturedLog log;
    // Stronger than the environment's SDL_AUDIODRIVER; reset afterwards.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    auto output = SdlAudioOutput::Open();
    // The hint holds for the whole process; left in place, it would keep later tests from opening
    // a device.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    EXPECT_EQ(output, nullptr);
    EXPECT_EQ(log.Sink->Count("No sound"), 1u);
}

}  // namespace
