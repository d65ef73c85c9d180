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
}

void AudioManager::OnDestroy() {
    if (Instance.Get() == this)
        Instance = {};
}

void AudioManager::PlayButtonSound() {
    if (AudioManager* manager = Instance.Get(); manager && manager->ButtonSound)
        manager->ButtonSound->Play();
}
