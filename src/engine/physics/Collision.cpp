/*
 * Gives one side its view of a contact: the contact points are moved in, while the other collider
 * is held by pointer, so object, tag and body are looked up at each call and the collider must
 * outlive this.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collision::Collision(Collider& other, std::vector<ContactPoint> contacts, Vector3 relativeVelocity,
                     Vector3 impulse)
    : _other(&other),
      _contacts(std::move(contacts)),
      _relativeVelocity(relativeVelocity),
      _impulse(impulse) {}

GameObject& Collision::GetGameObject() const {
    return _other->GetGameObject();
}

Rigidbody* Collision::GetRigidbody() const {
    return _other->AttachedRigidbody();
}

const std::string& Collision::Tag() const {
    return GetGameObject().Tag();
}

bool Collision::CompareTag(std::string_view tag) const {
    return GetGameObject().CompareTag(tag);
}

}  // namespace Engine
