/*
 * Launches, moves and draws short-lived tumbling tiles. Play appends randomised particles, Update
 * advances them by the frame's time, and those whose age reaches their lifetime are dropped at the
 * end of the step. Enabled bursts sit in a shared list that CollectAll walks, giving one box item
 * per particle with its faded material. Disabling a burst empties it as well as taking it off the
 * list.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
// A quad is a thin tile: this share of its edge thick.
constexpr float kThickness = 0.15f;
// What a bounce keeps of the speed into the floor, and of the speed along it.
constexpr float kBounce = 0.3f;
constexpr float kFloorFriction = 0.6f;

std::vector<ParticleBurst*>& Registry() {
    static std::vector<ParticleBurst*> enabled;
    return enabled;
}

}  // namespace

float Particle::Opacity() const {
    // The negated test also catches a NaN lifetime, and it keeps the division below from dividing
    // by zero.
    if (!(Lifetime > 0))
        return 0.0f;
    return std::clamp(1.0f - Age / Lifetime, 0.0f, 1.0f);
}

ParticleBurst::~ParticleBurst() {
    Unregister();
}

const std::vector<ParticleBurst*>& ParticleBurst::Enabled() {
    return Registry();
}

void ParticleBurst::Play() {
    if (Count <= 0)
        return;
    RandomStream& random = Random::Stream();
    const Vector3 origin = GetTransform().Position();
    _particles.reserve(_particles.size() + static_cast<std::size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        Particle p;
        Vector3 direction = random.InsideUnitSphere();
        // Folds downward directions up before adding the bias: with a bias of 1, a height of -0.2
        // becomes 1.2.
        direction.y = std::abs(direction.y) + UpwardBias;
        direction = direction.Normalized();
        if (direction.SqrMagnitude() == 0.0f)
            direction = Vector3::Up();
        const float spread = std::clamp(SpeedSpread, 0.0f, 1.0f);
        p.Position = origin;
        // The clamped spread keeps the factor from going negative. Speed 4.5 with spread 0.5 gives
        // launches between 2.25 and 6.75 m/s.
        p.Velocity = direction * (Speed * (1.0f + spread * random.Range(-1.0f, 1.0f)));
        p.Rotation = Quaternion::Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f),
                                       random.Range(0.0f, 360.0f));
        p.SpinAxis = random.InsideUnitSphere().Normalized();
        if (p.SpinAxis.SqrMagnitude() == 0.0f)
            p.SpinAxis = Vector3::Right();
        p.SpinDegrees = random.Range(180.0f, 720.0f);
        // The index must stay below the size, so this relies on the integer Range leaving out its
        // upper bound.
        p.Color = Colors.empty() ? Engine::Color::White()
                                 : Colors[static_cast<std::size_t>(
                                       random.Range(0, static_cast<int>(Colors.size())))];
        // A negative Lifetime counts as 0: such particles have no opacity and go at the next step
        // that advances time.
        p.Lifetime = std::max(Lifetime, 0.0f) * random.Range(0.7f, 1.0f);
        _particles.push_back(p);
    }
}

void ParticleBurst::Clear() {
    _particles.clear();
}

Material ParticleBurst::MaterialOf(const Particle& p) const {
    Material m = Unlit ? Material::Flat(p.Color) : Material::Solid(p.Color);
    m.Opacity = p.Opacity();
    m.CastsShadow = false;
    return m;
}

void ParticleBurst::Update() {
    Step(Time::DeltaTime());
}

void ParticleBurst::Step(float dt) {
    if (_particles.empty() || !(dt > 0))
        return;
    const float half = Size * 0.5f;
    for (Particle& p : _particles) {
        p.Age += dt;
        p.Velocity.y -= Gravity * dt;
        // Dividing, rather than multiplying by 1 - Drag x dt, means a long step can slow a
        // particle but never reverse it.
        p.Velocity = p.Velocity / (1.0f + std::max(Drag, 0.0f) * dt);
        p.Position += p.Velocity * dt;
        // The floor test is for the tile's centre, half an edge up whatever its rotation: with
        // Size 0.2 and the floor at 0, it stops at 0.1.
        if (p.Position.y < FloorHeight + half) {
            p.Position.y = FloorHeight + half;
            if (p.Velocity.y < 0)
                p.Velocity.y = -p.Velocity.y * kBounce;
            // Friction applies on each step that ends below this height, not once per landing. A
            // tile falling at 5 m/s leaves at 1.5 m/s, and its sliding and spin drop to 60 %.
            p.Velocity.x *= kFloorFriction;
            p.Velocity.z *= kFloorFriction;
            p.SpinDegrees *= kFloorFriction;
        }
        // Normalised every step so that rounding errors do not build up and distort the rotation.
        p.Rotation =
            (Quaternion::AngleAxis(p.SpinDegrees * dt, p.SpinAxis) * p.Rotation).Normalized();
    }
    // Removal waits until the loop is over, because erasing inside it would invalidate the
    // iteration.
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}

void ParticleBurst::OnEnable() {
    if (_slot != kNoSlot)
        return;
    _slot = Registry().size();
    Registry().push_back(this);
}

void ParticleBurst::OnDisable() {
    _particles.clear();
    Unregister();
}

void ParticleBurst::Unregister() {
    if (_slot == kNoSlot)
        return;
    auto& list = Registry();
    // Keep the list dense: the last burst takes this one's place.
    ParticleBurst* last = list.back();
    list[_slot] = last;
    last->_slot = _slot;
    list.pop_back();
    // Must come after the swap, which still needs the old index.
    _slot = kNoSlot;
}

void ParticleBurst::CollectAll(DrawList& list) {
    for (const ParticleBurst* burst : Registry()) {
        const Vector3 scale{burst->Size, burst->Size, burst->Size * kThickness};
        for (const Particle& p : burst->_particles)
            list.Add(MeshId::Box, Matrix4x4::TRS(p.Position, p.Rotation, scale),
                     burst->MaterialOf(p));
    }
}

}  // namespace Engine
