/*
 * Builds small object hierarchies in a fresh scene and checks how the transform and scene object
 * helpers change poses, parents, layers and children. Expected poses are worked out by hand,
 * mostly in world space, because the helpers have to cancel or keep the effect of a parent. Two
 * tests also step the scene: constraints move their objects and destroyed children disappear
 * during a step, so the state before it differs from the state after it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/ParentConstraint.h"
#include "platform/core/Scene.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "utils/SceneObjectExt.h"
#include "utils/TransformExt.h"

namespace Quillon::Utils {
namespace {

// Compares component by component with an absolute tolerance, so the default of 1e-4 suits
// coordinates of the size used here, not very large ones.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformExtTest : ::testing::Test {
    Engine::Scene scene;
    // The scene owns the created object, so the returned reference is good as long as the
    // fixture's scene keeps that object. Without a parent the transform is a root, whose local and
    // world pose agree.
    Engine::Transform& Make(const char* name, Engine::Transform* parent = nullptr) {
        return scene.CreateGameObject(name, parent).transform();
    }
};

TEST_F(TransformExtTest, ResetTransformClearsTheLocalPose) {
    auto& t = Make("t");
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Engine::Math::Euler(0, 45, 0));
    t.SetLocalScale({2, 2, 2});
    TransformExt::ResetTransform(t);
    ExpectNear(t.LocalPosition(), glm::vec3(0));
    EXPECT_FLOAT_EQ(Engine::Math::Angle(t.LocalRotation(), glm::quat(1, 0, 0, 0)), 0.0f);
    ExpectNear(t.LocalScale(), glm::vec3(1));
}

TEST_F(TransformExtTest, CopyTransfromMatchesTheWorldPoseAndScaleUnderAParent) {
    auto& parent = Make("parent");
    parent.SetPosition({5, 0, 0});
    parent.SetLocalRotation(Engine::Math::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    auto& t = Make("t", &parent);
    auto& other = Make("other");
    other.SetPosition({1, 2, 3});
    other.SetRotation(Engine::Math::Euler(10, 20, 30));
    other.SetLocalScale({4, 2, 6});

    // World position and rotation are matched directly, while the scale has to be set locally.
    // Dividing the source scale (4, 2, 6) by the parent's uniform 2 gives the (2, 1, 3) expected
    // below.
    TransformExt::CopyTransfrom(t, other);
    ExpectNear(t.Position(), other.Position());
    EXPECT_LT(Engine::Math::Angle(t.Rotation(), other.Rotation()), 0.01f);
    ExpectNear(t.LocalScale(), {2, 1, 3});  // never mirrored by the parent's turn

    // With no parent there is nothing to divide by, so the source scale arrives unchanged.
    auto& root = Make("root");
    TransformExt::CopyTransfrom(root, other);
    ExpectNear(root.LocalScale(), {4, 2, 6});
}

TEST_F(TransformExtTest, CopyTransfromRecursivePairsChildrenByPosition) {
    auto& a = Make("a");
    auto& a0 = Make("a0", &a);
    auto& b = Make("b");
    auto& b0 = Make("b0", &b);
    Make("b1", &b);  // no partner: left alone
    b.SetPosition({0, 0, 10});
    b0.SetLocalPosition({1, 0, 0});
    // At this point b0 stands at (1, 0, 10) in the world. a0 takes that pose while a is at the
    // origin, which makes it its local offset too; moving a to (0, 0, 10) then carries a0 on to z
    // = 20.
    TransformExt::CopyTransfromRecursive(a, b);
    ExpectNear(a.Position(), {0, 0, 10});
    // The child was copied while its parent was still at the origin, then the parent moved.
    ExpectNear(a0.Position(), {1, 0, 20});
    // b has two children and a has one; the surplus child of b must not cause a new one to be made
    // under a.
    EXPECT_EQ(a.ChildCount(), 1);
}

TEST_F(TransformExtTest, FlatternPutsEveryDescendantUnderTheContainer) {
    auto& container = Make("container");
    auto& root = Make("root");
    auto& node = Make("node", &root);
    node.SetPosition({1, 0, 0});
    auto& c0 = Make("c0", &node);
    // Several siblings matter here: reparenting takes children away from the node, so a walk by
    // rising index over the shrinking list would skip some of them.
    auto& c1 = Make("c1", &node);
    auto& c2 = Make("c2", &node);
    auto& grandchild = Make("g", &c1);
    c1.SetLocalPosition({0, 2, 0});

    TransformExt::Flattern(node, false, &container);
    for (Engine::Transform* t : {&node, &c0, &c1, &c2, &grandchild}) EXPECT_EQ(t->Parent(), &container) << t->name();
    EXPECT_EQ(container.ChildCount(), 5);
    // Reparenting keeps the world pose: the node's (1, 0, 0) plus the child's local (0, 2, 0).
    ExpectNear(c1.Position(), {1, 2, 0});
    EXPECT_EQ(node.gameObject().GetComponent<Engine::ParentConstraint>(), nullptr);
}

TEST_F(TransformExtTest, FlatternWithConstraintsKeepsNodesFollowingTheirFormerParents) {
    auto& container = Make("container");
    auto& root = Make("root");
    auto& node = Make("node", &root);
    node.SetLocalPosition({1, 0, 0});
    auto& child = Make("child", &node);
    child.SetLocalPosition({0, 0, 2});

    TransformExt::Flattern(node, true, &container);
    auto* constraint = node.gameObject().GetComponent<Engine::ParentConstraint>();
    ASSERT_NE(constraint, nullptr);
    // The former parent becomes the constraint source at full weight, which stands in for the lost
    // parent link.
    EXPECT_EQ(constraint->GetSource(0).sourceTransform.Get(), &root);
    EXPECT_FLOAT_EQ(constraint->GetSource(0).weight, 1.0f);

    root.SetPosition({10, 0, 0});
    root.SetRotation(Engine::Math::Euler(0, 90, 0));
    // The constraint is applied during the step, so moving the root alone would not yet move the
    // node.
    scene.Step(1.0 / 60);
    ExpectNear(node.Position(), {10, 0, -1});  // (1, 0, 0) turned 90° about up
    scene.Step(1.0 / 60);  // the child follows the node, whichever ran first the frame before
    ExpectNear(child.Position(), node.Position() + node.Rotation() * glm::vec3(0, 0, 2));
}

TEST_F(TransformExtTest, DestroyChildrenTakesEffectAtTheEndOfTheFrame) {
    auto& parent = Make("parent");
    Make("a", &parent);
    Make("b", &parent);
    TransformExt::DestroyChildren(parent);
    // Destruction is deferred: both children are still listed until the step has run.
    EXPECT_EQ(TransformExt::GetChildren(parent).size(), 2u);
    scene.Step(1.0 / 60);
    EXPECT_TRUE(TransformExt::GetChildren(parent).empty());
}

TEST_F(TransformExtTest, SetLayerReachesDescendantsOnlyWhenAsked) {
    auto& parent = Make("parent");
    auto& child = Make("child", &parent);
    auto& grandchild = Make("grandchild", &child);
    // Without the recursive flag the child stays on layer 0; the second call uses another number,
    // so a layer left over from this one would show.
    SceneObjectExt::SetLayer(parent.gameObject(), 5, false);
    EXPECT_EQ(parent.gameObject().Layer(), 5);
    EXPECT_EQ(child.gameObject().Layer(), 0);
    SceneObjectExt::SetLayer(parent.gameObject(), 7, true);
    EXPECT_EQ(child.gameObject().Layer(), 7);
    EXPECT_EQ(grandchild.gameObject().Layer(), 7);
}

TEST_F(TransformExtTest, FirstTriggerSkipsSolidCollidersAndIsNullWithoutATrigger) {
    auto& object = Make("object").gameObject();
    EXPECT_EQ(SceneObjectExt::FirstTrigger(object), nullptr);
    object.AddComponent<Engine::BoxCollider>();  // solid
    EXPECT_EQ(SceneObjectExt::FirstTrigger(object), nullptr);
    auto& first = object.AddComponent<Engine::SphereCollider>();
    first.SetIsTrigger(true);
    // A second trigger, added later, shows that the first one in order of adding is returned.
    object.AddComponent<Engine::BoxCollider>().SetIsTrigger(true);
    EXPECT_EQ(SceneObjectExt::FirstTrigger(object), &first);
}

}  // namespace
}  // namespace Quillon::Utils
