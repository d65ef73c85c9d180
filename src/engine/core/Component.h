#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "foundation/errors/Guarded.h"

namespace Engine {

class GameObject;
class Transform;
// Defined by the physics bridge (engine/physics/).
class Collider;
class Collision;

// Which per-frame hooks a component type overrides; found at compile time by
// AddComponent<T>, so the loop only walks components that do work.
enum class HookMask : std::uint8_t {
    None = 0,
    Update = 1 << 0,
    FixedUpdate = 1 << 1,
    LateUpdate = 1 << 2,
};
constexpr HookMask operator|(HookMask a, HookMask b) {
    return static_cast<HookMask>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool Has(HookMask m, HookMask bit) {
    return (static_cast<std::uint8_t>(m) & static_cast<std::uint8_t>(bit)) != 0;
}

// Behaviour attached to a GameObject. Derive from it and override the hooks
// you need (keep overrides public: the engine detects them by type).
//
// Order of notices, for one component:
//   Awake       once, when its object is first active in the hierarchy (at
//               once for an active object; for a template or scene being
//               built, after the whole build; for an inactive object, when it
//               first becomes active in the hierarchy).
//   OnEnable    right after Awake, and whenever it becomes enabled and its
//               object active in the hierarchy again.
//   Start       once, before its first FixedUpdate/Update, at the first Start
//               phase after it was enabled: the next frame's for a component
//               enabled in Update or later, this frame's for one enabled during
//               the fixed steps or by another Start. Never for a component
//               destroyed before then.
//   per frame   FixedUpdate (0..n times, 50 Hz of game time), Update,
//               LateUpdate — only while enabled and active, after Start.
//   notices     OnTriggerEnter/Exit and OnCollisionEnter after each physics
//               step (active, enabled components only); OnApplicationFocus at the start of a frame;
//               OnApplicationQuit when the application quits (before the shutdown
//               OnDisable/OnDestroy).
//   OnDisable   when it is disabled, its object leaves the active hierarchy,
//               or it is destroyed while enabled.
//   OnDestroy   at the end-of-frame flush after Destroy(), or when its scene
//               unloads; only for components that got Awake.
// Components are notified in the order they were added. A hook that throws
// is logged at error severity and the frame goes on.
// Routines started by a component stop when it is destroyed or its object
// leaves the active hierarchy.
class Component : public Object {
public:
    Component();
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // The object this component is attached to. Valid from AddComponent on
    // (not inside the constructor: do set-up in Awake).
    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    // The enabled flag of the component itself.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enableNotified; }

    // Sibling components (same object).
    template <class T>
    T* GetComponent() const;

    // Starts a routine owned by this component. It runs at once up to its
    // first yield, then advances once per frame after Update. Returns a
    // handle for StopRoutine. A component whose object is inactive cannot
    // start routines (logged, empty handle); a disabled one can.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Readable type name (demangled), for log lines.
    std::string TypeName() const;

private:
    // GameObject attaches components and drives their notices as it walks
    // its hierarchy; Lifecycle runs the queued Awake and Start and the
    // per-frame hooks.
    friend class GameObject;
    friend class Lifecycle;
    friend std::string HookErrorContext(const Component& component, const char* hook);

    using Object::MarkDestroyQueued;

    // Awake (the first time) and OnEnable, as the component becomes active
    // and enabled; during a construction, Awake waits for its end.
    void Activate();
    // OnDisable, when it had OnEnable.
    void Deactivate();
    // Stops its routines, then OnDisable and OnDestroy (each once).
    void NotifyDestroy();
    // Notices, then removes it from its object (the end-of-frame flush).
    void DestroyNow();
    // Destroy() was called on it or on an object above it.
    bool IsBeingDestroyed() const;
    // The construction it waited for ended.
    void RunPendingAwake();
    // Runs Start if it is due; true while the component waits for OnEnable.
    bool RunFirstStart();
    // Gets FixedUpdate/Update/LateUpdate: enabled, active and started.
    bool ReceivesFrameHooks() const { return _enableNotified && _started; }

    GameObject* _gameObject = nullptr;  // the owner; outlives the component
    bool _enabled = true;
    bool _awoken = false;
    bool _enableNotified = false;  // between OnEnable and OnDisable
    bool _started = false;
    bool _startQueued = false;
    bool _awakePending = false;
};

// "Exception in <Type>.<hook> on '<object>'": what an error line of a hook
// says ran.
std::string HookErrorContext(const Component& component, const char* hook);

// Runs `call`, a hook of `component`, logging an exception at error severity
// (with HookErrorContext) instead of letting it out. Used by the lifecycle and
// by systems that deliver notices.
template <class F>
void GuardHook(const Component& component, const char* hook, F&& call) {
    Tarn::Shared::Guarded([&] { return HookErrorContext(component, hook); }, std::forward<F>(call));
}

}  // namespace Engine

// Component::GetComponent needs GameObject; included last on purpose.
#include "engine/core/GameObject.h"
