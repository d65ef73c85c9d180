#pragma once

#include <memory>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class AudioSource;
class GameObject;

// The sounds of a driven car, on the car's root object next to its
// CarController: an engine loop whose pitch follows the revolutions and whose
// volume follows the pedal, tyre squeal while the tyres slide (hard steering
// at speed, the handbrake, a skid), and a thump on each crash, louder for a
// harder hit. The engine and the tyres play through the car's mixer group,
// the thump through the effects group. It only listens to the car: nothing
// it does reaches back into the driving.
class CarAudio final : public Component {
public:
    // What the sounds are made from, read from the car once a frame.
    struct Reading {
        float Rpm = 0;
        float IdleRpm = 800;
        float MaxRpm = 6500;
        float Pedal = 0;  // the pedal that drives: throttle forward, brake in reverse
        float SpeedKmh = 0;
        float Steer = 0;      // -1..1
        float Handbrake = 0;  // 0..1
        float SideSlip = 0;   // sideways speed over the ground, m/s
        bool Grounded = true;
    };
    struct Levels {
        float EnginePitch = 1;
        float EngineVolume = 0;
        float SquealVolume = 0;
        float SquealPitch = 1;
    };

    // The engine at idle plays at this pitch and at the top of the rev range
    // at IdlePitch + PitchRange.
    static constexpr float IdlePitch = 0.75f;
    static constexpr float PitchRange = 1.6f;
    // Hits changing the car's speed by less than this (m/s) make no thump;
    // from FullCrashSpeedChange on it is at full volume.
    static constexpr float QuietestCrash = 0.4f;
    static constexpr float FullCrashSpeedChange = 4.5f;
    // The loudest squeal and thump, leaving room for the engine and the
    // music in the mix.
    static constexpr float SquealLoudness = 0.55f;
    static constexpr float LoudestCrash = 0.8f;

    static Levels LevelsFor(const Reading& reading);
    // The thump's volume (up to LoudestCrash) for a hit of `impulse` N s on
    // a car of `mass` kg; 0 for a touch too light to hear.
    static float CrashVolume(float impulse, float mass);

    // Adds the three sound sources (child objects "EngineSound", "TyreSound",
    // "CrashSound") and the component to a car's root object.
    static CarAudio& Attach(GameObject& car, std::shared_ptr<AudioMixerGroup> carGroup,
                            std::shared_ptr<AudioMixerGroup> effectsGroup);

    AudioSource* EngineSource() const { return _engine.Get(); }
    AudioSource* TyreSource() const { return _tyres.Get(); }
    AudioSource* CrashSource() const { return _crash.Get(); }
    // The car's state now (a car without its controller reads as standing).
    Reading Read() const;

    void Update() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    Ref<AudioSource> _engine, _tyres, _crash;
    float _squeal = 0;  // smoothed squeal volume
    double _lastCrashAt = -1;
    float _lastCrashVolume = 0;
};

}  // namespace Engine
