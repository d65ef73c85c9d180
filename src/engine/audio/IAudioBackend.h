#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace Engine {

// Real sound output behind the audio system (SDL audio and the engine's own
// software mixer in a window, which plays clips at any pitch). The
// system owns all playback state and tells the backend what changed, once
// per frame, voice by voice: a voice is one playing of one clip (a source's
// Play, or a one-shot). Headless there is no backend and nothing is heard.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // Starts playing `clip` at `offsetSeconds` into it, at a linear gain
    // (0 = silent, 1 = as recorded) and pitch (playback speed).
    virtual void StartVoice(std::uint64_t voice, const AudioClip& clip, bool loop,
                            float offsetSeconds, float gain, float pitch) = 0;
    virtual void StopVoice(std::uint64_t voice) = 0;
    virtual void SetVoiceGain(std::uint64_t voice, float gain) = 0;
    virtual void SetVoicePitch(std::uint64_t voice, float pitch) = 0;
    virtual void SetVoicePaused(std::uint64_t voice, bool paused) = 0;
    // After the changes of a frame.
    virtual void EndFrame() {}
};

}  // namespace Engine
