#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioSource;
}

// The sound a prop makes when it is knocked over: when created, its audio
// source gets a clip drawn uniformly from Clips (none when the list is
// empty). The prop detaches the source and plays it on the hit. Left empty,
// AudioSource is the first audio source in the object or its children.
class DestructibleCustomSounds : public Engine::Component {
public:
    Engine::Ref<Engine::AudioSource> AudioSource;
    std::vector<std::shared_ptr<const Engine::AudioClip>> Clips;

    void Awake() override;
};
