/*
 * Drives objects from construction through Awake, Start and per-frame hooks to destruction, using
 * queues and lists of ids instead of pointers. Each id is looked up in the registry again just
 * before use, so an entry whose object has died is skipped. Awake waits for the construction depth
 * to fall to zero, Start and destruction for their own run calls. Since any hook may create or
 * destroy objects, the loops swap a queue out, index into it or fix its length before calling out.
 */
#include "engine/core/Lifecycle.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/NoEngineRunning.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/TemplateRegistry.h"
#include "engine/core/Transform.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

using Tarn::Shared::InvalidOperationException;
using Tarn::Shared::PlatformLog;

// Both scenes exist and are loaded from the start, because the accessors dereference them without
// a null check.
Lifecycle::Lifecycle(ObjectRegistry& registry, TemplateRegistry& templates, RoutineRunner& routines,
                     const TimeState& time)
    : _registry(registry), _templates(templates), _routines(routines), _time(time) {
    _persistentScene = std::make_unique<Scene>(-1, "DontDestroyOnLoad");
    _persistentScene->Load();
    _activeScene = std::make_unique<Scene>(-1, "Empty");
    _activeScene->Load();
}

// Defined here, where Scene is a complete type, as the unique_ptr members need it to delete their
// scenes.
Lifecycle::~Lifecycle() = default;

Lifecycle& Lifecycle::Current() {
    if (!_current)
        ThrowNoEngineRunning();
    return *_current;
}

Lifecycle* Lifecycle::SetCurrent(Lifecycle* lifecycle) {
    return std::exchange(_current, lifecycle);
}

// The cast is unchecked, so pass only ids taken from a component; a game object's id would be
// misread.
Component* Lifecycle::FindComponent(ObjectId id) const {
    Object* o = _registry.Find(id);
    return o ? static_cast<Component*>(o) : nullptr;
}

// ---------------------------------------------------------------------------
// Scenes

Scene* Lifecycle::SetBuildTarget(Scene* scene) {
    return std::exchange(_buildTarget, scene);
}

// The new scene is installed before Load, so code that runs during loading already sees it as the
// active one. `scene` must not be null.
void Lifecycle::ActivateScene(std::unique_ptr<Scene> scene) {
    _activeScene = std::move(scene);
    _activeScene->Load();
}

void Lifecycle::UnloadScene(Scene& scene) {
    scene.Unload();
}

void Lifecycle::MakePersistent(GameObject& object) {
    GameObject* root = &object;
    if (object._parent) {
        while (root->_parent)
            root = root->_parent;
        PlatformLog::Warning("DontDestroyOnLoad: '" + object.Name() +
                             "' is not a root object; its root '" + root->Name() +
                             "' is kept instead");
    }
    Scene& from = root->GetScene();
    if (&from == _persistentScene.get())
        return;
    // A root that is switched on but not yet active in its hierarchy is activated once the move
    // has succeeded.
    if (from.MoveRoot(*root, *_persistentScene) && root->_activeSelf && !root->_activeInHierarchy)
        root->ActivateHierarchy();
}

// ---------------------------------------------------------------------------
// Construction

void Lifecycle::BeginConstruction() {
    ++_constructionDepth;
}

// Must pair with BeginConstruction. With a template built inside another, the depth goes 2 to 1 at
// the inner end, which returns, then 1 to 0 at the outer end, which runs the Awakes of both.
void Lifecycle::EndConstruction() {
    if (--_constructionDepth > 0)
        return;
    RunPendingAwake();
}

void Lifecycle::QueueAwake(Component& component) {
    _awakeQueue.push_back(component.Id());
}

void Lifecycle::RunPendingAwake() {
    std::vector<ObjectId> queue;
    // Awakes queued during the loop land in the emptied member, not in the vector being walked.
    // The check at the end picks them up, unless a construction is still open, whose end will run
    // them.
    queue.swap(_awakeQueue);
    for (std::size_t i = 0; i < queue.size(); ++i)
        if (Component* c = FindComponent(queue[i]))
            c->RunPendingAwake();
    if (!_awakeQueue.empty() && _constructionDepth == 0)
        RunPendingAwake();
}

GameObject& Lifecycle::InstantiateTemplate(std::string_view templateName, Vector3 position,
                                           Quaternion rotation, Transform* parent) {
    // Copy: the builder may register templates while it runs.
    TemplateBuilder builder = _templates.Get(templateName);
    BeginConstruction();
    GameObject* root = nullptr;
    try {
        root = &GameObject::Create(std::string(templateName), parent);
        root->GetTransform().SetPositionAndRotation(position, rotation);
        builder(*root);
    } catch (...) {
        // No notice has run yet (Awake waits for the build), so the partial
        // tree can go at once.
        if (root)
            root->FreeNow();
        // Closes the depth on the failure path too; otherwise later Awakes would wait forever. The
        // freed tree's queued ids no longer resolve.
        EndConstruction();
        throw;
    }
    // Held as a Ref because EndConstruction may run Awake, which can destroy the root; a raw
    // pointer would then dangle unnoticed.
    Ref<GameObject> result = root;
    EndConstruction();
    if (!result)
        throw InvalidOperationException("Template '" + std::string(templateName) +
                                        "' destroyed its own root while being built");
    return *result;
}

// ---------------------------------------------------------------------------
// Hook lists and the Start queue

void Lifecycle::OnComponentAttached(Component& component, HookMask hooks) {
    const ObjectId id = component.Id();
    if (Has(hooks, HookMask::Update))
        _updateList.push_back(id);
    if (Has(hooks, HookMask::FixedUpdate))
        _fixedUpdateList.push_back(id);
    if (Has(hooks, HookMask::LateUpdate))
        _lateUpdateList.push_back(id);
}

void Lifecycle::QueueStart(Component& component) {
    _startQueue.push_back(component.Id());
}

void Lifecycle::RunStart() {
    // Entries queued while this runs (a Start that creates objects) get their
    // Start in the same phase.
    std::vector<ObjectId> waiting;
    // The size is read again on each pass to include new entries, and the id is copied because a
    // push may reallocate the queue.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        const ObjectId id = _startQueue[i];
        // A true result from RunFirstStart keeps the component queued for the next Start phase;
        // the other entries are dropped by the swap below.
        if (Component* c = FindComponent(id); c && c->RunFirstStart())
            waiting.push_back(id);
    }
    _startQueue.swap(waiting);
}

void Lifecycle::RunHooks(std::vector<ObjectId>& list, void (Component::*hook)(), const char* name) {
    // Components added while the list is walked join at its end and are first
    // called in the next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = FindComponent(list[i]);
        if (!c) {
            // Dead ids are only flagged here, since erasing during the walk would shift the
            // entries still to come. PruneHookLists removes them.
            _listsDirty = true;
            continue;
        }
        if (c->ReceivesFrameHooks())
            GuardHook(*c, name, [&] { (c->*hook)(); });
    }
}

void Lifecycle::PruneHookLists() {
    if (!_listsDirty)
        return;
    auto dead = [this](ObjectId id) { return _registry.Find(id) == nullptr; };
    std::erase_if(_updateList, dead);
    std::erase_if(_fixedUpdateList, dead);
    std::erase_if(_lateUpdateList, dead);
    _listsDirty = false;
}

void Lifecycle::NotifyEnabledComponents(const char* hook,
                                        const std::function<void(Component&)>& notice) {
    std::vector<ObjectId> ids;
    for (const Scene* scene : {_persistentScene.get(), _activeScene.get()})
        for (const auto& root : scene->_roots)
            root->CollectActiveComponents(ids);
    for (const ObjectId& id : ids) {
        Component* c = FindComponent(id);
        // Checked again because an earlier notice may have disabled this component after the ids
        // were collected.
        if (c && c->IsActiveAndEnabled())
            GuardHook(*c, hook, [&] { notice(*c); });
    }
}

// ---------------------------------------------------------------------------
// Destruction

void Lifecycle::QueueDestroy(GameObject& object) {
    // The mark keeps an object from entering the queue twice.
    if (object.IsDestroyQueued())
        return;
    object.MarkDestroyQueued();
    _destroyQueue.push_back(object.Id());
}

void Lifecycle::QueueDestroy(Component& component) {
    if (component.IsDestroyQueued())
        return;
    component.MarkDestroyQueued();
    _destroyQueue.push_back(component.Id());
}

void Lifecycle::FlushDestroyed() {
    // OnDestroy may destroy more; those go in the same flush (bounded, in
    // case a hook keeps making and destroying objects).
    for (int round = 0; round < 64 && !_destroyQueue.empty(); ++round) {
        std::vector<ObjectId> queue;
        queue.swap(_destroyQueue);
        for (const ObjectId& id : queue) {
            // An entry may have died earlier in the flush: with an object and then its own
            // component queued, destroying the object frees the component, and the second lookup
            // finds nothing.
            Object* o = _registry.Find(id);
            if (!o)
                continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                go->DestroyNow();
            else
                static_cast<Component*>(o)->DestroyNow();
        }
        // Destroyed components may still be in the hook lists, so the next prune has to scan them.
        _listsDirty = true;
    }
    if (!_destroyQueue.empty()) {
        PlatformLog::Error(
            "Destroy: objects kept queuing more destruction; the rest waits for "
            "the next frame");
    }
}

// The per-frame hook lists are left alone; their dead ids go through pruning.
void Lifecycle::ClearQueues() {
    _destroyQueue.clear();
    _startQueue.clear();
    _awakeQueue.clear();
}

}  // namespace Engine
