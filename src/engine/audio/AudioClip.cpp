/*
 * Builds a clip while it is still mutable, then returns it as a pointer to const, with an unusable
 * length stored as 0.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

namespace Engine {

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, float lengthSeconds,
                                                   std::string path) {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = std::move(name);
    clip->Length = std::isfinite(lengthSeconds) && lengthSeconds > 0 ? lengthSeconds : 0.0f;
    clip->Path = std::move(path);
    return clip;
}

}  // namespace Engine
