#include "engine/core/GameObject.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/Scene.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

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
    while (!_components.empty())
        _components.pop_back();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    if (parent) {
        GameObject& owner = parent->GetGameObject();
        auto object =
            std::unique_ptr<GameObject>(new GameObject(std::move(name), owner.GetScene()));
        GameObject& ref = *object;
        ref._parent = &owner;
        ref._activeInHierarchy = owner._activeInHierarchy;
        owner._children.push_back(std::move(object));
        return ref;
    }
    return runtime.TargetScene().CreateGameObject(std::move(name));
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw Tarn::Shared::ArgumentOutOfRangeException("layer", std::to_string(layer),
                                                        "A layer is a number from 0 to 31.");
    _layer = layer;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    bool parentActive = _parent ? _parent->_activeInHierarchy : _scene->IsLoaded();
    bool now = active && parentActive;
    if (now == _activeInHierarchy)
        return;
    Runtime& runtime = Runtime::Current();
    if (now)
        runtime.ActivateHierarchy(*this);
    else
        runtime.DeactivateHierarchy(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, HookMask hooks) {
    component->_gameObject = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    Runtime::Current().OnComponentAttached(ref, hooks);
}

void GameObject::VisitLoaded(const std::function<bool(GameObject&)>& visit) {
    Runtime* runtime = Runtime::TryCurrent();
    if (!runtime)
        return;
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        if (visit(o))
            return true;
        for (const auto& child : o._children)
            if (walk(*child))
                return true;
        return false;
    };
    for (Scene* scene : {&runtime->PersistentScene(), &runtime->ActiveScene()})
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
    Runtime& runtime = Runtime::Current();
    const std::size_t count = components.size();
    Ref<GameObject> self = &object;
    for (std::size_t i = 1; i < count && i < components.size(); ++i) {
        Component& c = *components[i];
        if (!c.IsActiveAndEnabled())
            continue;
        runtime.Guard(c, hook, [&] { call(c); });
        if (!self)
            return;
    }
}
}  // namespace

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
