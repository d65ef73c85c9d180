/*
 * Assembles a four-wheeled car on a game object and drives it through a VehicleDynamics bound to
 * the car's physics body. Awake checks the parts and numbers the wheels; after that EnsureDynamics
 * can build the dynamics, from OnEnable or a later physics step. Inputs, direction and the cut-off
 * flags are also kept in the component, so they can be set before the dynamics exists and handed
 * to a new one. Each frame a player car takes its inputs in Update, and LateUpdate moves the wheel
 * objects to the simulated poses. One slot shared by the controllers names the active player car.
 */
#include "engine/vehicle/CarController.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/VehicleControls.h"
#include "engine/vehicle/WheelCollider.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

namespace {

// Holds one car at a time: a later claim replaces the earlier one, and a car clears the slot only
// while it is the holder.
Ref<Component>& ActivePlayerRef() {
    static Ref<Component> active;
    return active;
}

// A crash this hard (m/s of closing speed) kicks the follow camera.
constexpr float kCrashKickSpeed = 2.0f;

}  // namespace

CarController::CarController(CarDefinition definition) : _definition(std::move(definition)) {}

CarController::~CarController() = default;

CarController& CarController::Assemble(GameObject& root, const CarDefinition& definition,
                                       bool playerControlled) {
    // Validated before anything is added, so a definition that throws leaves the root untouched.
    definition.Validate();
    auto& rb = root.AddComponent<Rigidbody>();
    rb.SetMass(definition.Mass);
    rb.SetCenterOfMass(definition.CentreOfMass);
    root.AddComponent<BoxCollider>(definition.BodySize, definition.BodyCentre);
    const char* names[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    float x = definition.TrackWidth * 0.5f, z = definition.WheelBase * 0.5f;
    // Same order as the names, with the front at -z. A track of 1.6 and a wheel base of 2.6 put
    // "Wheel FL" at x -0.8, z -1.3. The height is one wheel radius, so the root's origin is level
    // with the bottom of the wheels.
    const Vector3 spots[4] = {{-x, definition.WheelRadius, -z},
                              {x, definition.WheelRadius, -z},
                              {-x, definition.WheelRadius, z},
                              {x, definition.WheelRadius, z}};
    for (int i = 0; i < 4; ++i) {
        auto& wheel = GameObject::Create(names[i], &root.GetTransform());
        wheel.GetTransform().SetLocalPosition(spots[i]);
        wheel.AddComponent<WheelCollider>();
    }
    // Added after the body and the wheels, because Awake throws unless it finds a Rigidbody and
    // four wheel colliders.
    auto& car = root.AddComponent<CarController>(definition);
    car.SetPlayerControlled(playerControlled);
    return car;
}

CarController* CarController::ActivePlayer() {
    // The unchecked cast holds because the slot is private to this source file and is only ever
    // given a CarController.
    return static_cast<CarController*>(ActivePlayerRef().Get());
}

std::vector<WheelCollider*> CarController::ActivePlayerWheels() {
    CarController* car = ActivePlayer();
    return car ? car->Wheels() : std::vector<WheelCollider*>{};
}

// Wheels whose reference is empty are left out, so the list can be shorter than four and a
// position in it need not equal the wheel's _index.
std::vector<WheelCollider*> CarController::Wheels() const {
    std::vector<WheelCollider*> live;
    live.reserve(_wheels.size());
    for (const Ref<WheelCollider>& wheel : _wheels)
        if (WheelCollider* w = wheel.Get())
            live.push_back(w);
    return live;
}

void CarController::SetDefinition(const CarDefinition& definition) {
    if (_awake)
        throw Tarn::Shared::InvalidOperationException(
            "The car definition of '" + GetGameObject().Name() + "' is fixed once the car woke");
    definition.Validate();
    _definition = definition;
}

// An inactive car only records the flag; OnEnable claims the slot later. Turning the flag off
// leaves another car's claim alone.
void CarController::SetPlayerControlled(bool player) {
    _playerControlled = player;
    if (player && IsActiveAndEnabled())
        ActivePlayerRef() = Ref<Component>(this);
    else if (!player && ActivePlayer() == this)
        ActivePlayerRef().Reset();
}

const CarInputs& CarController::Inputs() const {
    return _dynamics ? _dynamics->Inputs() : _inputs;
}

void CarController::SetInputs(const CarInputs& inputs) {
    if (_dynamics) {
        _dynamics->SetInputs(inputs);
        // Reads back what the dynamics holds, so the stored copy agrees with it even if a value
        // was adjusted on the way in.
        _inputs = _dynamics->Inputs();
    } else {
        _inputs = inputs;
    }
}

// Changes one field of the current inputs and sends the whole set back, so the other inputs keep
// their values. The three setters below work the same way.
void CarController::SetThrottleInput(float v) {
    CarInputs in = Inputs();
    in.Throttle = v;
    SetInputs(in);
}
void CarController::SetBrakeInput(float v) {
    CarInputs in = Inputs();
    in.Brake = v;
    SetInputs(in);
}
void CarController::SetSteerInput(float v) {
    CarInputs in = Inputs();
    in.Steer = v;
    SetInputs(in);
}
void CarController::SetHandbrakeInput(float v) {
    CarInputs in = Inputs();
    in.Handbrake = v;
    SetInputs(in);
}

float CarController::Speed() const {
    return _dynamics ? _dynamics->SpeedKmh() : 0.0f;
}

float CarController::MaxSpeed() const {
    return _definition.MaxSpeedKmh;
}

void CarController::SetMaxSpeed(float kmh) {
    if (!std::isfinite(kmh) || !(kmh > 0))
        throw Tarn::Shared::ArgumentOutOfRangeException("kmh", std::to_string(kmh),
                                                        "Must be positive.");
    // Kept in the definition as well, so a dynamics built later starts with the new limit. Unlike
    // SetDefinition, this is allowed after the car woke.
    _definition.MaxSpeedKmh = kmh;
    if (_dynamics)
        _dynamics->SetMaxSpeedKmh(kmh);
}

int CarController::Direction() const {
    return _dynamics ? _dynamics->Direction() : _direction;
}

void CarController::SetDirection(int direction) {
    // Any negative value becomes -1 and the rest, zero included, become 1.
    _direction = direction < 0 ? -1 : 1;
    if (_dynamics)
        _dynamics->SetDirection(_direction);
}

bool CarController::IsBraking() const {
    const CarInputs in = _dynamics ? _dynamics->EffectiveInputs() : CarInputs{};
    // The pedal that opposes the direction counts as the brake: in reverse a throttle of 0.3 is
    // braking, while the brake pedal drives.
    const float against = Direction() == 1 ? in.Brake : in.Throttle;
    return against > 0.05f || in.Handbrake > 0.1f;
}

float CarController::EngineRpm() const {
    return _dynamics ? _dynamics->EngineRpm() : 0.0f;
}

void CarController::SetEngineRpm(float rpm) {
    if (_dynamics)
        _dynamics->SetEngineRpm(rpm);
}

void CarController::SetGasCut(bool cut) {
    _gasCut = cut;
    if (_dynamics)
        _dynamics->GasCut = cut;
}

void CarController::SetInputsForcedOff(bool off) {
    _inputsForcedOff = off;
    if (_dynamics)
        _dynamics->InputsForcedOff = off;
}

void CarController::Stop() {
    // Of the stored inputs only the pedals are cleared; steering and handbrake keep their values.
    _inputs.Throttle = 0;
    _inputs.Brake = 0;
    if (_dynamics)
        _dynamics->Stop();
    else if (Rigidbody* rb = GetRigidbody()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
}

Rigidbody* CarController::GetRigidbody() const {
    return GetGameObject().GetComponent<Rigidbody>();
}

void CarController::Awake() {
    GameObject& object = GetGameObject();
    Rigidbody* rb = GetRigidbody();
    if (rb == nullptr)
        throw Tarn::Shared::InvalidOperationException("The car '" + object.Name() +
                                                      "' has no Rigidbody");
    auto wheels = object.GetComponentsInChildren<WheelCollider>(true);
    if (wheels.size() != VehicleDynamics::kWheelCount)
        throw Tarn::Shared::InvalidOperationException(
            "The car '" + object.Name() + "' needs 4 wheel colliders among its children, found " +
            std::to_string(wheels.size()));
    // A definition given straight to the constructor has not been checked yet. This comes before
    // the first write, so a failed wake leaves body and wheels unchanged.
    _definition.Validate();
    _wheels.assign(wheels.begin(), wheels.end());
    for (int i = 0; i < VehicleDynamics::kWheelCount; ++i) {
        // The index is the wheel's place in the search result; UpdateWheels uses it to fetch that
        // wheel's state.
        wheels[static_cast<std::size_t>(i)]->_index = i;
        wheels[static_cast<std::size_t>(i)]->_car = Ref<Component>(this);
    }
    rb->SetMass(_definition.Mass);
    rb->SetCenterOfMass(_definition.CentreOfMass);
    // Set last: from here on SetDefinition refuses and EnsureDynamics may build.
    _awake = true;
}

void CarController::EnsureDynamics() {
    if (!_awake)
        return;
    Rigidbody* rb = GetRigidbody();
    BodyId body = rb != nullptr ? rb->Body() : 0;
    if (body == 0) {
        return;
    }
    if (_dynamics && _dynamics->Chassis() == body)
        return;
    // First wake, or the body was made anew (the object was deactivated).
    _dynamics =
        std::make_unique<VehicleDynamics>(PhysicsSystem::Current().World(), body, _definition);
    // A new dynamics knows only the definition, so the settings kept in the component are applied
    // again.
    _dynamics->SetInputs(_inputs);
    _dynamics->SetDirection(_direction);
    _dynamics->GasCut = _gasCut;
    _dynamics->InputsForcedOff = _inputsForcedOff;
    _dynamics->Enabled = IsActiveAndEnabled();
}

void CarController::OnEnable() {
    EnsureDynamics();
    if (_dynamics)
        _dynamics->Enabled = true;
    if (_playerControlled)
        ActivePlayerRef() = Ref<Component>(this);
}

void CarController::OnDisable() {
    if (_dynamics) {
        _dynamics->Enabled = false;
        // Saved so that a dynamics built for a new body resumes with the last inputs and
        // direction.
        _inputs = _dynamics->Inputs();
        _direction = _dynamics->Direction();
    }
    if (ActivePlayer() == this)
        ActivePlayerRef().Reset();
}

void CarController::OnDestroy() {
    _dynamics.reset();
}

void CarController::Update() {
    if (!_playerControlled)
        return;
    VehicleControls& controls = VehicleControls::Instance();
    controls.TestButtons();
    InputSystem* input = InputSystem::TryCurrent();
    // Replaces the player car's inputs every frame, so values set through the setters last only
    // until the next Update. Other cars keep what they were given.
    SetInputs(controls.Read(input ? &input->State() : nullptr));
}

void CarController::FixedUpdate() {
    // Repeated each physics step because the body may be missing at OnEnable or be replaced later.
    EnsureDynamics();
}

void CarController::LateUpdate() {
    UpdateWheels();
}

void CarController::UpdateWheels() {
    if (!_dynamics)
        return;
    for (const Ref<WheelCollider>& wheel : _wheels) {
        WheelCollider* w = wheel.Get();
        if (w == nullptr)
            continue;
        const WheelState& s = _dynamics->Wheel(w->_index);
        w->GetTransform().SetPositionAndRotation(s.Position, s.Rotation);
    }
}

void CarController::OnCollisionEnter(Collision& collision) {
    FollowCamera* camera = FollowCamera::Active();
    if (camera == nullptr || camera->Target() != this)
        return;
    Vector3 closing = collision.RelativeVelocity();
    if (closing.Magnitude() < kCrashKickSpeed)
        return;
    // The kick points against the relative velocity: a closing speed of 4.4 gives a kick of length
    // 2, and anything under 2 was dropped above.
    camera->ApplyCollisionKick(-closing / 2.2f);
}

}  // namespace Engine
