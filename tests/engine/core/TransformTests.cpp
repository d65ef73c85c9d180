/*
 * Checks that transforms in a parent chain turn local poses into world poses and back, keep
 * sibling order and ancestry straight, and pass an inactive parent's state down. The fixture sets
 * up a world first, because the bodies create objects through static calls that name no world.
 * Several tests hang their objects under one parent pose whose numbers can be worked out by hand.
 * The last two tests deal with the kept world pose: they read poses, change one object in the
 * chain, then compare with a pose recomputed from local values or with version numbers taken
 * before the change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/errors/Exceptions.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

// Compares each component within an absolute eps. Rotations go through sines and cosines, so a
// quarter turn gives values very near 0 or 1 rather than exactly those.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    TestSupport::TestWorld World{[](Scene&) {}};
    // A parent at (10, 0, 0), turned 90 degrees about Y, scaled 2.
    Transform& MakeParent() {
        Transform& p = GameObject::Create("Parent").GetTransform();
        p.SetPosition({10, 0, 0});
        p.SetRotation(Quaternion::Euler(0, 90, 0));
        p.SetLocalScale({2, 2, 2});
        return p;
    }
};

}  // namespace

TEST_F(TransformTest, ChildPoseFollowsTheParent) {
    Transform& parent = MakeParent();
    Transform& child = GameObject::Create("Child", &parent).GetTransform();
    child.SetLocalPosition({0, 0, -1});  // one unit ahead of the parent, in its space
    // Turned +90 about Y, the parent's forward (-Z) points along -X; scale 2.
    ExpectNear(parent.Forward(), {-1, 0, 0});
    // The local point (0, 0, -1) is scaled to (0, 0, -2), turned to (-2, 0, 0), then moved by the
    // parent's 10 along X, giving 8.
    ExpectNear(child.Position(), {8, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    child.SetPosition({10, 4, 0});
    // The way back undoes those steps in reverse: the offset from the parent is (0, 4, 0), the
    // turn about Y leaves it alone, and dividing by the scale 2 gives (0, 2, 0).
    ExpectNear(child.LocalPosition(), {0, 2, 0});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(parent.LocalToWorldMatrix().MultiplyPoint({0, 0, -1}), {8, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    struct Case {
        bool WorldPositionStays;
        Vector3 ExpectedWorld;
    };
    // Keeping the local pose reads (1, 2, 3) in the parent's space: scaled to (2, 4, 6), turned to
    // (6, 4, -2), moved to (16, 4, -2). Keeping the world pose leaves (1, 2, 3) where it was.
    for (Case c : {Case{true, {1, 2, 3}}, Case{false, {10 + 2 * 3, 4, -2 * 1}}}) {
        Transform& parent = MakeParent();
        Transform& t = GameObject::Create("Loose").GetTransform();
        t.SetPosition({1, 2, 3});
        t.SetParent(&parent, c.WorldPositionStays);
        EXPECT_EQ(t.Parent(), &parent);
        ExpectNear(t.Position(), c.ExpectedWorld);
        t.SetParent(nullptr, true);
        EXPECT_EQ(t.Parent(), nullptr);
        ExpectNear(t.Position(), c.ExpectedWorld);
    }
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    Transform& t = GameObject::Create("Eye").GetTransform();
    t.SetPosition({0, 0, 0});
    t.LookAt(Vector3{5, 0, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Up(), {0, 1, 0});
    t.LookAt(Vector3{0, 0, 0});  // looking at itself changes nothing
    ExpectNear(t.Forward(), {1, 0, 0});
}

TEST_F(TransformTest, HierarchyQueries) {
    Transform& root = GameObject::Create("Root").GetTransform();
    Transform& a = GameObject::Create("A", &root).GetTransform();
    Transform& b = GameObject::Create("B", &root).GetTransform();
    Transform& deep = GameObject::Create("Deep", &a).GetTransform();
    EXPECT_EQ(root.ChildCount(), 2u);
    EXPECT_EQ(&root.GetChild(1), &b);
    // Valid indices run from 0 to ChildCount() - 1, so 2 is the first one out of range.
    EXPECT_THROW(root.GetChild(2), Tarn::Shared::ArgumentOutOfRangeException);
    // The path is followed name by name, starting at root's children. Deep hangs under A alone, so
    // B/Deep yields null rather than an exception.
    EXPECT_EQ(root.Find("A/Deep"), &deep);
    EXPECT_EQ(root.Find("B/Deep"), nullptr);
    EXPECT_TRUE(deep.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(deep));
    EXPECT_EQ(&deep.Root(), &root);
    b.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1u);
    // Either call would close the parent chain into a loop, and a walk up through Parent() would
    // then never reach null. The refused calls must also leave root without a parent.
    EXPECT_THROW(root.SetParent(&deep), Tarn::Shared::ArgumentException);
    EXPECT_THROW(root.SetParent(&root), Tarn::Shared::ArgumentException);
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject& off = GameObject::Create("Off");
    off.SetActive(false);
    GameObject& o = GameObject::Create("O");
    EXPECT_TRUE(o.ActiveInHierarchy());
    o.GetTransform().SetParent(&off.GetTransform());
    // The object's own flag stays on; only the combined state, which takes in the ancestors, goes
    // off. That is why detaching it brings it back without a SetActive call.
    EXPECT_FALSE(o.ActiveInHierarchy());
    EXPECT_TRUE(o.ActiveSelf());
    o.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o.ActiveInHierarchy());
}

TEST_F(TransformTest, LayersAreZeroToThirtyOne) {
    GameObject& o = GameObject::Create("O");
    o.SetLayer(31);
    EXPECT_EQ(o.Layer(), 31);
    EXPECT_THROW(o.SetLayer(32), Tarn::Shared::ArgumentOutOfRangeException);
    EXPECT_THROW(o.SetLayer(-1), Tarn::Shared::ArgumentOutOfRangeException);
}

namespace {

// The world pose worked out from the local poses up the chain, the way a
// Transform defines it, without anything it may have kept.
struct FromLocals {
    Vector3 Position;
    Quaternion Rotation;
    Vector3 Scale;
};
// Collects the ancestors from nearest parent to root, then folds the position upwards and the
// rotation and scale downwards. Float products depend on grouping, so the order of multiplying and
// normalising matters to the exact comparison; regrouping could change the last bits.
FromLocals WorkOut(const Transform& t) {
    FromLocals w{t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    std::vector<const Transform*> chain;
    for (const Transform* a = t.Parent(); a; a = a->Parent())
        chain.push_back(a);
    // Nearest parent first: at each level the point is scaled, then rotated, then moved, which
    // brings it into the space of the next ancestor up.
    for (const Transform* a : chain)
        w.Position = a->LocalPosition() + a->LocalRotation() * Vector3::Scale(a->LocalScale(), w.Position);
    // Root first: each level's rotation is its parent's times its own.
    Quaternion r = t.LocalRotation();
    Vector3 s = t.LocalScale();
    // Without ancestors the local pose is the world pose, and back() on an empty vector would be
    // undefined.
    if (!chain.empty()) {
        Quaternion acc = chain.back()->LocalRotation();
        Vector3 scale = chain.back()->LocalScale();
        // Starts one past the root, whose rotation and scale are already in acc and scale.
        for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
            acc = (acc * (*it)->LocalRotation()).Normalized();
            scale = Vector3::Scale(scale, (*it)->LocalScale());
        }
        r = (acc * t.LocalRotation()).Normalized();
        s = Vector3::Scale(scale, t.LocalScale());
    }
    w.Rotation = r;
    w.Scale = s;
    return w;
}

// Compares without tolerance. The rotation is matched component by component, so q and -q count as
// different although they turn things alike.
void ExpectExactly(const Transform& t, const char* after) {
    const FromLocals w = WorkOut(t);
    EXPECT_EQ(t.Position(), w.Position) << after;
    const Quaternion q = t.Rotation();
    EXPECT_TRUE(q.x == w.Rotation.x && q.y == w.Rotation.y && q.z == w.Rotation.z &&
                q.w == w.Rotation.w)
        << after;
    EXPECT_EQ(t.LossyScale(), w.Scale) << after;
}

}  // namespace

// The world pose is kept between reads; every change up the chain must
// drop it, and what is read must equal, to the bit, the pose worked out
// from the local poses.
TEST_F(TransformTest, KeptWorldPoseFollowsEveryChangeUpTheChain) {
    Transform& grand = MakeParent();
    Transform& parent = GameObject::Create("Parent", &grand).GetTransform();
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    Transform& child = GameObject::Create("Child", &parent).GetTransform();
    child.SetLocalPosition({0.5f, -1, 2});
    child.SetLocalScale({1, 3, 1});
    Transform& other = GameObject::Create("Other").GetTransform();
    other.SetPosition({-4, 1, 7});
    other.SetRotation(Quaternion::Euler(0, -70, 5));

    struct Change {
        const char* Name;
        std::function<void()> Apply;
    };
    // The changes build on one another in this order. For example, "other moved" reaches parent
    // and child only because the entry before it hung parent under other.
    const std::vector<Change> changes = {
        {"grand moved", [&] { grand.SetPosition({3, 1, -2}); }},
        {"grand turned", [&] { grand.SetRotation(Quaternion::Euler(5, 45, 0)); }},
        {"grand scaled", [&] { grand.SetLocalScale({1, 0.5f, 2}); }},
        {"parent local pose", [&] { parent.SetLocalPosition({-2, 0, 1}); }},
        {"parent turned locally", [&] { parent.SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"parent translated", [&] { parent.Translate({1, 0, 1}); }},
        {"parent rotated in world space", [&] { parent.Rotate({0, 30, 0}, true); }},
        {"parent looks at a point", [&] { parent.LookAt(Vector3{20, 3, 4}); }},
        {"child moved in world space", [&] { child.SetPosition({7, 7, 7}); }},
        {"child given a world rotation", [&] { child.SetRotation(Quaternion::Euler(0, 0, 60)); }},
        {"parent moved under another, world pose kept", [&] { parent.SetParent(&other, true); }},
        {"other moved", [&] { other.SetPosition({0, 10, 0}); }},
        {"parent moved back, local pose kept", [&] { parent.SetParent(&grand, false); }},
        {"parent made a root", [&] { parent.SetParent(nullptr); }},
        {"parent under other again", [&] { parent.SetParent(&other, false); }},
        {"other turned", [&] { other.SetRotation(Quaternion::Euler(80, 0, 0)); }},
    };
    for (const Change& c : changes) {
        // Read first, so that a kept value would be there to go stale.
        (void)child.Position();
        (void)parent.Rotation();
        c.Apply();
        // The child is checked first, so this check has not yet read the parent's world pose and
        // refreshed it on the child's behalf.
        ExpectExactly(child, c.Name);
        ExpectExactly(parent, c.Name);
    }
}

TEST_F(TransformTest, PoseVersionMovesForTheObjectAndWhatHangsBelowOnly) {
    Transform& root = MakeParent();
    Transform& a = GameObject::Create("A", &root).GetTransform();
    Transform& b = GameObject::Create("B", &root).GetTransform();
    Transform& deep = GameObject::Create("Deep", &a).GetTransform();
    auto readAll = [&] {
        for (Transform* t : {&root, &a, &b, &deep})
            (void)t->Position();
    };
    struct Version {
        std::uint32_t Root, A, B, Deep;
    };
    auto now = [&] {
        return Version{root.PoseVersion(), a.PoseVersion(), b.PoseVersion(), deep.PoseVersion()};
    };
    struct Case {
        const char* Name;
        std::function<void()> Apply;
        bool Root, A, B, Deep;  // whose version moves
    };
    // A change moves the version of the object and of its descendants: turning a moves a and deep,
    // but neither root nor b. All cases run on one hierarchy, so b stays under a once its case is
    // done.
    const std::vector<Case> cases = {
        {"reading", [&] { readAll(); }, false, false, false, false},
        {"root moved", [&] { root.SetPosition({1, 1, 1}); }, true, true, true, true},
        {"a turned", [&] { a.SetLocalRotation(Quaternion::Euler(0, 10, 0)); }, false, true, false, true},
        {"deep scaled", [&] { deep.SetLocalScale({2, 2, 2}); }, false, false, false, true},
        {"b under a", [&] { b.SetParent(&a); }, false, false, true, false},
        {"a's sibling order", [&] { a.SetAsLastSibling(); }, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Every pose is read before the snapshot, so that there is a kept pose for the change to
        // drop.
        readAll();
        const Version before = now();
        c.Apply();
        const Version after = now();
        EXPECT_EQ(after.Root != before.Root, c.Root) << c.Name;
        EXPECT_EQ(after.A != before.A, c.A) << c.Name;
        EXPECT_EQ(after.B != before.B, c.B) << c.Name;
        EXPECT_EQ(after.Deep != before.Deep, c.Deep) << c.Name;
    }
    // Two changes between reads move a version at least once, never back.
    readAll();
    const std::uint32_t seen = deep.PoseVersion();
    deep.SetLocalPosition({0, 1, 0});
    deep.SetLocalPosition({0, 0, 0});
    EXPECT_NE(deep.PoseVersion(), seen);
}
