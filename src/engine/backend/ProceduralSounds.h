#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

// The game's built-in sounds, made from sine waves and noise instead of
// files. Their clips carry a "procedural:" path that the sound output
// recognises and synthesises.
class ProceduralSounds {
public:
    static constexpr std::string_view Prefix = "procedural:";
    static constexpr int SampleRate = 44100;

    static std::shared_ptr<const AudioClip> Click();         // a short UI tick
    static std::shared_ptr<const AudioClip> EngineHum();     // seamless loop; pitch follows revs
    static std::shared_ptr<const AudioClip> CrashThud();     // a low bump with a rattle
    static std::shared_ptr<const AudioClip> CoinChime();     // two bright rising notes
    static std::shared_ptr<const AudioClip> PlasticKnock();  // a hollow knock, a cone tipping over
    static std::shared_ptr<const AudioClip> MetalClang();    // a ringing clang, a barrel or a fence
    static std::shared_ptr<const AudioClip> TyreSqueal();    // seamless loop; tyres sliding
    static std::shared_ptr<const AudioClip> LevelJingle();   // a rising bell run, a level parked
    static std::shared_ptr<const AudioClip> MusicLoop();     // seamless 8 s loop of soft chords

    static bool IsProcedural(std::string_view path) {
        return path.substr(0, Prefix.size()) == Prefix;
    }
    // Mono samples in -1..1 at SampleRate for a procedural path; empty for an
    // unknown one.
    static std::vector<float> Synthesize(std::string_view path);
    // Length in seconds of a procedural sound (0 for an unknown one).
    static float LengthOf(std::string_view path);
};

}  // namespace Engine
