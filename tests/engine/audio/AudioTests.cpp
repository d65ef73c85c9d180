/*
 * Plays sounds on a simulated clock and checks when they end, how loud they are and what the
 * output is told. Mixer tests work on volumes in decibels and the gains they lead to, with no
 * engine running. The source tests share a fixture with a world, one AudioSource and the
 * AudioSystem that counts playing voices; pumping the world moves playback on. One test puts a
 * RecordingBackend into the system, which turns each call into a line of text, so the whole
 * conversation can be compared at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "support/RecordingLogSink.h"
#include "support/TestWorld.h"
#include "support/UiTestHelpers.h"

using namespace Engine;

namespace {

TEST(AudioMixerTest, ExposedVolumeIsSetAndReadInDecibels) {
    TestSupport::CapturedLog log;
    auto mixer = AudioMixer::Create("Music");
    EXPECT_TRUE(mixer->HasParameter("Volume"));
    // 0 dB leaves the sound unchanged, hence the gain of 1 on the next line.
    EXPECT_EQ(mixer->GetFloat("Volume"), 0.0f);
    EXPECT_FLOAT_EQ(mixer->Master()->Gain(), 1);

    EXPECT_TRUE(mixer->SetFloat("Volume", -80));
    EXPECT_EQ(mixer->GetFloat("Volume"), -80.0f);
    EXPECT_FLOAT_EQ(mixer->Master()->Gain(), 0);  // -80 dB is silence

    // -80 is the lowest value kept, so reading it back gives the limit and not what was asked for.
    EXPECT_TRUE(mixer->SetFloat("Volume", -200));  // clamped
    EXPECT_EQ(mixer->GetFloat("Volume"), -80.0f);
    EXPECT_TRUE(mixer->SetFloat("Volume", -6));
    // Gain is 10^(dB / 20): 10^(-6 / 20) is about 0.501.
    EXPECT_NEAR(mixer->Master()->Gain(), 0.501f, 1e-3f);

    // A value that is not a number is refused with false, not clamped.
    EXPECT_FALSE(mixer->SetFloat("Volume", std::nanf("")));
    EXPECT_FALSE(mixer->SetFloat("Pitch", 1));
    EXPECT_FALSE(mixer->GetFloat("Pitch"));
    // Setting and then reading the unknown name leaves one matching log line, not two.
    EXPECT_EQ(log.Sink->Count("no exposed parameter 'Pitch'"), 1u);
    EXPECT_TRUE(mixer->ClearFloat("Volume"));
    EXPECT_EQ(mixer->GetFloat("Volume"), 0.0f);
}

TEST(AudioMixerTest, GroupsMultiplyDownTheChain) {
    auto mixer = AudioMixer::Create("Sound");
    auto car = mixer->AddGroup("Car");
    mixer->ExposeVolume("CarVolume", car);
    ASSERT_TRUE(mixer->SetFloat("Volume", -20));
    ASSERT_TRUE(mixer->SetFloat("CarVolume", -20));
    // -20 dB is a gain of 0.1. The car's own 0.1 times the master's 0.1 gives 0.01.
    EXPECT_NEAR(car->EffectiveGain(), 0.01f, 1e-5f);
    EXPECT_EQ(mixer->FindGroup("Car"), car);
    EXPECT_EQ(car->Mixer(), mixer);
    auto other = AudioMixer::Create("Other");
    // A group belongs to the mixer that made it; another mixer accepts it neither for a parameter
    // nor as a parent.
    EXPECT_THROW(other->ExposeVolume("X", car), Tarn::Shared::ArgumentException);
    EXPECT_THROW(other->AddGroup("Y", car), Tarn::Shared::ArgumentException);
}

// Records what the audio system tells the sound output.
class RecordingBackend final : public IAudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>& log) : _log(log) {}
    void StartVoice(std::uint64_t, const AudioClip& clip, bool loop, float, float gain,
                    float) override {
        // Gains are written as whole percentages, so the expected lines need no float comparison:
        // 0.5 becomes "gain 50".
        _log.push_back("start " + clip.Name + (loop ? " loop" : "") + " gain " +
                       std::to_string(static_cast<int>(std::round(gain * 100))));
    }
    void StopVoice(std::uint64_t) override { _log.push_back("stop"); }
    void SetVoiceGain(std::uint64_t, float gain) override {
        _log.push_back("gain " + std::to_string(static_cast<int>(std::round(gain * 100))));
    }
    void SetVoicePitch(std::uint64_t, float) override { _log.push_back("pitch"); }
    void SetVoicePaused(std::uint64_t, bool paused) override {
        _log.push_back(paused ? "pause" : "resume");
    }

private:
    std::vector<std::string>& _log;
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : interaction(world.Runtime()) {
        auto& object = world.ActiveScene().CreateGameObject("Speaker");
        source = &object.AddComponent<AudioSource>();
        audio = world.System<AudioSystem>();
    }
    // Must stay declared before interaction, which is constructed from its runtime; members are
    // built in the order of declaration.
    TestSupport::TestWorld world{[](Scene&) {}};
    TestSupport::Interaction interaction;
    AudioSource* source = nullptr;
    AudioSystem* audio = nullptr;
    std::shared_ptr<const AudioClip> click = AudioClip::Create("Click", 0.5f);
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopStopsAtItsEnd) {
    source->SetClip(click);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The clip lasts 0.5 s: at 0.45 s it still plays, and the further 0.1 s below takes it past
    // its end.
    world.PumpSeconds(0.45);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GT(source->Time(), 0.4f);
    world.PumpSeconds(0.1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, SoundRunsOnRealTimeWhileGameTimeIsStopped) {
    source->SetClip(click);
    // If playback followed game time, the clip would never reach its end in the 0.6 s that follow.
    Time::SetTimeScale(0);  // the pause menu
    source->Play();
    world.PumpSeconds(0.6);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, LoopingPitchAndOneShots) {
    source->SetClip(click);
    source->SetLoop(true);
    source->SetPitch(2);
    source->Play();
    // At pitch 2 one pass takes 0.25 s, so 3 s cover about twelve. The position wraps and stays
    // below the clip's length of 0.5 s.
    world.PumpSeconds(3);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 0.5f);

    source->SetLoop(false);
    source->Play();  // restarts; at pitch 2 the clip lasts 0.25 s
    world.PumpSeconds(0.3);
    EXPECT_FALSE(source->IsPlaying());

    source->PlayOneShot(AudioClip::Create("Crash", 1));
    EXPECT_FALSE(source->IsPlaying());  // a one-shot is not the main clip
    EXPECT_EQ(audio->PlayingCount(), 1u);
    // The source's pitch applies to one-shots as well: the 1 s clip is over after 0.5 s.
    world.PumpSeconds(0.6);
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceStopsIt) {
    source->SetClip(click);
    source->SetLoop(true);
    source->Play();
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->GetGameObject().SetActive(true);
    source->Play();
    source->PlayOneShot(click);
    // Two voices are playing here, the looping main clip and the one-shot. Both must be gone, so
    // the system's count is checked and not the source.
    Destroy(source->GetGameObject());
    world.Frame();
    EXPECT_EQ(audio->PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, ADetachedSourceOutlivesItsOldParent) {
    auto& prop = world.ActiveScene().CreateGameObject("Cone");
    auto& speaker = GameObject::Create("ConeSound", &prop.GetTransform());
    auto& sound = speaker.AddComponent<AudioSource>();
    // Long enough that it cannot have ended by itself within the 0.5 s pumped below.
    sound.SetClip(AudioClip::Create("Hit", 2));
    // Has to come before Destroy(prop), which would otherwise take the speaker along as its child.
    sound.GetTransform().SetParent(nullptr);
    sound.Play();
    Destroy(prop);
    world.PumpSeconds(0.5);
    EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(AudioSourceTest, TheOutputHearsStartsStopsAndMixerChanges) {
    std::vector<std::string> log;
    audio->SetBackend(std::make_unique<RecordingBackend>(log));
    auto mixer = AudioMixer::Create("Music");
    source->SetOutputAudioMixerGroup(mixer->Master());
    source->SetClip(AudioClip::Create("Theme", 10));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    // The first frame starts the voice with gain 50: volume 0.5 times a master gain of 1.
    world.Frame();
    mixer->SetFloat("Volume", -80);
    world.Frame();
    // The source was not muted, so this adds no line to the log.
    source->SetMute(false);
    mixer->SetFloat("Volume", 0);
    // Volume and pause change within one frame; the output hears the restored gain first and then
    // the pause.
    source->Pause();
    world.Frame();
    source->Stop();
    world.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"start Theme loop gain 50", "gain 0", "gain 50",
                                             "pause", "stop"}));
}

TEST_F(AudioSourceTest, PlayingWithoutAClipIsRefusedWithAWarning) {
    TestSupport::CapturedLog log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Sink->Count("has no clip"), 1u);
    // Out-of-range settings are clamped: volume 3 becomes 1, pitch -9 becomes -3.
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->Volume(), 1);
    source->SetPitch(-9);
    EXPECT_FLOAT_EQ(source->Pitch(), -3);
}

}  // namespace
