#pragma once

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The process-wide holder of the button click: created with the boot scene,
// it survives scene changes, and every screen plays ButtonSound when one of
// its buttons is pressed. A second manager removes itself. It also plays the
// quiet music loop for the whole run (through the music mixer) and the
// game's one-off effects that belong to no object, such as the jingle of a
// parked level. When it wakes it applies the stored sound and music
// switches, so the first screens already sound as the player set them.
class AudioManager : public Engine::Component {
public:
    static inline Engine::Ref<AudioManager> Instance;

    // The click; an audio source on this object, made in Awake when none is set.
    Engine::AudioSource* ButtonSound = nullptr;
    // The music loop and the source of one-off effects; made in Awake too.
    Engine::AudioSource* MusicSound = nullptr;
    Engine::AudioSource* EffectSound = nullptr;
    // The music plays this loud (0..1) under the effects.
    static constexpr float MusicVolume = 0.35f;
    static constexpr float JingleVolume = 0.6f;

    void Awake() override;
    void OnDestroy() override;

    // Plays the click of the manager in use (nothing without one).
    static void PlayButtonSound();
    // Plays the level-complete jingle (nothing without a manager).
    static void PlayLevelCompleteSound();

    // The game's mixers, made on first use and kept for the process:
    // sound effects (the click among them) play through the Master group of
    // SfxMixer, music through MusicMixer's; each exposes "Volume" (dB),
    // which the sound and music settings set.
    static const std::shared_ptr<Engine::AudioMixer>& SfxMixer();
    static const std::shared_ptr<Engine::AudioMixer>& MusicMixer();
    // The player car's engine sounds: their own mixer, so that the in-level
    // screen can silence the car while the story, the pause menu or the
    // brake tutorial is up without touching the other effects.
    static const std::shared_ptr<Engine::AudioMixer>& CarMixer();
};
