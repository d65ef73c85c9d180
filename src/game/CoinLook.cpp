#include "game/CoinLook.h"

#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"
#include "level/Destructible.h"

void CoinLook::LateUpdate() {
    Engine::Transform* look = Look.Get();
    const Destructible* pickup = Pickup.Get();
    if (look == nullptr || pickup == nullptr)
        return;
    const float dt = Engine::Time::DeltaTime();
    _turn += 120.0f * dt;
    // Its face stands upright (the disc's axis lies level) and turns.
    const Engine::Quaternion turned =
        Engine::Quaternion::Euler(0, _turn, 0) * Engine::Quaternion::Euler(90, 0, 0);
    if (!pickup->Triggered) {
        _rise = -1;
        look->SetLocalPosition({0, RestHeight, 0});
        look->SetLocalRotation(turned);
        return;
    }
    // Picked up: the prop's body is loose now and may tumble, so the coin
    // rises straight up from where it was taken, in world terms.
    if (_rise < 0) {
        _rise = 0;
        _popAt = look->Position();
    } else {
        _rise += PopSpeed * dt;
    }
    look->SetPositionAndRotation({_popAt.x, PopHeight + _rise, _popAt.z}, turned);
}
