#include "engine/vehicle/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/backend/ProceduralSounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"

namespace Engine {

namespace {

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// 0 at `from`, 1 at `to`, straight in between.
float Ramp(float v, float from, float to) {
    return Clamp01((v - from) / (to - from));
}

// The squeal swells in quickly and dies away a little slower, per second.
constexpr float kSquealRise = 18.0f;
constexpr float kSquealFall = 7.0f;
// Below this the squeal's voice is stopped rather than mixed at nothing.
constexpr float kSquealSilent = 0.01f;
// A second hit this soon after one is only heard when it is louder.
constexpr double kCrashGap = 0.15;

AudioSource& AddSource(GameObject& car, const char* name, std::shared_ptr<const AudioClip> clip,
                       bool loop, std::shared_ptr<AudioMixerGroup> group) {
    auto& object = GameObject::Create(name, &car.GetTransform());
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    source.SetLoop(loop);
    source.SetOutputAudioMixerGroup(std::move(group));
    return source;
}

}  // namespace

CarAudio::Levels CarAudio::LevelsFor(const Reading& r) {
    Levels out;
    const float revs = r.MaxRpm > r.IdleRpm ? Ramp(r.Rpm, r.IdleRpm, r.MaxRpm) : 0.0f;
    out.EnginePitch = IdlePitch + PitchRange * revs;
    out.EngineVolume = Clamp01(0.2f + 0.3f * Clamp01(r.Pedal) + 0.2f * revs);

    if (r.Grounded) {
        const float speed = std::isfinite(r.SpeedKmh) ? r.SpeedKmh : 0.0f;
        // Sliding sideways: a skid, or a turn taken too fast for the grip.
        const float slide = Ramp(std::fabs(r.SideSlip), 1.0f, 4.0f);
        // The handbrake locks the rear wheels once the car is rolling.
        const float handbrake = Clamp01(r.Handbrake) * Ramp(speed, 5.0f, 25.0f);
        // Full lock at speed scrubs the front tyres.
        const float steering =
            Ramp(std::fabs(std::isfinite(r.Steer) ? r.Steer : 0.0f), 0.6f, 1.0f) *
            Ramp(speed, 20.0f, 45.0f);
        out.SquealVolume = SquealLoudness * std::max({slide, handbrake, steering});
    }
    out.SquealPitch = 0.92f + 0.16f * out.SquealVolume;
    return out;
}

float CarAudio::CrashVolume(float impulse, float mass) {
    if (!(mass > 0) || !std::isfinite(impulse))
        return 0.0f;
    const float speedChange = std::fabs(impulse) / mass;
    if (speedChange < QuietestCrash)
        return 0.0f;
    return LoudestCrash * (0.25f + 0.75f * Ramp(speedChange, QuietestCrash, FullCrashSpeedChange));
}

CarAudio& CarAudio::Attach(GameObject& car, std::shared_ptr<AudioMixerGroup> carGroup,
                           std::shared_ptr<AudioMixerGroup> effectsGroup) {
    AudioSource& engine =
        AddSource(car, "EngineSound", ProceduralSounds::EngineHum(), true, carGroup);
    engine.SetPlayOnAwake(true);
    engine.SetPitch(IdlePitch);
    engine.SetVolume(LevelsFor({}).EngineVolume);
    AudioSource& tyres =
        AddSource(car, "TyreSound", ProceduralSounds::TyreSqueal(), true, std::move(carGroup));
    AudioSource& crash =
        AddSource(car, "CrashSound", ProceduralSounds::CrashThud(), false, std::move(effectsGroup));
    auto& audio = car.AddComponent<CarAudio>();
    audio._engine = engine;
    audio._tyres = tyres;
    audio._crash = crash;
    return audio;
}

CarAudio::Reading CarAudio::Read() const {
    Reading r;
    const CarController* car = GetGameObject().GetComponent<CarController>();
    const VehicleDynamics* dynamics = car ? car->Dynamics() : nullptr;
    if (dynamics == nullptr)
        return r;
    const CarDefinition& def = dynamics->Definition();
    const CarInputs in = dynamics->EffectiveInputs();
    r.Rpm = dynamics->EngineRpm();
    r.IdleRpm = def.IdleRpm;
    r.MaxRpm = def.MaxRpm;
    r.Pedal = dynamics->Direction() == 1 ? in.Throttle : in.Brake;
    r.SpeedKmh = dynamics->SpeedKmh();
    r.Steer = in.Steer;
    r.Handbrake = in.Handbrake;
    // What of the speed over the ground is not along the car: read from the
    // dynamics' own figures, so that listening never touches the physics.
    const float ground = r.SpeedKmh / 3.6f, along = dynamics->ForwardSpeed();
    r.SideSlip = std::sqrt(std::max(0.0f, ground * ground - along * along));
    r.Grounded = false;
    for (const WheelCollider* wheel : car->Wheels())
        r.Grounded = r.Grounded || wheel->IsGrounded();
    return r;
}

void CarAudio::Update() {
    const Levels levels = LevelsFor(Read());
    if (AudioSource* engine = _engine.Get()) {
        engine->SetPitch(levels.EnginePitch);
        engine->SetVolume(levels.EngineVolume);
        // The engine runs as long as the car is there (a car built in a
        // live scene wakes its source before it is told to play on waking).
        if (!engine->IsPlaying() && engine->IsActiveAndEnabled())
            engine->Play();
    }
    AudioSource* tyres = _tyres.Get();
    if (tyres == nullptr)
        return;
    const float dt = Time::DeltaTime();
    const float rate = levels.SquealVolume > _squeal ? kSquealRise : kSquealFall;
    _squeal += (levels.SquealVolume - _squeal) * std::min(1.0f, rate * dt);
    if (_squeal < kSquealSilent && levels.SquealVolume < kSquealSilent) {
        _squeal = 0;
        if (tyres->IsPlaying())
            tyres->Stop();
        return;
    }
    tyres->SetVolume(_squeal);
    tyres->SetPitch(levels.SquealPitch);
    if (!tyres->IsPlaying() && tyres->IsActiveAndEnabled())
        tyres->Play();
}

void CarAudio::OnCollisionEnter(Collision& collision) {
    AudioSource* crash = _crash.Get();
    const Rigidbody* body = GetGameObject().GetComponent<Rigidbody>();
    if (crash == nullptr || body == nullptr || !crash->IsActiveAndEnabled())
        return;
    const float volume = CrashVolume(collision.Impulse().Magnitude(), body->Mass());
    if (volume <= 0)
        return;
    const double now = Time::UnscaledTimeSinceStart();
    if (_lastCrashAt >= 0 && now - _lastCrashAt < kCrashGap && volume <= _lastCrashVolume)
        return;
    _lastCrashAt = now;
    _lastCrashVolume = volume;
    crash->PlayOneShot(crash->Clip(), volume);
}

}  // namespace Engine
