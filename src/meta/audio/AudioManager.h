#pragma once

#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The process-wide holder of the button click: created with the boot scene,
// it survives scene changes, and every screen plays ButtonSound when one of
// its buttons is pressed. A second manager removes itself.
class AudioManager : public Engine::Component {
public:
    static inline Engine::Ref<AudioManager> Instance;

    // The click; an audio source on this object, made in Awake when none is set.
    Engine::AudioSource* ButtonSound = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Plays the click of the manager in use (nothing without one).
    static void PlayButtonSound();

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
