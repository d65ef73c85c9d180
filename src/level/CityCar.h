#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class EmojiTrigger;
namespace Engine {
class Rigidbody;
class Transform;
}  // namespace Engine

// A parked or waiting traffic car of a level. It stands still (a kinematic
// body) until the player's car enters its driver's zone, then becomes a body
// the player can push, until the next level set-up. When the player's car
// hits it, its driver turns angry. It keeps the first flag its driver's badge
// hands over in a level; the level-end screen gathers those flags.
//
// It registers itself with the level lifecycle (GameManager::CityCars) when
// it is created, so that every level set-up puts it back through Reset().
// The badge, body and centre of mass are set up with the car before it wakes.
class CityCar : public Engine::Component {
public:
    static constexpr const char* Tag = "OtherCar";

    // Set up with the car.
    Engine::Ref<EmojiTrigger> _emojiTrigger;
    Engine::Ref<Engine::Rigidbody> Rigidbody;
    // Its local position becomes the body's centre of mass.
    Engine::Ref<Engine::Transform> CenterOfMass;

    // Woken by the player in this level.
    bool Active = false;
    // The pose the car had when it was created.
    Engine::Vector3 OriginalPosition;
    Engine::Quaternion OriginalRotation;
    // The flag its driver's badge handed over in this level (a flag sprite
    // name; empty: none).
    std::string flagTriggered;
    // The player has hit the car in this level.
    bool isAngry = false;

    // Records the pose, sets the centre of mass, registers the car, listens
    // to the badge's flag and resets. Derived types that override Awake call
    // this one first.
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnCollisionEnter(Engine::Collision& collision) override;

    // Back to the recorded pose, resting, happy and without a flag.
    virtual void Reset();
    // Keeps `flag` unless a flag was kept already in this level.
    void SaveFlagTriggered(const std::string& flag);

private:
    // flagTriggered has been stored in this level.
    bool _saved = false;
};
