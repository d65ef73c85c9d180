#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class Destructible;

// The look of a coin pickup. While it waits, the coin turns about the
// vertical, so it reads from every side of the way. When a car picks it up
// it pops out over the car's roof while it fades, instead of fading inside
// the car's body where it stood. Only the look moves; the pickup's own body
// and trigger are the prop's business.
class CoinLook : public Engine::Component {
public:
    // The coin's centre while it waits, and the lowest point of its pop.
    static constexpr float RestHeight = 0.8f;
    static constexpr float PopHeight = 1.9f;
    static constexpr float PopSpeed = 4.0f;  // metres a second upwards

    Engine::Ref<Engine::Transform> Look;
    Engine::Ref<Destructible> Pickup;

    void LateUpdate() override;

private:
    float _turn = 0;
    float _rise = -1;  // metres risen since the pickup; below 0 while waiting
    Engine::Vector3 _popAt;
};
