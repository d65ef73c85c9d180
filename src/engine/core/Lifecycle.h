#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectId.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class GameObject;
class ObjectRegistry;
class RoutineRunner;
class Scene;
class TemplateRegistry;
class Transform;
struct TimeState;

// The object lifecycle of one engine instance: the loaded scenes (the active
// one and the persistent one) and the queues a frame works through —
// components waiting for Awake until a build ends, components waiting for
// their first Start, the per-frame hook lists and the objects queued for
// destruction.
//
// Objects and components walk their own hierarchies and send their own
// notices (GameObject::SetActive, Component::SetEnabled); this class only
// keeps the queues and runs them when the frame asks. The engine instance
// creates one and makes it current; the core types reach it through
// Lifecycle::Current().
class Lifecycle {
public:
    Lifecycle(ObjectRegistry& registry, TemplateRegistry& templates, RoutineRunner& routines,
              const TimeState& time);
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // The lifecycle of the running engine instance (InvalidOperationException
    // when none runs), or nullptr.
    static Lifecycle& Current();
    static Lifecycle* TryCurrent() { return _current; }
    // Makes `lifecycle` the current one (nullptr: none); returns the previous.
    static Lifecycle* SetCurrent(Lifecycle* lifecycle);

    ObjectRegistry& Registry() const { return _registry; }
    TemplateRegistry& Templates() const { return _templates; }
    RoutineRunner& Routines() const { return _routines; }
    const TimeState& Time() const { return _time; }

    // Scenes. The scene new objects go to: the one being built, else the
    // active one.
    Scene& ActiveScene() const { return *_activeScene; }
    Scene& PersistentScene() const { return *_persistentScene; }
    Scene& TargetScene() const { return _buildTarget ? *_buildTarget : *_activeScene; }
    // Sets the scene new objects go to while a build step runs (nullptr: the
    // active scene again); returns the previous one.
    Scene* SetBuildTarget(Scene* scene);
    // Makes `scene` the active scene: the old one must have been unloaded
    // (UnloadScene) first. The new scene's objects wake up (Awake/OnEnable).
    void ActivateScene(std::unique_ptr<Scene> scene);
    // OnDisable/OnDestroy of every object of the scene, then frees them.
    void UnloadScene(Scene& scene);

    // While a construction (a template or scene build step) runs, Awake and
    // OnEnable of what it makes wait until the outermost one ends.
    void BeginConstruction();
    void EndConstruction();
    bool InConstruction() const { return _constructionDepth > 0; }

    // Builds the named template (TemplateRegistry) as a new object tree.
    GameObject& InstantiateTemplate(std::string_view templateName, Vector3 position,
                                    Quaternion rotation, Transform* parent);
    // Queues an object (with its tree) or a component for the end-of-frame
    // flush; queuing it again does nothing.
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    // Moves the root of `object` into the persistent scene.
    void MakePersistent(GameObject& object);

    // A component was added: it joins the per-frame lists of the hooks it has.
    void OnComponentAttached(Component& component, HookMask hooks);
    // Queues a component's Awake for the end of the construction.
    void QueueAwake(Component& component);
    // Queues a component's first Start for the next Start phase.
    void QueueStart(Component& component);

    // Frame work.
    void RunStart();
    void RunFixedUpdate() { RunHooks(_fixedUpdateList, &Component::FixedUpdate, "FixedUpdate"); }
    void RunUpdate() { RunHooks(_updateList, &Component::Update, "Update"); }
    void RunLateUpdate() { RunHooks(_lateUpdateList, &Component::LateUpdate, "LateUpdate"); }
    // Runs the queued destruction (OnDisable, OnDestroy, free).
    void FlushDestroyed();
    // Drops destroyed components from the per-frame lists.
    void PruneHookLists();
    // Gives `notice` to every live, enabled component of the loaded scenes (a
    // snapshot, so the notices may create or destroy components), guarding
    // each call with the hook's name.
    void NotifyEnabledComponents(const char* hook, const std::function<void(Component&)>& notice);
    // Forgets every queued entry (shutdown, after the scenes were unloaded).
    void ClearQueues();

    std::size_t PendingDestroyCount() const { return _destroyQueue.size(); }

private:
    void RunHooks(std::vector<ObjectId>& list, void (Component::*hook)(), const char* name);
    void RunPendingAwake();
    Component* FindComponent(ObjectId id) const;

    static inline Lifecycle* _current = nullptr;

    ObjectRegistry& _registry;
    TemplateRegistry& _templates;
    RoutineRunner& _routines;
    const TimeState& _time;

    std::unique_ptr<Scene> _persistentScene;
    std::unique_ptr<Scene> _activeScene;
    Scene* _buildTarget = nullptr;  // only while a build step runs

    std::vector<ObjectId> _fixedUpdateList;
    std::vector<ObjectId> _updateList;
    std::vector<ObjectId> _lateUpdateList;
    std::vector<ObjectId> _startQueue;
    std::vector<ObjectId> _awakeQueue;
    std::vector<ObjectId> _destroyQueue;
    int _constructionDepth = 0;
    bool _listsDirty = false;
};

}  // namespace Engine
