/*
 * Start records the resting local height, and Update derives height and turn from the total
 * elapsed time, so the motion does not drift.
 */
#include "game/ArrowBob.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"

void ArrowBob::Start() {
    _baseHeight = GetTransform().LocalPosition().y;
}

void ArrowBob::Update() {
    _time += Engine::Time::DeltaTime();
    auto p = GetTransform().LocalPosition();
    // Swings 0.35 either side of the resting height, one full cycle about every 2.1 seconds.
    p.y = _baseHeight + 0.35f * std::sin(_time * 3.0f);
    GetTransform().SetLocalPosition(p);
    GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, _time * 60.0f, 0));
}
