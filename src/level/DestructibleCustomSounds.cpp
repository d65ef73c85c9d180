/*
 * Draws the clip once, in Awake, so playing the source again does not draw another; an AudioSource
 * that was set beforehand is kept.
 */
#include "level/DestructibleCustomSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/loop/Random.h"

void DestructibleCustomSounds::Awake() {
    if (!AudioSource)
        AudioSource = GetGameObject().GetComponentInChildren<Engine::AudioSource>(true);
    Engine::AudioSource* source = AudioSource.Get();
    if (source == nullptr || Clips.empty())
        return;
    source->SetClip(
        Clips[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(Clips.size())))]);
}
