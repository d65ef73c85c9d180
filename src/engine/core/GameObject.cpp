/*
 * Keeps the tree of objects and carries activation, destruction and physics notices through it.
 * Ownership runs downwards, from a scene's roots to children and components, while parent and
 * scene links are plain back pointers. Switching a hierarchy first marks the flags of the whole
 * branch and then runs hooks from a list of Refs, because a hook may destroy objects further
 * along. The Transform sits at index 0 of the components, so the loops that deliver notices start
 * at 1.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <string>

#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

// The Transform is stored directly, not through Attach, so it is neither registered with the
// Lifecycle nor activated. The object starts inactive in the hierarchy until its creator sets that
// flag.
GameObject::GameObject(std::string name, Scene& scene) : _name(std::move(name)), _scene(&scene) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    // The Transform has no notices of its own; it counts as set up from the start.
    transform->_awoken = true;
    transform->_started = true;
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then the components (the Transform last).
    _children.clear();
    // Popping from the back fixes the order as the reverse of adding, which clearing a vector does
    // not promise.
    while (!_components.empty())
        _components.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Lifecycle& lifecycle = Lifecycle::Current();
    if (parent) {
        GameObject& owner = parent->GetGameObject();
        auto object =
            std::unique_ptr<GameObject>(new GameObject(std::move(name), owner.GetScene()));
        GameObject& ref = *object;
        ref._parent = &owner;
        // The parent's flag can simply be copied: a new object is active itself and has no
        // components yet that would need waking.
        ref._activeInHierarchy = owner._activeInHierarchy;
        owner._children.push_back(std::move(object));
        return ref;
    }
    return lifecycle.TargetScene().CreateGameObject(std::move(name));
}

void GameObject::SetLayer(int layer) {
    // Checked before the assignment, so a rejected number leaves the old layer in place.
    if (layer < 0 || layer > 31)
        throw Tarn::Shared::ArgumentOutOfRangeException("layer", std::to_string(layer),
                                                        "A layer is a number from 0 to 31.");
    _layer = layer;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    // The own flag changes even under an inactive parent. No hook runs then, and the new value
    // counts once the parent becomes active.
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component, HookMask hooks) {
    component->_gameObject = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    // Registration comes before activation, because Activate may run Awake and OnEnable at once.
    // The reference stays good after the move, since only the pointer changed hands.
    Lifecycle::Current().OnComponentAttached(ref, hooks);
    if (_activeInHierarchy)
        ref.Activate();
}

void GameObject::RefreshActiveInHierarchy() {
    // A root has no parent and follows its scene instead, so nothing wakes in a scene that is not
    // loaded.
    bool parentActive = _parent ? _parent->_activeInHierarchy : _scene->IsLoaded();
    bool now = _activeSelf && parentActive;
    if (now == _activeInHierarchy)
        return;
    if (now)
        ActivateHierarchy();
    else
        DeactivateHierarchy();
}

void GameObject::MarkHierarchy(bool active, std::vector<Ref<GameObject>>& out) {
    _activeInHierarchy = active;
    out.emplace_back(this);
    // A child switched off itself is passed over with its whole subtree, whose flags are already
    // false. With A active, B off and C below B, only A is listed.
    for (const auto& child : _children)
        if (child->_activeSelf)
            child->MarkHierarchy(active, out);
}

void GameObject::ActivateHierarchies(const std::vector<GameObject*>& roots) {
    std::vector<Ref<GameObject>> objects;
    for (GameObject* root : roots)
        root->MarkHierarchy(true, objects);
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.Get();
        if (!o)
            continue;
        // Components added by a hook during the walk activate themselves.
        const std::size_t count = o->_components.size();
        // The count taken before the walk keeps it to the components present at the start, and the
        // size test covers a list that a hook has shortened.
        for (std::size_t i = 1; i < count && i < o->_components.size(); ++i) {
            if (!ref || !o->_activeInHierarchy)
                break;
            o->_components[i]->Activate();
        }
    }
}

void GameObject::DeactivateHierarchy() {
    std::vector<Ref<GameObject>> objects;
    // The whole branch is marked inactive before the first OnDisable, so a hook that looks at a
    // relative already sees it as inactive.
    MarkHierarchy(false, objects);
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.Get();
        if (!o)
            continue;
        const std::size_t count = o->_components.size();
        for (std::size_t i = 1; i < count && i < o->_components.size(); ++i) {
            if (!ref || o->_activeInHierarchy)
                break;
            Component& c = *o->_components[i];
            // Done for disabled components too: they may own routines, and Deactivate returns
            // early for them.
            c.StopAllRoutines();
            c.Deactivate();
        }
    }
}

void GameObject::NotifyDestroyHierarchy() {
    Ref<GameObject> self = this;
    // Marked before any hook runs, so a component here or below that still waits for its Start
    // never gets it.
    MarkDestroyQueued();
    const std::size_t count = _components.size();
    for (std::size_t i = 1; i < count && i < _components.size(); ++i) {
        Component& c = *_components[i];
        c.MarkDestroyQueued();
        c.NotifyDestroy();
        if (!self)
            return;
    }
    // Cleared only after this object's own hooks, which therefore still see it as it was. Children
    // are notified after their parent, although they are freed before its components.
    _activeInHierarchy = false;
    for (const Ref<Transform>& child : GetTransform().Children())
        if (Transform* t = child.Get())
            t->GetGameObject().NotifyDestroyHierarchy();
}

void GameObject::DestroyNow() {
    // A hook may have freed this object during the notices, so it is freed here only if the Ref
    // still finds it.
    Ref<GameObject> self = this;
    NotifyDestroyHierarchy();
    if (GameObject* o = self.Get())
        o->FreeNow();
}

void GameObject::FreeNow() {
    auto& list = OwnerList();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    if (it != list.end()) {
        // Ownership leaves the list before the entry is erased, so the destructors run at the end
        // of this block, when the list is whole again.
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
    }
}

void GameObject::FreeComponent(Component& component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it != _components.end()) {
        // As in FreeNow, the component dies after its entry is gone, so its destructor never meets
        // a half-edited list.
        std::unique_ptr<Component> owned = std::move(*it);
        _components.erase(it);
    }
}

void GameObject::SetSceneOfTree(Scene& scene) {
    _scene = &scene;
    for (auto& child : _children)
        child->SetSceneOfTree(scene);
}

void GameObject::CollectActiveComponents(std::vector<ObjectId>& out) const {
    // Stopping here loses nothing, since no descendant of an inactive object is active in the
    // hierarchy.
    if (!_activeInHierarchy)
        return;
    // Ids are collected instead of pointers, so the list holds nothing that dangles if a component
    // is freed later.
    for (std::size_t i = 1; i < _components.size(); ++i)
        out.push_back(_components[i]->Id());
    for (const auto& child : _children)
        child->CollectActiveComponents(out);
}

std::vector<std::unique_ptr<GameObject>>& GameObject::OwnerList() const {
    return _parent ? _parent->_children : _scene->_roots;
}

void GameObject::VisitLoaded(const std::function<bool(GameObject&)>& visit) {
    Lifecycle* lifecycle = Lifecycle::TryCurrent();
    if (!lifecycle)
        return;
    // A std::function because the lambda calls itself by name. A true result unwinds every level,
    // which ends the search in both scenes.
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (visit(o))
            return true;
        for (const auto& child : o._children)
            if (walk(*child))
                return true;
        return false;
    };
    // The persistent scene is searched first, so its object wins when both scenes hold a match.
    for (Scene* scene : {&lifecycle->PersistentScene(), &lifecycle->ActiveScene()})
        for (const auto& root : scene->_roots)
            if (walk(*root))
                return;
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    Ref<GameObject> found;
    VisitLoaded([&](GameObject& o) {
        if (o._activeInHierarchy && o._tag == tag) {
            found = &o;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<Ref<GameObject>> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<Ref<GameObject>> found;
    VisitLoaded([&](GameObject& o) {
        if (o._activeInHierarchy && o._tag == tag)
            found.emplace_back(&o);
        // Returning false for matches as well keeps the walk going to the end, so all of them are
        // gathered.
        return false;
    });
    return found;
}

Ref<GameObject> GameObject::Find(std::string_view name) {
    Ref<GameObject> found;
    VisitLoaded([&](GameObject& o) {
        if (o._activeInHierarchy && o._name == name) {
            found = &o;
            return true;
        }
        return false;
    });
    return found;
}

namespace {
template <class F>
void SendToComponents(GameObject& object, std::vector<std::unique_ptr<Component>>& components,
                      const char* hook, F&& call) {
    // Components added by a hook during this delivery do not get the current notice.
    const std::size_t count = components.size();
    Ref<GameObject> self = &object;
    for (std::size_t i = 1; i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        // Tested at each turn, so a component disabled by an earlier one's hook is passed over.
        if (!c.IsActiveAndEnabled())
            continue;
        GuardHook(c, hook, [&] { call(c); });
        // The component list belongs to the object, so it must not be read again once a hook has
        // freed that object.
        if (!self)
            return;
    }
}
}  // namespace

// The private component list is handed over here because the helper is a free function and cannot
// reach it.
void GameObject::SendTriggerEnter(Collider& other) {
    SendToComponents(*this, _components, "OnTriggerEnter",
                     [&](Component& c) { c.OnTriggerEnter(other); });
}

void GameObject::SendTriggerExit(Collider& other) {
    SendToComponents(*this, _components, "OnTriggerExit",
                     [&](Component& c) { c.OnTriggerExit(other); });
}

void GameObject::SendCollisionEnter(Collision& collision) {
    SendToComponents(*this, _components, "OnCollisionEnter",
                     [&](Component& c) { c.OnCollisionEnter(collision); });
}

}  // namespace Engine
