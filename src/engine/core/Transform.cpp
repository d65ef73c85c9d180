/*
 * Stores each object's local pose and derives the world pose from it on demand. Setters convert to
 * local values and call PoseChanged, which marks the subtree stale; world getters call Refresh,
 * which works the values out from the topmost stale ancestor down. Hierarchy edits move the owning
 * pointer between a parent's children and a scene's roots. SetParent must read the world pose
 * before it changes the links, because afterwards the old parent no longer counts.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {
namespace {

float SafeInverse(float v) {
    return v != 0.0f ? 1.0f / v : 0.0f;
}

// A zero axis gives 0 instead of infinity: (2, 0, 4) becomes (0.5, 0, 0.25). A flattened axis
// therefore maps back to 0 and its original value is lost.
Vector3 InverseScale(Vector3 s) {
    return {SafeInverse(s.x), SafeInverse(s.y), SafeInverse(s.z)};
}

}  // namespace

Transform::Transform() = default;

Transform* Transform::Parent() const {
    GameObject* parent = GetGameObject()._parent;
    return parent ? parent->_transform : nullptr;
}

// Scales, rotates, then moves, and repeats this in each ancestor. Unrotated, with scale 2 and
// position (1, 0, 0), the point (3, 0, 0) becomes (7, 0, 0) in the parent's space.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = _localPosition + _localRotation * Vector3::Scale(_localScale, local);
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(p) : p;
}

// Undoes TransformPoint in the opposite order: ancestors first from the root down, then position,
// rotation and scale. In the same example (7, 0, 0) goes back to (3, 0, 0).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* parent = Parent();
    Vector3 p = parent ? parent->InverseTransformPoint(world) : world;
    return Vector3::Scale(InverseScale(_localScale),
                          _localRotation.Inverse() * (p - _localPosition));
}

void Transform::PoseChanged() {
    if (_stale)
        return;
    _stale = true;
    // Rises only on the change from fresh to stale, so several moves with no world read between
    // them count once.
    ++_poseVersion;
    for (const auto& child : GetGameObject()._children)
        child->_transform->PoseChanged();
}

void Transform::Refresh() const {
    if (!_stale)
        return;
    const Transform* parent = Parent();
    if (parent) {
        // A fresh object must have fresh ancestors. Otherwise PoseChanged would stop at a stale
        // ancestor and leave this object with outdated world values.
        parent->Refresh();
        // The position goes through each ancestor's local pose in turn, as
        // TransformPoint does, so that it is the same to the last bit.
        _worldPosition = parent->TransformPoint(_localPosition);
        // Normalized at each level so rounding errors do not build up down a deep hierarchy.
        _worldRotation = (parent->_worldRotation * _localRotation).Normalized();
        _lossyScale = Vector3::Scale(parent->_lossyScale, _localScale);
    } else {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _lossyScale = _localScale;
    }
    _stale = false;
}

Vector3 Transform::Position() const {
    Refresh();
    return _worldPosition;
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = Parent();
    _localPosition = parent ? parent->InverseTransformPoint(p) : p;
    PoseChanged();
}

Quaternion Transform::Rotation() const {
    Refresh();
    return _worldRotation;
}

void Transform::SetRotation(Quaternion q) {
    const Transform* parent = Parent();
    // The world rotation is parent times local, so the parent's inverse goes on the left.
    _localRotation = (parent ? parent->Rotation().Inverse() * q : q).Normalized();
    PoseChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const {
    Refresh();
    return _lossyScale;
}

void Transform::SetForward(Vector3 direction) {
    // A direction shorter than about 1e-6 has no usable heading, so the rotation is left as it is.
    if (direction.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::Up()));
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    const Transform* parent = Parent();
    return parent ? parent->LocalToWorldMatrix() * local : local;
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    // The delta is rotated but not scaled: along its own axes, an object with scale 5 still moves
    // one world unit for a delta of length 1.
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (worldSpace)
        SetRotation(r * Rotation());
    else
        SetLocalRotation(_localRotation * r);
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 direction = target - Position();
    if (direction.SqrMagnitude() < 1e-12f)
        return;
    SetRotation(Quaternion::LookRotation(direction, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    if (newParent == self._parent)
        return;
    // Starts at the new parent itself, so this catches both self-parenting and a descendant as
    // parent. A cycle would make objects own each other and the walks up through Parent endless.
    // The check comes before any change, so a refusal leaves the hierarchy as it was.
    for (GameObject* o = newParent; o; o = o->_parent)
        if (o == &self)
            throw Tarn::Shared::ArgumentException(
                "'" + self.Name() + "' cannot become a child of itself or of its own descendant.",
                "parent");

    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    // Move the owning pointer to the new owner's list.
    auto& from = OwnerList(self._parent, *self._scene);
    auto it =
        std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &self; });
    // Taken out before the erase, which would otherwise destroy the object and its whole subtree.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    // An object without a parent becomes a root of the scene it is already in.
    Scene& scene = newParent ? *newParent->_scene : *self._scene;
    self._parent = newParent;
    OwnerList(newParent, scene).push_back(std::move(owned));
    if (&scene != self._scene)
        self.SetSceneOfTree(scene);

    if (worldPositionStays) {
        if (parent) {
            _localPosition = parent->InverseTransformPoint(worldPosition);
            _localRotation = (parent->Rotation().Inverse() * worldRotation).Normalized();
            // Divides axis by axis: world scale 4 under a parent of scale 2 gives local scale 2. A
            // zero parent axis gives a local scale of 0.
            _localScale = Vector3::Scale(worldScale, InverseScale(parent->LossyScale()));
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    // The new parent's pose now applies, whichever local pose was kept.
    _stale = false;
    // PoseChanged returns early on a stale object; with the flag cleared, it raises the version
    // and reaches the children.
    PoseChanged();

    // Comes last, once the links, the scene and the pose are all settled.
    self.RefreshActiveInHierarchy();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (Transform* p = t->Parent())
        t = p;
    return *t;
}

std::size_t Transform::ChildCount() const {
    return GetGameObject()._children.size();
}

Transform& Transform::GetChild(std::size_t index) const {
    const auto& children = GetGameObject()._children;
    if (index >= children.size())
        throw Tarn::Shared::ArgumentOutOfRangeException("index", std::to_string(index),
                                                        "'" + GetGameObject().Name() + "' has " +
                                                            std::to_string(children.size()) +
                                                            " children.");
    return children[index]->GetTransform();
}

std::vector<Ref<Transform>> Transform::Children() const {
    std::vector<Ref<Transform>> out;
    for (const auto& child : GetGameObject()._children)
        out.emplace_back(child->_transform);
    return out;
}

// Takes one name per turn: "a/b" looks for "a" here, then for "b" below it.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* at = this;
    while (!nameOrPath.empty()) {
        std::size_t slash = nameOrPath.find('/');
        std::string_view name = nameOrPath.substr(0, slash);
        nameOrPath =
            slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        const Transform* next = nullptr;
        for (const auto& child : at->GetGameObject()._children)
            if (child->Name() == name) {
                next = child->_transform;
                // The first match is final. If two children are named "a" and only the second has
                // a "b", "a/b" finds nothing.
                break;
            }
        if (!next)
            return nullptr;
        at = next;
    }
    // An empty path yields nullptr, not this transform.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor)
            return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    GameObject& self = GetGameObject();
    const auto& list = OwnerList(self._parent, *self._scene);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &self)
            return i;
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    GameObject& self = GetGameObject();
    auto& list = OwnerList(self._parent, *self._scene);
    std::size_t from = GetSiblingIndex();
    // Too large an index means the last place. The list holds at least this object, so the
    // subtraction cannot wrap.
    index = std::min(index, list.size() - 1);
    if (from == index)
        return;
    std::unique_ptr<GameObject> owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    // The index is the final place, counted after the removal: moving A to 2 in A, B, C, D gives
    // B, C, A, D.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Transform::SetAsLastSibling() {
    GameObject& self = GetGameObject();
    SetSiblingIndex(OwnerList(self._parent, *self._scene).size() - 1);
}

std::vector<std::unique_ptr<GameObject>>& Transform::OwnerList(GameObject* parent, Scene& scene) {
    return parent ? parent->_children : scene._roots;
}

}  // namespace Engine
