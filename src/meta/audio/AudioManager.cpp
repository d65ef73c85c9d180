#include "meta/audio/AudioManager.h"

#include "engine/backend/ProceduralSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"

void AudioManager::Awake() {
    if (Instance && Instance.Get() != this) {
        Engine::Destroy(GetGameObject());
        return;
    }
    Instance = *this;
    if (!ButtonSound) {
        ButtonSound = &GetGameObject().AddComponent<Engine::AudioSource>();
        ButtonSound->SetClip(Engine::ProceduralSounds::Click());
    }
    if (!ButtonSound->OutputAudioMixerGroup())
        ButtonSound->SetOutputAudioMixerGroup(SfxMixer()->Master());
}

void AudioManager::OnDestroy() {
    if (Instance.Get() == this)
        Instance = {};
}

void AudioManager::PlayButtonSound() {
    if (AudioManager* manager = Instance.Get(); manager && manager->ButtonSound)
        manager->ButtonSound->Play();
}

const std::shared_ptr<Engine::AudioMixer>& AudioManager::SfxMixer() {
    static const std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::Create("SFX");
    return mixer;
}

const std::shared_ptr<Engine::AudioMixer>& AudioManager::MusicMixer() {
    static const std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::Create("Music");
    return mixer;
}

const std::shared_ptr<Engine::AudioMixer>& AudioManager::CarMixer() {
    static const std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::Create("Car");
    return mixer;
}
