#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector3.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 Point;
    Vector3 Normal;  // from the other object towards the one told
};

// A solid contact as one side sees it: the other collider, its object (and
// tag) and body, and what the contact was like.
class Collision {
public:
    Collision(Collider& other, std::vector<ContactPoint> contacts, Vector3 relativeVelocity,
              Vector3 impulse);

    Collider& GetCollider() const { return *_other; }
    GameObject& GetGameObject() const;
    // The other collider's body (nullptr for static scenery).
    Rigidbody* GetRigidbody() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    const std::vector<ContactPoint>& Contacts() const { return _contacts; }
    // Velocity of the one told relative to the other, at the contact.
    Vector3 RelativeVelocity() const { return _relativeVelocity; }
    // Impulse the one told received (N s, along the contact normal).
    Vector3 Impulse() const { return _impulse; }

private:
    Collider* _other;
    std::vector<ContactPoint> _contacts;
    Vector3 _relativeVelocity;
    Vector3 _impulse;
};

}  // namespace Engine
