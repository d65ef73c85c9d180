#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

class Scene;
class Transform;

namespace Detail {
// Hooks that T overrides: &T::Update names Component::Update unless T (or a
// base between) overrides it.
template <class T>
constexpr HookMask HooksOf() {
    HookMask m = HookMask::None;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        m = m | HookMask::Update;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        m = m | HookMask::FixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        m = m | HookMask::LateUpdate;
    return m;
}
}  // namespace Detail

// An object in a scene: a name, a tag, a layer, an active flag, a Transform
// and a list of components. A GameObject owns its components and its child
// objects; a scene owns its root objects.
//
// Create objects with GameObject::Create (in the active scene, or in the
// scene/template being built), Scene::CreateGameObject or Instantiate; remove
// them with Destroy (end of frame). Keep Ref<GameObject> across frames.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new, active object in the scene being built, else the active scene;
    // under `parent` when given (keeping the local pose at the origin).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    // 0 to 31 (ArgumentOutOfRangeException otherwise).
    void SetLayer(int layer);

    // The object's own flag, and whether it and all its ancestors are active
    // in a loaded scene.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Activating runs Awake (first time) and OnEnable on the hierarchy's
    // components; deactivating runs OnDisable and stops their routines.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const { return *_scene; }

    // Adds a component. Arguments go to T's constructor. Awake/OnEnable run at
    // once when the object is active (after the build for objects being built).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>,
                      "AddComponent<T>: T must derive from Component");
        static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), Detail::HooksOf<T>());
        return ref;
    }

    // The first component of type T (or derived), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    // Depth first, this object first. Inactive objects are skipped unless
    // includeInactive (this object itself is always searched).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (T* t = GetComponent<T>())
            return t;
        for (const auto& child : _children)
            if (includeInactive || child->_activeSelf)
                if (T* t = child->GetComponentInChildren<T>(includeInactive))
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then up the parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (T* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }
    std::size_t ComponentCount() const { return _components.size(); }

    // Finds, over the loaded scenes (active and persistent), in hierarchy order:
    // the first active object with this tag / this name; every active object
    // with this tag. Inactive objects are never found.
    static Ref<GameObject> FindWithTag(std::string_view tag);
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);
    static Ref<GameObject> Find(std::string_view name);
    // The first active, enabled component of type T in the loaded scenes.
    template <class T>
    static T* FindObjectOfType() {
        T* found = nullptr;
        VisitLoaded([&found](GameObject& o) {
            if (!o._activeInHierarchy)
                return false;
            for (const auto& c : o._components)
                if (auto* t = dynamic_cast<T*>(c.get()); t && c->_enabled) {
                    found = t;
                    return true;
                }
            return false;
        });
        return found;
    }

    // Sends a physics notice to every active, enabled component (physics bridge).
    void SendTriggerEnter(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(Collision& collision);

private:
    // Transform re-parents (it edits the child lists and the scene links);
    // Scene creates, wakes and unloads its roots; Component removes itself
    // when destroyed; Lifecycle destroys queued objects, frees a failed
    // template build and moves roots to the persistent scene.
    friend class Transform;
    friend class Scene;
    friend class Component;
    friend class Lifecycle;

    using Object::MarkDestroyQueued;

    GameObject(std::string name, Scene& scene);

    void Attach(std::unique_ptr<Component> component, HookMask hooks);
    // Brings ActiveInHierarchy up to date after the own flag, the parent or
    // the scene changed, waking or disabling the hierarchy below.
    void RefreshActiveInHierarchy();
    // Sets ActiveInHierarchy to `active` on this object and on the
    // descendants it follows for (the ones active themselves), listing them
    // in pre-order.
    void MarkHierarchy(bool active, std::vector<Ref<GameObject>>& out);
    // Marks every hierarchy active first, then wakes their components, so a
    // scene's components all see each other active from their first Awake.
    static void ActivateHierarchies(const std::vector<GameObject*>& roots);
    void ActivateHierarchy() { ActivateHierarchies({this}); }
    // OnDisable of the hierarchy's components; their routines stop.
    void DeactivateHierarchy();
    // OnDisable/OnDestroy of every component in the hierarchy (marking it
    // destroyed), without freeing it.
    void NotifyDestroyHierarchy();
    // Notices, then frees the object tree.
    void DestroyNow();
    // Frees the object tree without notices (a template build that failed).
    void FreeNow();
    void FreeComponent(Component& component);
    // Moves this tree to `scene` (the links only; the caller moves the owner).
    void SetSceneOfTree(Scene& scene);
    // The ids of the components of the active part of this hierarchy.
    void CollectActiveComponents(std::vector<ObjectId>& out) const;
    // The list that owns this object: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>& OwnerList() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        for (const auto& child : _children)
            if (includeInactive || child->_activeSelf)
                child->CollectInChildren<T>(out, includeInactive);
    }
    // Walks loaded scenes in hierarchy order until `visit` returns true.
    static void VisitLoaded(const std::function<bool(GameObject&)>& visit);

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    Scene* _scene;                    // the owning scene (back link)
    GameObject* _parent = nullptr;    // the owning parent (back link)
    Transform* _transform = nullptr;  // == _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace Engine
