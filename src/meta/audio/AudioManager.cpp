/*
 * Keeps one registered audio manager, which fills in the sources it lacks, routes them to mixers
 * and plays sounds through static calls that do nothing without an instance. Awake applies the
 * stored switches to the mixers before it starts the music, so music that is switched off begins
 * silent. The mixers belong to no instance and outlive each manager.
 */
#include "meta/audio/AudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/backend/ProceduralSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifetime.h"
#include "meta/menu/MenuManger.h"
#include "meta/menu/SettingsControls.h"

void AudioManager::Awake() {
    // A second manager removes its own object and returns before it can add another music loop.
    if (Instance && Instance.Get() != this) {
        Engine::Destroy(GetGameObject());
        return;
    }
    Instance = *this;
    if (!ButtonSound) {
        ButtonSound = &GetGameObject().AddComponent<Engine::AudioSource>();
        ButtonSound->SetClip(Engine::ProceduralSounds::Click());
    }
    // A button source that already has a mixer group keeps it.
    if (!ButtonSound->OutputAudioMixerGroup())
        ButtonSound->SetOutputAudioMixerGroup(SfxMixer()->Master());
    if (!EffectSound) {
        EffectSound = &GetGameObject().AddComponent<Engine::AudioSource>();
        EffectSound->SetOutputAudioMixerGroup(SfxMixer()->Master());
    }
    // The car follows the sound switch as well until a level's screen takes
    // it over, so a car that appears before that screen is silent too.
    const bool sound = SettingsControls::IsOn(MenuManger::SoundTogglePrefKey);
    SettingsControls::ApplyVolume(SfxMixer()->Master(), sound);
    SettingsControls::ApplyVolume(CarMixer()->Master(), sound);
    SettingsControls::ApplyVolume(MusicMixer()->Master(),
                                  SettingsControls::IsOn(MenuManger::MusicTogglePrefKey));
    if (!MusicSound) {
        MusicSound = &GetGameObject().AddComponent<Engine::AudioSource>();
        MusicSound->SetClip(Engine::ProceduralSounds::MusicLoop());
        MusicSound->SetLoop(true);
        MusicSound->SetVolume(MusicVolume);
        MusicSound->SetOutputAudioMixerGroup(MusicMixer()->Master());
        // Without an audio system the music source is still set up, but not started.
        if (Engine::AudioSystem::TryCurrent())
            MusicSound->Play();
    }
}

void AudioManager::OnDestroy() {
    // A duplicate destroyed by Awake comes through here as well and must not unregister the live
    // manager.
    if (Instance.Get() == this)
        Instance = {};
}

void AudioManager::PlayButtonSound() {
    if (AudioManager* manager = Instance.Get(); manager && manager->ButtonSound)
        manager->ButtonSound->Play();
}

void AudioManager::PlayLevelCompleteSound() {
    if (AudioManager* manager = Instance.Get(); manager && manager->EffectSound)
        manager->EffectSound->PlayOneShot(Engine::ProceduralSounds::LevelJingle(), JingleVolume);
}

// Created on the first call and the same object afterwards, so a volume set on its master group
// also holds for sources routed there later.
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
