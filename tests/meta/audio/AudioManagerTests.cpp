#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "meta/audio/AudioManager.h"
#include "support/TestWorld.h"

namespace {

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

    AudioManager::MusicMixer()->SetFloat("Volume", -80.0f);
    EXPECT_FLOAT_EQ(group->EffectiveGain(), 1.0f);
    AudioManager::SfxMixer()->SetFloat("Volume", -80.0f);
    EXPECT_FLOAT_EQ(group->EffectiveGain(), 0.0f);
    AudioManager::SfxMixer()->SetFloat("Volume", 0.0f);
    AudioManager::MusicMixer()->SetFloat("Volume", 0.0f);
    EXPECT_FLOAT_EQ(group->EffectiveGain(), 1.0f);
}
