#include "engine/vehicle/VehicleDynamics.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
// Below this forward speed (m/s, about 1 km/h) the car counts as stopped.
constexpr float kStopSpeed = 0.3f;
// Brake (or throttle in reverse) held this long at a standstill changes gear.
constexpr float kGearChangeDelay = 0.4f;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Bullet's vehicle divides by the chassis mass; a kinematic chassis (a car
// held at the start line) has none, so it is simply not driven then. Nor is
// a chassis whose body has been removed (its object was deactivated).
class GuardedVehicle : public btRaycastVehicle {
public:
    GuardedVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                   btVehicleRaycaster* raycaster, const PhysicsWorld& world, BodyId id)
        : btRaycastVehicle(tuning, chassis, raycaster), _world(world), _id(id) {}
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (!_world.HasBody(_id) || getRigidBody()->getInvMass() == 0)
            return;
        btRaycastVehicle::updateAction(world, step);
    }

private:
    const PhysicsWorld& _world;
    BodyId _id;
};

}  // namespace

// Wheel rays that skip the car's own chassis and every trigger, and obey the
// chassis's layer mask.
class VehicleDynamics::Raycaster : public btVehicleRaycaster {
public:
    Raycaster(PhysicsWorld& world, BodyId chassis) : _world(world), _chassis(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        Vector3 a = FromBt(from), b = FromBt(to);
        float length = Vector3::Distance(a, b);
        RaycastHit hit;
        if (!_world.Raycast(a, b - a, length, hit, _world.GetLayerMask(_world.GetLayer(_chassis)),
                            _chassis))
            return nullptr;
        result.m_hitPointInWorld = ToBt(hit.Point);
        result.m_hitNormalInWorld = ToBt(hit.Normal);
        result.m_distFraction = hit.Distance / length;
        return _world.NativeBody(hit.Body);
    }

private:
    PhysicsWorld& _world;
    BodyId _chassis;
};

BodyId VehicleDynamics::CreateChassis(PhysicsWorld& world, const CarDefinition& definition,
                                      Vector3 position, Quaternion rotation, int layer,
                                      std::uint64_t key) {
    definition.Validate();
    BodySettings s;
    s.Type = BodyType::Dynamic;
    s.Mass = definition.Mass;
    s.Position = position;
    s.Rotation = rotation;
    s.CentreOfMass = definition.CentreOfMass;
    s.Boxes.push_back(BoxShape{definition.BodyCentre, definition.BodySize, {}, key});
    s.Layer = layer;
    s.Friction = 0.5f;
    return world.CreateBody(s);
}

VehicleDynamics::VehicleDynamics(PhysicsWorld& world, BodyId chassis,
                                 const CarDefinition& definition)
    : _world(world), _chassis(chassis), _def(definition) {
    _def.Validate();
    if (!world.HasBody(chassis))
        throw std::invalid_argument("vehicle chassis body does not exist");
    if (world.GetType(chassis) == BodyType::Static)
        throw std::invalid_argument("vehicle chassis must be a moving body");
    btRigidBody* body = world.NativeBody(chassis);
    world.SetNeverSleep(chassis, true);
    _raycaster = std::make_unique<Raycaster>(world, chassis);

    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = _def.SuspensionStiffness;
    tuning.m_suspensionCompression = _def.SuspensionDampingCompression;
    tuning.m_suspensionDamping = _def.SuspensionDampingRelaxation;
    tuning.m_maxSuspensionTravelCm = _def.SuspensionTravel * 100.0f;
    tuning.m_frictionSlip = _def.TyreGrip;
    // Newtons per wheel; generous so that hard landings are caught.
    tuning.m_maxSuspensionForce = _def.Mass * 9.81f * 4.0f;

    _vehicle = std::make_unique<GuardedVehicle>(tuning, body, _raycaster.get(), world, chassis);
    // Right X, up Y; the vehicle's forward index is only used for its own
    // speed sign, which this class does not read (our forward is -Z).
    _vehicle->setCoordinateSystem(0, 1, 2);

    Vector3 com = world.GetCentreOfMass(chassis);
    // Mount the wheels so that the car, sagging under its own weight, stands
    // with its origin on the ground.
    float sag = std::min(9.81f / (4.0f * _def.SuspensionStiffness), _def.SuspensionTravel);
    float connectionY = _def.WheelRadius + _def.SuspensionRestLength - sag;
    float halfTrack = _def.TrackWidth * 0.5f, halfBase = _def.WheelBase * 0.5f;
    const Vector3 points[kWheelCount] = {{-halfTrack, connectionY, -halfBase},
                                         {halfTrack, connectionY, -halfBase},
                                         {-halfTrack, connectionY, halfBase},
                                         {halfTrack, connectionY, halfBase}};
    for (int i = 0; i < kWheelCount; ++i) {
        bool front = i < 2;
        // Axle +X gives Bullet's wheel forward (up x axle) = -Z.
        btWheelInfo& w =
            _vehicle->addWheel(ToBt(points[i] - com), btVector3(0, -1, 0), btVector3(1, 0, 0),
                               _def.SuspensionRestLength, _def.WheelRadius, tuning, front);
        w.m_rollInfluence = _def.RollInfluence;
        w.m_raycastInfo.m_suspensionLength = _def.SuspensionRestLength;
    }
    world.Native().addAction(_vehicle.get());
    world.AddStepListener(this);
    RefreshWheels();
}

VehicleDynamics::~VehicleDynamics() {
    _world.RemoveStepListener(this);
    _world.Native().removeAction(_vehicle.get());
}

void VehicleDynamics::SetInputs(const CarInputs& inputs) {
    _inputs.Throttle = Clamp01(inputs.Throttle);
    _inputs.Brake = Clamp01(inputs.Brake);
    _inputs.Handbrake = Clamp01(inputs.Handbrake);
    _inputs.Steer = std::isfinite(inputs.Steer) ? std::clamp(inputs.Steer, -1.0f, 1.0f) : 0.0f;
}

void VehicleDynamics::SetMaxSpeedKmh(float kmh) {
    if (!(kmh > 0) || !std::isfinite(kmh))
        throw std::invalid_argument("maximum speed must be positive");
    _def.MaxSpeedKmh = kmh;
}

void VehicleDynamics::SetDirection(int direction) {
    _direction = direction < 0 ? -1 : 1;
    _gearTimer = 0.0f;
}

CarInputs VehicleDynamics::EffectiveInputs() const {
    if (InputsForcedOff || !Enabled)
        return {};
    CarInputs in = _inputs;
    if (GasCut)
        in.Throttle = 0.0f;
    return in;
}

void VehicleDynamics::Stop() {
    if (_world.HasBody(_chassis)) {
        _world.SetVelocity(_chassis, {});
        _world.SetAngularVelocity(_chassis, {});
    }
    _inputs.Throttle = 0.0f;
    _inputs.Brake = 0.0f;
    _speedKmh = 0.0f;
    _forwardSpeed = 0.0f;
    _rpm = 0.0f;
    _gearTimer = 0.0f;
    for (int i = 0; i < kWheelCount; ++i) {
        _vehicle->applyEngineForce(0, i);
        _vehicle->setBrake(0, i);
    }
}

Vector3 VehicleDynamics::ForwardAxis() const {
    return _world.GetRotation(_chassis) * Vector3::Forward();
}

void VehicleDynamics::ReadMotion() {
    // Speed over the ground: the suspension's bobbing is not driving.
    Vector3 v = _world.GetVelocity(_chassis);
    Vector3 up = _world.GetRotation(_chassis) * Vector3::Up();
    _forwardSpeed = Vector3::Dot(v, ForwardAxis());
    _speedKmh = (v - up * Vector3::Dot(v, up)).Magnitude() * 3.6f;
}

void VehicleDynamics::PreStep(float dt) {
    if (!_world.HasBody(_chassis))
        return;
    ReadMotion();
    bool dynamic = _world.GetType(_chassis) == BodyType::Dynamic;
    CarInputs in = dynamic ? EffectiveInputs() : CarInputs{};
    bool stopped = std::fabs(_forwardSpeed) < kStopSpeed;

    // Gear change: the pedal opposite to the drive, held at a standstill.
    float against = _direction == 1 ? in.Brake : in.Throttle;
    float along = _direction == 1 ? in.Throttle : in.Brake;
    if (stopped && against > 0.1f && along < 0.1f) {
        _gearTimer += dt;
        if (_gearTimer >= kGearChangeDelay) {
            _direction = -_direction;
            _gearTimer = 0.0f;
            std::swap(against, along);
        }
    } else {
        _gearTimer = 0.0f;
    }

    float mass = _def.Mass;
    float topSpeed = (_direction == 1 ? _def.MaxSpeedKmh : _def.MaxReverseSpeedKmh) / 3.6f;
    float alongSpeed = _forwardSpeed * static_cast<float>(_direction);
    float engine = 0.0f;
    if (along > 0.0f && alongSpeed < topSpeed) {
        // Never more than what reaches the top speed in this step.
        engine = std::min(_def.EngineForce * along, (topSpeed - alongSpeed) * mass / dt);
        engine *= static_cast<float>(_direction);
    }
    float brake = _def.BrakeForce * against;
    if (along <= 0.0f && against <= 0.0f)
        brake = _def.CoastDeceleration * mass;
    float handbrake = _def.HandbrakeForce * in.Handbrake;

    // Held only while truly at rest: a knock that sets the car moving (in
    // any direction) lets the tyres and brakes deal with it instead.
    bool atRest = stopped && _speedKmh / 3.6f < kStopSpeed;
    _held = dynamic && atRest && (along <= 0.01f || in.Handbrake > 0.1f);

    int driven = _def.Drive == DriveWheels::All ? 4 : 2;
    for (int i = 0; i < kWheelCount; ++i) {
        bool front = i < 2;
        bool isDriven =
            _def.Drive == DriveWheels::All || (front == (_def.Drive == DriveWheels::Front));
        float wheelEngine = isDriven ? engine / static_cast<float>(driven) : 0.0f;
        // Bullet's brake is the largest rolling impulse per step.
        float wheelBrake = brake * 0.25f + (front ? 0.0f : handbrake * 0.5f);
        if (_held) {
            wheelEngine = 0.0f;
            wheelBrake = 0.0f;
        } else if (in.Handbrake > 0.1f && !front) {
            wheelEngine = 0.0f;
        }
        _vehicle->applyEngineForce(wheelEngine, i);
        _vehicle->setBrake(wheelBrake * dt, i);
    }

    float speedShare = std::clamp(_speedKmh / _def.MaxSpeedKmh, 0.0f, 1.0f);
    float limit = _def.MaxSteerAngle * (1.0f - (1.0f - _def.HighSpeedSteerFactor) * speedShare);
    float target = in.Steer * limit;
    float maxTurn = _def.SteerSpeed * dt;
    _steerAngle += std::clamp(target - _steerAngle, -maxTurn, maxTurn);
    // Bullet turns a positive steering value to the left.
    _vehicle->setSteeringValue(-_steerAngle * kDegToRad, 0);
    _vehicle->setSteeringValue(-_steerAngle * kDegToRad, 1);

    if (_held) {
        // Parked: keep only the motion along the ground's normal (the
        // suspension settling) and pitch and roll; the brakes also take the
        // pull of gravity along a sloping ground.
        Vector3 up = _world.GetRotation(_chassis) * Vector3::Up();
        btVector3 sum(0, 0, 0);
        for (int i = 0; i < kWheelCount; ++i) {
            const btWheelInfo& info = _vehicle->getWheelInfo(i);
            if (info.m_raycastInfo.m_isInContact)
                sum += info.m_raycastInfo.m_contactNormalWS;
        }
        bool onGround = sum.length2() > 1e-6f;
        Vector3 normal = onGround ? FromBt(sum.normalized()) : up;
        Vector3 v = _world.GetVelocity(_chassis);
        _world.SetVelocity(_chassis, normal * Vector3::Dot(v, normal));
        Vector3 w = _world.GetAngularVelocity(_chassis);
        _world.SetAngularVelocity(_chassis, w - up * Vector3::Dot(w, up));
        if (onGround) {
            Vector3 g = FromBt(_world.Native().getGravity());
            Vector3 along = g - normal * Vector3::Dot(g, normal);
            _world.AddForce(_chassis, along * -mass);
        }
    }
}

void VehicleDynamics::PostStep(float dt) {
    if (!_world.HasBody(_chassis))
        return;
    ReadMotion();
    // Kept within one turn: a float summed over a long drive would lose the
    // precision the wheel's roll needs.
    const float roll = _forwardSpeed * dt / _def.WheelRadius * kRadToDeg;
    for (WheelState& wheel : _wheels)
        wheel.SpinAngle = std::fmod(wheel.SpinAngle + roll, 360.0f);
    RefreshWheels();

    CarInputs in = EffectiveInputs();
    float along = _direction == 1 ? in.Throttle : in.Brake;
    float topSpeed = (_direction == 1 ? _def.MaxSpeedKmh : _def.MaxReverseSpeedKmh) / 3.6f;
    float share = std::clamp(std::fabs(_forwardSpeed) / topSpeed, 0.0f, 1.0f);
    float target = _def.IdleRpm + (_def.MaxRpm - _def.IdleRpm) * std::max(share, 0.25f * along);
    _rpm += (target - _rpm) * std::min(1.0f, dt * 6.0f);
}

void VehicleDynamics::RefreshWheels() {
    if (!_world.HasBody(_chassis))
        return;
    const btTransform& t = _world.NativeBody(_chassis)->getWorldTransform();
    Quaternion chassisRot = FromBt(t.getRotation());
    for (int i = 0; i < kWheelCount; ++i) {
        const btWheelInfo& w = _vehicle->getWheelInfo(i);
        WheelState& s = _wheels[static_cast<std::size_t>(i)];
        float length = w.m_raycastInfo.m_suspensionLength;
        btVector3 hard = t * w.m_chassisConnectionPointCS;
        btVector3 down = t.getBasis() * w.m_wheelDirectionCS;
        s.Position = FromBt(hard + down * length);
        s.Grounded = w.m_raycastInfo.m_isInContact;
        s.ContactPoint = s.Grounded ? FromBt(w.m_raycastInfo.m_contactPointWS)
                                    : FromBt(hard + down * (length + w.m_wheelsRadius));
        s.SteerAngle = i < 2 ? _steerAngle : 0.0f;
        s.Rotation = chassisRot * Quaternion::AngleAxis(-s.SteerAngle, Vector3::Up()) *
                     Quaternion::AngleAxis(-s.SpinAngle, Vector3::Right());
    }
}

}  // namespace Engine
