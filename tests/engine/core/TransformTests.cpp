#include <gtest/gtest.h>

#include "foundation/errors/Exceptions.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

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
    ExpectNear(child.Position(), {8, 0, 0});
    ExpectNear(child.LossyScale(), {2, 2, 2});
    child.SetPosition({10, 4, 0});
    ExpectNear(child.LocalPosition(), {0, 2, 0});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(parent.LocalToWorldMatrix().MultiplyPoint({0, 0, -1}), {8, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    struct Case {
        bool WorldPositionStays;
        Vector3 ExpectedWorld;
    };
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
    EXPECT_THROW(root.GetChild(2), Tarn::Shared::ArgumentOutOfRangeException);
    EXPECT_EQ(root.Find("A/Deep"), &deep);
    EXPECT_EQ(root.Find("B/Deep"), nullptr);
    EXPECT_TRUE(deep.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(deep));
    EXPECT_EQ(&deep.Root(), &root);
    b.SetAsFirstSibling();
    EXPECT_EQ(&root.GetChild(0), &b);
    EXPECT_EQ(a.GetSiblingIndex(), 1u);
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
