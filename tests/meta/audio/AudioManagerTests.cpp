/*
 * Checks the one AudioManager that serves the whole game: its click, music and jingle, and the
 * mixers they play through. A test builds a world with the manager in its scene, runs a frame so
 * that it wakes, then reaches it through Instance or its static calls. The mixers belong to the
 * process and not to a world, so a volume set in one test is still there in the next, and tests
 * that change one put it back to 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/backend/ProceduralSounds.h"
#include "engine/core/GameObject.h"
#include "engine/settings/ISettingsStore.h"
#include "meta/audio/AudioManager.h"
#include "support/TestWorld.h"

namespace {

// Gives each world here the same options; those not set keep their defaults.
TestSupport::TestWorldOptions WithAudio() {
    TestSupport::TestWorldOptions o;
    o.InstallInteraction = true;
    return o;
}

}  // namespace

TEST(AudioManagerTest, OneManagerPlaysTheClickForEveryScreen) {
    TestSupport::TestWorld world(
        [](Engine::Scene& s) { s.CreateGameObject("Audio").AddComponent<AudioManager>(); },
        WithAudio());
    world.Frame();
    AudioManager* first = AudioManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->ButtonSound, nullptr);
    EXPECT_FALSE(first->ButtonSound->IsPlaying());
    AudioManager::PlayButtonSound();
    EXPECT_TRUE(first->ButtonSound->IsPlaying());

    // The newcomer gives way: after a frame its whole object is gone and Instance still names the
    // first.
    Engine::GameObject::Create("SecondAudio").AddComponent<AudioManager>();
    world.Frame();
    EXPECT_EQ(AudioManager::Instance.Get(), first);
    EXPECT_FALSE(Engine::GameObject::Find("SecondAudio"));
}

// The game's two mixers are made once for the process; the click plays
// through the sound-effects mixer, so the sound setting silences it and the
// music setting does not.
TEST(AudioManagerTest, TheClickPlaysThroughTheProcessWideSoundEffectsMixer) {
    TestSupport::TestWorld world(
        [](Engine::Scene& s) { s.CreateGameObject("Audio").AddComponent<AudioManager>(); },
        WithAudio());
    world.Frame();
    ASSERT_EQ(AudioManager::SfxMixer().get(), AudioManager::SfxMixer().get());
    ASSERT_NE(AudioManager::SfxMixer(), AudioManager::MusicMixer());
    AudioManager* manager = AudioManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    const auto& group = manager->ButtonSound->OutputAudioMixerGroup();
    ASSERT_EQ(group, AudioManager::SfxMixer()->Master());

    // The music goes down first, while the effects are still at full gain, so a wrongly shared
    // mixer would show here.
    AudioManager::MusicMixer()->SetFloat("Volume", -80.0f);
    EXPECT_FLOAT_EQ(group->EffectiveGain(), 1.0f);
    AudioManager::SfxMixer()->SetFloat("Volume", -80.0f);
    // Read as decibels, -80 would be a gain of 10^(-80/20) = 0.0001, which this check would not
    // accept as 0, so the bottom of the range has to count as full silence.
    EXPECT_FLOAT_EQ(group->EffectiveGain(), 0.0f);
    AudioManager::SfxMixer()->SetFloat("Volume", 0.0f);
    AudioManager::MusicMixer()->SetFloat("Volume", 0.0f);
    EXPECT_FLOAT_EQ(group->EffectiveGain(), 1.0f);
}

// The music starts with the manager, loops through the music mixer for the
// whole run and plays under the effects.
TEST(AudioManagerTest, TheMusicLoopsThroughTheMusicMixer) {
    TestSupport::TestWorld world(
        [](Engine::Scene& s) { s.CreateGameObject("Audio").AddComponent<AudioManager>(); },
        WithAudio());
    world.Frame();
    AudioManager* manager = AudioManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    Engine::AudioSource* music = manager->MusicSound;
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    EXPECT_EQ(music->OutputAudioMixerGroup(), AudioManager::MusicMixer()->Master());
    EXPECT_LT(music->Volume(), manager->ButtonSound->Volume());
    ASSERT_NE(music->Clip(), nullptr);
    // Half a length past the end: a 10 s clip is run for 15 s, by which time one that did not loop
    // would have stopped.
    world.PumpSeconds(music->Clip()->Length * 1.5);
    EXPECT_TRUE(music->IsPlaying());
}

// The switches stored by an earlier run are in force as soon as the manager
// wakes, before any menu or level screen applies them.
TEST(AudioManagerTest, TheStoredSwitchesSetTheMixersWhenItWakes) {
    struct Case {
        int Sfx, Music;
    };
    // Volumes carry over from case to case. The second leaves the effects at -80, so the third
    // passes only if waking raises them to 0 again; lowering alone is not enough.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        // This world starts without a scene, so the switches can be stored before LoadScene
        // creates the manager that reads them.
        TestSupport::TestWorld world(WithAudio());
        world.Runtime().Settings().SetInt("SFXToggle", c.Sfx);
        world.Runtime().Settings().SetInt("MusicToggle", c.Music);
        world.LoadScene(0, "Test", [](Engine::Scene& s) {
            s.CreateGameObject("Audio").AddComponent<AudioManager>();
        });
        world.Frame();
        const std::string shown =
            "SFX " + std::to_string(c.Sfx) + ", music " + std::to_string(c.Music);
        EXPECT_EQ(AudioManager::SfxMixer()->GetFloat("Volume"), c.Sfx == 1 ? 0.0f : -80.0f)
            << shown;
        EXPECT_EQ(AudioManager::MusicMixer()->GetFloat("Volume"), c.Music == 1 ? 0.0f : -80.0f)
            << shown;
        EXPECT_EQ(AudioManager::CarMixer()->GetFloat("Volume"), c.Sfx == 1 ? 0.0f : -80.0f)
            << shown << ": the car follows the sound switch";
    }
    AudioManager::SfxMixer()->SetFloat("Volume", 0);  // the mixers outlive the worlds
    AudioManager::MusicMixer()->SetFloat("Volume", 0);
    AudioManager::CarMixer()->SetFloat("Volume", 0);
}

TEST(AudioManagerTest, TheLevelCompleteJinglePlaysOnceThroughTheEffects) {
    TestSupport::TestWorld world(
        [](Engine::Scene& s) { s.CreateGameObject("Audio").AddComponent<AudioManager>(); },
        WithAudio());
    world.Frame();
    AudioManager* manager = AudioManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->EffectSound, nullptr);
    EXPECT_EQ(manager->EffectSound->OutputAudioMixerGroup(), AudioManager::SfxMixer()->Master());
    auto* audio = world.System<Engine::AudioSystem>();
    // The looping music is already counted, so the jingle is measured against this number and not
    // against zero.
    const std::size_t before = audio->PlayingCount();  // the music
    AudioManager::PlayLevelCompleteSound();
    EXPECT_EQ(audio->PlayingCount(), before + 1);
    // The extra 0.1 s carries the run past the jingle's last moment; the count then falls back
    // while the music plays on.
    world.PumpSeconds(Engine::ProceduralSounds::LevelJingle()->Length + 0.1);
    EXPECT_EQ(audio->PlayingCount(), before) << "it ends by itself";
}
