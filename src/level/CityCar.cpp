/*
 * Switches a car between a kinematic body resting at its recorded pose and a dynamic one that can
 * be pushed. Awake records the pose that Reset writes back, so it has to run before any Reset. The
 * badge's flag arrives through a listener and ends in SaveFlagTriggered, which accepts one flag
 * and then stays closed until Reset.
 */
#include "level/CityCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "level/EmojiTrigger.h"
#include "level/GameManager.h"

void CityCar::Awake() {
    const Engine::Transform& transform = GetTransform();
    OriginalPosition = transform.Position();
    OriginalRotation = transform.Rotation();
    if (Engine::Rigidbody* body = Rigidbody.Get(); body && CenterOfMass)
        body->SetCenterOfMass(CenterOfMass->LocalPosition());
    GameManager::CityCars.emplace_back(*this);
    if (EmojiTrigger* badge = _emojiTrigger.Get()) {
        // The listener captures a Ref instead of this and resolves it on each call, so a car that
        // no longer resolves is skipped.
        Engine::Ref<CityCar> self(*this);
        badge->FlagTriggered.Add([self](const std::string& flag) {
            if (CityCar* car = self.Get())
                car->SaveFlagTriggered(flag);
        });
    }
    // This car's own reset: a derived type's reset belongs to the level set-up.
    CityCar::Reset();
}

void CityCar::Reset() {
    GetTransform().SetPositionAndRotation(OriginalPosition, OriginalRotation);
    flagTriggered.clear();
    isAngry = false;
    _saved = false;
    if (Engine::Rigidbody* body = Rigidbody.Get()) {
        // Has to come before SetIsKinematic(true): after that switch this check would skip the
        // clearing of both velocities.
        if (!body->IsKinematic()) {
            body->SetVelocity(Engine::Vector3::Zero());
            body->SetAngularVelocity(Engine::Vector3::Zero());
        }
        body->SetIsKinematic(true);
    }
    Active = false;
    if (EmojiTrigger* badge = _emojiTrigger.Get())
        badge->ResetLogic();
}

void CityCar::OnTriggerEnter(Engine::Collider& other) {
    if (!other.CompareTag("Player") || !GetGameObject().ActiveInHierarchy() || Active)
        return;
    Active = true;
    if (Engine::Rigidbody* body = Rigidbody.Get())
        body->SetIsKinematic(false);
}

void CityCar::OnCollisionEnter(Engine::Collision& collision) {
    if (!collision.CompareTag("Player") || !GetGameObject().ActiveInHierarchy())
        return;
    if (EmojiTrigger* badge = _emojiTrigger.Get())
        badge->EnableAngryEmoji();
    isAngry = true;
}

void CityCar::SaveFlagTriggered(const std::string& flag) {
    // A separate latch marks the flag as kept, not the string's content, so an empty first flag
    // counts too.
    if (_saved)
        return;
    flagTriggered = flag;
    _saved = true;
}
