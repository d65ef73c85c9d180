/*
 * Drives the software mixer by hand and checks the sound it writes and how long its voices live. A
 * test starts voices under numeric ids, pulls frames through MixFrames and then asks IsPlaying or
 * VoiceCount. Playback moves on only by the frames pulled, so at the usual rate of 1000 one frame
 * is one millisecond and the end of a clip can be pinned to a frame. Each test has its own mixer,
 * so ids can be reused between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/SoftwareMixer.h"

using namespace Engine;

namespace {

constexpr int Rate = 1000;  // small numbers keep the cases readable
// Voices keep 16-bit samples: a level is exact to one step of them.
constexpr float Step = 1.0f / 32767.0f;

SoftwareMixer::Samples Constant(std::size_t n, float value) {
    return SoftwareMixer::FromFloats(std::vector<float>(n, value));
}

// Mixes `frames` frames into a fresh buffer and returns the left channel.
std::vector<float> MixFrames(SoftwareMixer& mixer, std::size_t frames) {
    std::vector<float> stereo(frames * 2, 0.0f);
    mixer.Mix(stereo.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The buffer is interleaved, left at 2i and right at 2i + 1, which is why it holds twice
        // as many floats as frames.
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "both channels carry the voice";
        left[i] = stereo[2 * i];
    }
    return left;
}

TEST(SoftwareMixerTest, OneShotPlaysAtItsGainThenEnds) {
    SoftwareMixer mixer(Rate);
    // After the samples come the clip's rate, the loop flag, the start offset in seconds, the gain
    // and the pitch. A level of 0.5 at gain 0.5 comes out as 0.25.
    mixer.Start(1, Constant(100, 0.5f), Rate, false, 0, 0.5f, 1);
    auto out = MixFrames(mixer, 50);
    EXPECT_NEAR(out[10], 0.25f, Step);
    EXPECT_TRUE(mixer.IsPlaying(1));
    // This call covers frames 50 to 149 of the voice: out[10] is frame 60, still inside the 100
    // samples, and out[60] is frame 110, past them.
    out = MixFrames(mixer, 100);
    EXPECT_NEAR(out[10], 0.25f, Step);
    EXPECT_EQ(out[60], 0.0f) << "silence after the end";
    EXPECT_FALSE(mixer.IsPlaying(1));
}

TEST(SoftwareMixerTest, PitchChangesHowFastTheClipIsRead) {
    struct Case {
        float Pitch;
        std::size_t FramesToEnd;
    };
    for (Case c : {Case{1, 100}, Case{2, 50}, Case{0.5f, 200}}) {
        SoftwareMixer mixer(Rate);
        mixer.Start(1, Constant(100, 1), Rate, false, 0, 1, c.Pitch);
        // One frame short of the end the voice must still play; the two frames after that carry it
        // past the end. At pitch 2, 49 frames reach sample 98 of 100.
        MixFrames(mixer, c.FramesToEnd - 1);
        EXPECT_TRUE(mixer.IsPlaying(1)) << "pitch " << c.Pitch;
        MixFrames(mixer, 2);
        EXPECT_FALSE(mixer.IsPlaying(1)) << "pitch " << c.Pitch;
    }
}

TEST(SoftwareMixerTest, ClipsAtAnotherRateAreResampled) {
    SoftwareMixer mixer(Rate);
    // At twice the mixer's rate two samples pass per frame, so 100 samples last 50 frames.
    mixer.Start(1, Constant(100, 1), Rate * 2, false, 0, 1, 1);  // 0.05 s of sound
    MixFrames(mixer, 51);
    EXPECT_FALSE(mixer.IsPlaying(1));
}

TEST(SoftwareMixerTest, LoopKeepsPlayingAndInterpolatesAcrossTheSeam) {
    std::vector<float> ramp(10);
    for (int i = 0; i < 10; ++i)
        ramp[static_cast<std::size_t>(i)] = static_cast<float>(i) / 10.0f;
    SoftwareMixer mixer(Rate);
    mixer.Start(1, SoftwareMixer::FromFloats(ramp), Rate, true, 0, 1,
                0.5f);  // half steps: between samples too
    // Frame n reads position n / 2, wrapped at 10. Frame 19 is at 9.5, between 0.9 and the 0 at
    // the start, hence 0.45; frame 20 is back at 0.
    auto out = MixFrames(mixer, 1000);
    EXPECT_TRUE(mixer.IsPlaying(1));
    EXPECT_NEAR(out[1], 0.05f, Step);   // halfway from sample 0 to sample 1
    EXPECT_NEAR(out[19], 0.45f, Step);  // halfway from the last sample back to the first
    EXPECT_NEAR(out[20], 0.0f, Step);   // round again
}

TEST(SoftwareMixerTest, OffsetStartsPartWayAndPastTheEndIsNothing) {
    SoftwareMixer mixer(Rate);
    // 0.08 s is sample 80, which leaves 20 frames to play.
    mixer.Start(1, Constant(100, 1), Rate, false, 0.08f, 1, 1);
    MixFrames(mixer, 19);
    EXPECT_TRUE(mixer.IsPlaying(1));
    MixFrames(mixer, 2);
    EXPECT_FALSE(mixer.IsPlaying(1));
    // The clip lasts only 0.1 s, so an offset of 5 s leaves nothing to start.
    mixer.Start(2, Constant(100, 1), Rate, false, 5.0f, 1, 1);
    EXPECT_FALSE(mixer.IsPlaying(2));
}

TEST(SoftwareMixerTest, PausedVoiceIsSilentAndKeepsItsPlace) {
    SoftwareMixer mixer(Rate);
    mixer.Start(1, Constant(100, 1), Rate, false, 0, 1, 1);
    MixFrames(mixer, 50);
    mixer.SetPaused(1, true);
    // 500 frames are five times the clip's length: a pause that let the position run on would end
    // the voice here.
    auto out = MixFrames(mixer, 500);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(1));
    mixer.SetPaused(1, false);
    // 50 frames before the pause and 49 after it make 99 of 100.
    MixFrames(mixer, 49);
    EXPECT_TRUE(mixer.IsPlaying(1));
    MixFrames(mixer, 2);
    EXPECT_FALSE(mixer.IsPlaying(1));
}

TEST(SoftwareMixerTest, GainChangesGlideInsteadOfJumping) {
    SoftwareMixer mixer(Rate * 10);  // 5 ms = 50 frames
    mixer.Start(1, Constant(1000, 1), Rate * 10, true, 0, 0, 1);
    mixer.SetGain(1, 1);
    // An even climb from 0 to 1 over 50 frames is 0.02 a frame, so the first frame stays well
    // below 0.1 and frame 60 is past the glide.
    auto out = MixFrames(mixer, 100);
    EXPECT_GT(out[0], 0.0f);
    EXPECT_LT(out[0], 0.1f);
    EXPECT_LT(out[20], out[30]);
    EXPECT_NEAR(out[60], 1.0f, Step);
}

TEST(SoftwareMixerTest, VoicesAddUpAndTheSumIsClamped) {
    SoftwareMixer mixer(Rate);
    mixer.Start(1, Constant(100, 0.3f), Rate, false, 0, 1, 1);
    mixer.Start(2, Constant(100, 0.4f), Rate, false, 0, 1, 1);
    // Both voices may be off by one 16-bit step, so the tolerance is two.
    EXPECT_NEAR(MixFrames(mixer, 10)[5], 0.7f, 2 * Step);
    mixer.Start(3, Constant(100, 0.9f), Rate, false, 0, 1, 1);
    // The sum is 0.3 + 0.4 + 0.9 = 1.6, cut to exactly 1.
    EXPECT_EQ(MixFrames(mixer, 10)[5], 1.0f);
    mixer.Stop(3);
    EXPECT_EQ(mixer.VoiceCount(), 2u);
}

TEST(SoftwareMixerTest, BadValuesAreRefusedOrClamped) {
    SoftwareMixer mixer(Rate);
    // Missing samples, an empty clip and a rate of zero are each refused, so no voice is added.
    mixer.Start(1, nullptr, Rate, false, 0, 1, 1);
    mixer.Start(2, Constant(0, 0), Rate, false, 0, 1, 1);
    mixer.Start(3, Constant(10, 1), 0, false, 0, 1, 1);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    mixer.Start(4, Constant(100, 1), Rate, true, 0, NAN, NAN);
    EXPECT_EQ(MixFrames(mixer, 4)[2], 0.0f) << "a NaN gain is silence";
    mixer.SetPitch(4, -3);  // clamped to a crawl, never backwards
    mixer.SetGain(4, INFINITY);
    EXPECT_TRUE(mixer.IsPlaying(4));
    for (float v : MixFrames(mixer, 200))
        EXPECT_TRUE(std::isfinite(v));
}

// What a clip is kept as: full scale both ways, beyond it clamped, and a
// sample that is not finite silent rather than a click at full scale.
TEST(SoftwareMixerTest, ClipsAreKeptIn16BitStepsClampedAndWithoutNaN) {
    const std::vector<float> floats{0.0f, 1.0f, -1.0f, 0.5f, 3.0f, -7.0f, NAN, INFINITY};
    const auto kept = SoftwareMixer::FromFloats(floats);
    // 0.5 * 32767 is 16383.5, kept as 16384. Full scale is 32767 both ways, so -1 becomes -32767
    // and not -32768.
    const std::vector<std::int16_t> expected{0, 32767, -32767, 16384, 32767, -32767, 0, 0};
    EXPECT_EQ(*kept, expected);
}

TEST(SoftwareMixerTest, StartingAVoiceAgainRestartsIt) {
    SoftwareMixer mixer(Rate);
    mixer.Start(1, Constant(100, 1), Rate, false, 0, 1, 1);
    MixFrames(mixer, 90);
    mixer.Start(1, Constant(100, 1), Rate, false, 0, 1, 1);
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    // Without the restart the voice would be at 140 of 100 samples and over; restarted, it is at
    // 50.
    MixFrames(mixer, 50);
    EXPECT_TRUE(mixer.IsPlaying(1));
}

}  // namespace
