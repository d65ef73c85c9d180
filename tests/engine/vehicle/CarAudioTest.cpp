/*
 * Checks how a car's state becomes sound, in two layers. The first hands made-up readings and
 * impulses to static functions of CarAudio, with no world at all, and compares the levels with
 * CarAudio's own constants. The second drives a car in a stepped physics world whose audio backend
 * logs voices into a vector, then reads either the audio sources or that log. The fixture sends
 * the engine and tyre sounds through one mixer and the crash through another, so that each can be
 * turned down alone. A last test compares a drive with sounds to one without.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTestWorld.h"
#include "engine/vehicle/CarAudio.h"
#include "engine/vehicle/CarController.h"
#include "support/VoiceLog.h"

using Engine::AudioMixer;
using Engine::AudioSystem;
using Engine::CarAudio;
using Engine::CarController;
using Engine::CarDefinition;
using Engine::GameObject;
using Engine::Vector3;
using EngineTests::PhysicsTestWorld;
using TestSupport::VoiceLog;

namespace {

// Fields other than these two keep the defaults of a Reading, so a test that uses this varies
// nothing else.
CarAudio::Reading AtRpm(float rpm, float pedal = 0) {
    CarAudio::Reading r;
    r.Rpm = rpm;
    r.Pedal = pedal;
    return r;
}

TEST(CarAudioLevels, EnginePitchRisesWithTheRevolutionsAndStopsAtTheirEnds) {
    // A default reading supplies both ends of the sweep. The list has to ascend for the loop to
    // hold, so the default idle must lie below 1500 and the default maximum above 5500.
    const CarAudio::Reading base;
    const float rpms[] = {base.IdleRpm, 1500, 2500, 4000, 5500, base.MaxRpm};
    // Starting from 0 also demands that the idle pitch itself is above zero.
    float previous = 0;
    for (float rpm : rpms) {
        const float pitch = CarAudio::LevelsFor(AtRpm(rpm)).EnginePitch;
        EXPECT_GT(pitch, previous) << rpm << " rpm";
        previous = pitch;
    }
    EXPECT_FLOAT_EQ(CarAudio::LevelsFor(AtRpm(base.IdleRpm)).EnginePitch, CarAudio::IdlePitch);
    EXPECT_FLOAT_EQ(CarAudio::LevelsFor(AtRpm(base.MaxRpm)).EnginePitch,
                    CarAudio::IdlePitch + CarAudio::PitchRange);
    // A stalled reading and one past the limiter stay in the range.
    EXPECT_FLOAT_EQ(CarAudio::LevelsFor(AtRpm(0)).EnginePitch, CarAudio::IdlePitch);
    EXPECT_FLOAT_EQ(CarAudio::LevelsFor(AtRpm(9000)).EnginePitch,
                    CarAudio::IdlePitch + CarAudio::PitchRange);
    // Comparisons with NaN are false, so std::clamp would pass it on. The result wanted here is
    // the idle pitch, not a NaN.
    EXPECT_FLOAT_EQ(CarAudio::LevelsFor(AtRpm(std::nanf(""))).EnginePitch, CarAudio::IdlePitch);
}

TEST(CarAudioLevels, EngineGetsLouderWithThePedalAndTheRevolutions) {
    // One input changes at a time: the pedal goes from 0 to 1 at 800 rpm, then the revolutions go
    // from 800 to 4000 with the pedal down, so each rise has a single cause.
    const float idle = CarAudio::LevelsFor(AtRpm(800, 0)).EngineVolume;
    const float pressed = CarAudio::LevelsFor(AtRpm(800, 1)).EngineVolume;
    const float revving = CarAudio::LevelsFor(AtRpm(4000, 1)).EngineVolume;
    EXPECT_GT(idle, 0.0f) << "a running engine is heard at idle";
    EXPECT_GT(pressed, idle);
    EXPECT_GT(revving, pressed);
    // Both inputs are far beyond the values used above, and the volume must still stop at 1.
    EXPECT_LE(CarAudio::LevelsFor(AtRpm(20000, 5)).EngineVolume, 1.0f);
}

// One row of the squeal table. Name becomes part of the test's name, so it has to be unique and
// made of letters and digits; Squeals is the expected outcome and the other fields go into the
// reading.
struct SquealCase {
    const char* Name;
    float SpeedKmh, Steer, Handbrake, SideSlip;
    bool Grounded;
    bool Squeals;
};

class CarAudioSqueal : public ::testing::TestWithParam<SquealCase> {};

TEST_P(CarAudioSqueal, TyresSquealOnlyWhenTheySlide) {
    const SquealCase& c = GetParam();
    CarAudio::Reading r;
    r.SpeedKmh = c.SpeedKmh;
    r.Steer = c.Steer;
    r.Handbrake = c.Handbrake;
    r.SideSlip = c.SideSlip;
    r.Grounded = c.Grounded;
    const float volume = CarAudio::LevelsFor(r).SquealVolume;
    // A squeal has to pass 0.4 of the full loudness, so a faint one does not count, while a quiet
    // case must give exactly 0.
    if (c.Squeals)
        EXPECT_GT(volume, 0.4f * CarAudio::SquealLoudness);
    else
        EXPECT_EQ(volume, 0.0f);
    EXPECT_LE(volume, CarAudio::SquealLoudness);
}

// Rows are paired across the limits: full lock is quiet at 8 km/h and squeals at 45, the handbrake
// is quiet at 0 and squeals at 30. Full lock is given as -1 at speed, so steering to the negative
// side has to count too. The airborne row combines lock, handbrake and slip and is still silent,
// because Grounded is false. NaN speed and steering must give exactly 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarAudioSqueal,
    ::testing::Values(SquealCase{"CruisingStraight", 45, 0, 0, 0.2f, true, false},
                      SquealCase{"GentleTurnAtSpeed", 45, 0.4f, 0, 0.5f, true, false},
                      SquealCase{"FullLockCreeping", 8, 1, 0, 0.3f, true, false},
                      SquealCase{"FullLockAtSpeed", 45, -1, 0, 0.5f, true, true},
                      SquealCase{"HandbrakeRolling", 30, 0, 1, 0, true, true},
                      SquealCase{"HandbrakeStanding", 0, 0, 1, 0, true, false},
                      SquealCase{"Skidding", 20, 0, 0, 5, true, true},
                      SquealCase{"AirborneWithHandbrake", 40, 1, 1, 5, false, false},
                      SquealCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::quiet_NaN(), 0, 0, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CarAudioLevels, CrashThumpGrowsWithTheImpulseUpToFullVolume) {
    const float mass = 1200;
    // Impulses are written as speed change times mass, so the factors read as m/s: 0.2 x 1200 is
    // an impulse of 240 and must be silent.
    EXPECT_EQ(CarAudio::CrashVolume(0.2f * mass, mass), 0.0f) << "a touch is not heard";
    float previous = 0;
    // With previous at 0, a change of 0.5 m/s must already be heard, which puts the threshold
    // between 0.2 and 0.5. As 4.4 must be louder than 3, full volume may not be reached by 3.
    for (float speedChange : {0.5f, 1.5f, 3.0f, 4.4f}) {
        const float v = CarAudio::CrashVolume(speedChange * mass, mass);
        EXPECT_GT(v, previous) << speedChange << " m/s";
        previous = v;
    }
    EXPECT_FLOAT_EQ(CarAudio::CrashVolume(30 * mass, mass), CarAudio::LoudestCrash);
    EXPECT_FLOAT_EQ(CarAudio::CrashVolume(-30 * mass, mass), CarAudio::LoudestCrash)
        << "the size counts";
    // A mass of 0 allows no speed change to be worked out, so silence is wanted rather than an
    // infinite volume.
    EXPECT_EQ(CarAudio::CrashVolume(1000, 0), 0.0f);
    EXPECT_EQ(CarAudio::CrashVolume(std::nanf(""), mass), 0.0f);
}

// A car with its sounds on flat ground, in an engine with audio, and a wall
// 40 m ahead of it.
struct CarWithSound {
    CarWithSound() {
        // The logging backend is in place before the car and its sounds are made, so no voice can
        // start ahead of the log.
        AudioSystem::Install(world.World().Runtime())
            .SetBackend(std::make_unique<VoiceLog>(voices));
        EngineTests::MakeBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000}, false, EngineTests::kNoBody);
        EngineTests::MakeBox("Wall", {0, 1, -40}, {20, 2, 1}, false, EngineTests::kNoBody);
        auto& root = GameObject::Create("Car");
        car = &CarController::Assemble(root, CarDefinition{});
        audio = &CarAudio::Attach(root, carMixer->Master(), effectsMixer->Master());
    }
    AudioSystem& Audio() { return *world.World().System<AudioSystem>(); }

    float Loudest(const std::string& clip) const { return VoiceLog::Loudest(voices, clip); }
    float Now(const std::string& clip) const { return VoiceLog::Now(voices, clip); }
    int Playing(const std::string& clip) const { return VoiceLog::Playing(voices, clip); }

    // The backend writes here as long as the world lives. Members are destroyed in reverse order,
    // so declaring this before the world keeps it alive longer.
    std::vector<VoiceLog::Voice> voices;
    PhysicsTestWorld world;
    std::shared_ptr<AudioMixer> carMixer = AudioMixer::Create("Car");
    std::shared_ptr<AudioMixer> effectsMixer = AudioMixer::Create("Effects");
    CarController* car = nullptr;
    CarAudio* audio = nullptr;
};

TEST(CarAudioOnACar, TheEngineRunsFromTheStartAndRevsUpUnderThrottle) {
    CarWithSound w;
    w.world.Steps(50);
    Engine::AudioSource* engine = w.audio->EngineSource();
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->IsPlaying());
    EXPECT_TRUE(engine->Loop());
    EXPECT_EQ(engine->OutputAudioMixerGroup(), w.carMixer->Master());
    const float idlePitch = engine->Pitch(), idleVolume = engine->Volume();
    EXPECT_NEAR(idlePitch, CarAudio::IdlePitch, 0.05f);

    w.car->SetThrottleInput(1);
    w.world.Steps(100);
    ASSERT_GT(w.car->EngineRpm(), 1500.0f);
    EXPECT_GT(engine->Pitch(), idlePitch + 0.2f);
    EXPECT_GT(engine->Volume(), idleVolume);
    // Ties the source to the function tested above: Read() gathers the car's state and LevelsFor()
    // turns it into the pitch the source must have.
    EXPECT_FLOAT_EQ(engine->Pitch(), CarAudio::LevelsFor(w.audio->Read()).EnginePitch);

    // The braces hold throttle, brake, steering and handbrake, in that order. The brake is
    // released after the stop, because held on it would start the car in reverse.
    w.car->SetInputs({0, 1, 0, 0});
    w.world.World().PumpUntil([&] { return w.car->Speed() < 0.1f; }, 300);
    w.car->SetInputs({});
    w.world.Steps(100);
    EXPECT_NEAR(engine->Pitch(), idlePitch, 0.05f) << "back to idle";
}

TEST(CarAudioOnACar, HandbrakeAtSpeedSquealsUntilTheCarStops) {
    CarWithSound w;
    Engine::AudioSource* tyres = w.audio->TyreSource();
    ASSERT_NE(tyres, nullptr);
    w.car->SetThrottleInput(1);
    w.world.Steps(60);
    EXPECT_FALSE(tyres->IsPlaying()) << "straight acceleration does not squeal";
    w.car->SetInputs({0, 0, 0, 1});
    w.world.Steps(10);
    EXPECT_TRUE(tyres->IsPlaying());
    EXPECT_GT(tyres->Volume(), 0.5f * CarAudio::SquealLoudness);
    EXPECT_EQ(tyres->OutputAudioMixerGroup(), w.carMixer->Master());
    w.world.World().PumpUntil([&] { return w.car->Speed() < 0.1f; }, 500);
    w.world.Steps(50);
    EXPECT_FALSE(tyres->IsPlaying()) << "standing still is quiet";
}

TEST(CarAudioOnACar, ACrashIntoAWallThumpsThroughTheEffects) {
    CarWithSound w;
    EXPECT_EQ(w.audio->CrashSource()->OutputAudioMixerGroup(), w.effectsMixer->Master());
    w.car->SetThrottleInput(1);
    // Loudest is negative until the clip has been started, so the wait ends at the first thud,
    // even one of volume 0.
    w.world.World().PumpUntil([&] { return w.Loudest("CrashThud") >= 0; }, 400);
    EXPECT_LT(w.car->GetTransform().Position().z, -35.0f) << "it was the wall";
    EXPECT_GT(w.Loudest("CrashThud"), 0.25f * CarAudio::LoudestCrash);
    EXPECT_EQ(w.Playing("CrashThud"), 1) << "one hit, one thump";
}

// The groups the car plays through set what is heard: the car's group
// carries the engine and the tyres, the effects group the crash.
TEST(CarAudioOnACar, EachSoundIsAsLoudAsItsMixerGroupLets) {
    CarWithSound w;
    w.world.Steps(5);
    // The car is left idling, so this level can serve as the reference for the Now readings below.
    const float engine = w.Loudest("EngineHum");
    ASSERT_GT(engine, 0.1f);
    w.carMixer->SetFloat("Volume", -80);
    w.world.Steps(1);
    EXPECT_EQ(w.Now("EngineHum"), 0.0f) << "the car's group silenced";
    // The parameter is in decibels: -6 gives a factor of 10^(-6/20) = 0.501, so an engine at 0.3
    // drops to about 0.15.
    w.carMixer->SetFloat("Volume", -6);
    w.world.Steps(1);
    EXPECT_NEAR(w.Now("EngineHum"), engine * 0.501f, 0.01f);
    w.carMixer->SetFloat("Volume", 0);

    w.effectsMixer->SetFloat("Volume", -80);
    w.car->SetThrottleInput(1);
    // A muted crash still logs a voice of loudness 0. The check for exactly 0 therefore tells a
    // silenced crash from one that never happened, which would be negative.
    w.world.World().PumpUntil([&] { return w.Loudest("CrashThud") >= 0; }, 400);
    EXPECT_EQ(w.Loudest("CrashThud"), 0.0f) << "effects off: the crash is silent";
    EXPECT_GT(w.Now("EngineHum"), 0.1f) << "and the engine goes on";
}

// Listening to the car never changes how it drives: the same drive with and
// without its sounds ends in the same place.
TEST(CarAudioOnACar, TheSoundsDoNotChangeTheDrive) {
    auto drive = [](bool withSound) {
        PhysicsTestWorld w;
        // Installed in both runs, so the attached sounds are the only difference between them.
        AudioSystem::Install(w.World().Runtime());
        EngineTests::MakeBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000}, false, EngineTests::kNoBody);
        auto& root = GameObject::Create("Car");
        auto& car = CarController::Assemble(root, CarDefinition{});
        if (withSound)
            CarAudio::Attach(root, AudioMixer::Create("Car")->Master(),
                             AudioMixer::Create("Effects")->Master());
        car.SetThrottleInput(1);
        w.Steps(80);
        // Full steering with the handbrake on brings the tyre sound into the comparison, not just
        // the engine.
        car.SetInputs({0.3f, 0, 1, 1});
        w.Steps(80);
        return car.GetTransform().Position();
    };
    const Vector3 silent = drive(false), heard = drive(true);
    // Compared exactly, since a tolerance would hide a small influence on the physics.
    EXPECT_EQ(silent.x, heard.x);
    EXPECT_EQ(silent.y, heard.y);
    EXPECT_EQ(silent.z, heard.z);
}

}  // namespace
