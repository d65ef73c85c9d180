#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Scene;

// Position, rotation and scale of a GameObject, relative to its parent, and
// the parent/child links. Every GameObject has exactly one, added first; it
// cannot be removed or destroyed on its own. Forward is -Z, up +Y, right +X.
//
// The hierarchy is owned by the objects: a parent owns its children. Pointers
// returned here are for immediate use; keep a Ref<Transform> across frames.
//
// The world position, rotation and scale are kept once worked out, until the
// local pose of this object or of an ancestor changes; reading them again is
// then free and gives exactly the same values as working them out anew.
class Transform final : public Component {
public:
    Transform();

    // Local pose (relative to the parent).
    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) {
        _localPosition = p;
        PoseChanged();
    }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) {
        _localRotation = q.Normalized();
        PoseChanged();
    }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) {
        _localScale = s;
        PoseChanged();
    }
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // World pose.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // Product of the scales up the hierarchy (exact without rotated, non-uniform parents).
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Turns the object so its forward points along `direction`.
    void SetForward(Vector3 direction);

    Matrix4x4 LocalToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    // Moves by `delta`, in world space or along the object's own axes.
    void Translate(Vector3 delta, bool worldSpace = false);
    // Rotates by Euler degrees, about the object's own axes or the world's.
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    // Turns the object so its forward points at `target`, with `up` as near up as possible.
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());
    void LookAt(const Transform& target, Vector3 up = Vector3::Up()) {
        LookAt(target.Position(), up);
    }

    // Hierarchy.
    Transform* Parent() const;
    // Re-parents (nullptr: to the scene root). With worldPositionStays the
    // world pose is kept; else the local pose is kept. The object moves to
    // the parent's scene. Making an object its own ancestor is refused
    // (ArgumentException).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    std::size_t ChildCount() const;
    // Child by index (ArgumentOutOfRangeException when out of range).
    Transform& GetChild(std::size_t index) const;
    // A snapshot of the children, safe to walk while changing the hierarchy.
    std::vector<Ref<Transform>> Children() const;
    // First direct child with this name, or a path "a/b/c" of names.
    Transform* Find(std::string_view nameOrPath) const;
    bool IsChildOf(const Transform& ancestor) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Goes up each time the world pose or scale of this object may have
    // changed (its own local pose, an ancestor's, or a new parent). Equal
    // numbers read at two moments mean the world pose read at the first
    // moment still holds.
    std::uint32_t PoseVersion() const { return _poseVersion; }

private:
    // The list that owns an object: its parent's children or its scene's roots.
    static std::vector<std::unique_ptr<GameObject>>& OwnerList(GameObject* parent, Scene& scene);

    Vector3 _localPosition = Vector3::Zero();
    Quaternion _localRotation = Quaternion::Identity();
    Vector3 _localScale = Vector3::One();

    // Marks the world values of this object and its descendants stale. A
    // stale object's descendants are all stale, so the walk stops at one.
    void PoseChanged();
    // Works the world values out again when they are stale, parent first.
    void Refresh() const;

    mutable bool _stale = true;
    mutable Vector3 _worldPosition;
    mutable Quaternion _worldRotation;
    mutable Vector3 _lossyScale;
    std::uint32_t _poseVersion = 0;
};

}  // namespace Engine
