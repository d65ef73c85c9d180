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
