#pragma once

#include <memory>
#include <string>

namespace Engine {

// A sound asset: a name, its length in seconds at pitch 1, and the file the
// sound output loads it from (empty for a clip that only exists headless).
// Clips are immutable and shared.
struct AudioClip {
    std::string Name;
    float Length = 0;
    std::string Path;

    // Negative or non-finite lengths count as 0.
    static std::shared_ptr<const AudioClip> Create(std::string name, float lengthSeconds,
                                                   std::string path = {});
};

}  // namespace Engine
