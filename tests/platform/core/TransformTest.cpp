/*
 * Checks the rotation conventions of Transform, its conversions between local and world space, and
 * how a world pose follows parents. Angles are in degrees, forward is +Z, right is +X, and a
 * positive yaw turns forward towards right. The tests set a pose through one set of methods and
 * read it back through another, within a tolerance because the results are floats.
 */
#include <gtest/gtest.h>

#include "SceneTestContext.h"

namespace hg {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Transform, PureYawsReadBackInZeroTo360) {
    struct Case { float yaw; float expected; };
    // Yaw 200 is the same rotation as the angles (180, 20, 180), so the checks that x and z are 0
    // pin down which form is read back. 0 and 720 have to give 0: an answer just under 360 would
    // fail.
    const Case cases[] = {{10, 10}, {60, 60}, {200, 200}, {350, 350}, {-180, 180}, {0, 0}, {-90, 270}, {720, 0}};
    SceneTestContext s;
    Transform& t = s.Object().GetTransform();
    for (const Case& c : cases) {
        t.SetEulerAngles(Vec3(0, c.yaw, 0));
        Vec3 e = t.EulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3) << "yaw " << c.yaw;
        EXPECT_NEAR(e.y, c.expected, 1e-3) << "yaw " << c.yaw;
        EXPECT_NEAR(e.z, 0, 1e-3) << "yaw " << c.yaw;
    }
}

TEST(Transform, EulerAnglesRoundTripInZXYOrder) {
    SceneTestContext s;
    Transform& t = s.Object().GetTransform();
    t.SetEulerAngles(Vec3(30, 120, 45));
    ExpectNear(t.EulerAngles(), Vec3(30, 120, 45), 1e-3f);
    // Z is applied first, then X, then Y: the same as composing the three turns.
    Quat composed = Math::AngleAxis(120, {0, 1, 0}) * Math::AngleAxis(30, {1, 0, 0}) * Math::AngleAxis(45, {0, 0, 1});
    ExpectNear(t.Rotation() * Vec3(1, 2, 3), composed * Vec3(1, 2, 3));
}

TEST(Transform, PositiveYawTurnsRightAndNegativePitchTiltsForwardUp) {
    SceneTestContext s;
    Transform& t = s.Object().GetTransform();
    t.SetEulerAngles(Vec3(0, 90, 0));
    ExpectNear(t.Forward(), Vec3(1, 0, 0));
    t.SetEulerAngles(Vec3(-45, 0, 0));
    // A pitch of -45 splits the unit forward vector equally between up and ahead, each the square
    // root of 0.5, and leaves the right axis alone.
    ExpectNear(t.Forward(), Vec3(0, std::sqrt(0.5f), std::sqrt(0.5f)));
    ExpectNear(t.Right(), Vec3(1, 0, 0));
}

TEST(Transform, LookAtAtEqualHeightTurnsOnlyAboutTheVertical) {
    SceneTestContext s;
    Transform& t = s.Object().GetTransform();
    t.SetPosition(Vec3(1, 2, 1));
    t.LookAt(Vec3(5, 2, -3));
    Vec3 e = t.EulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    // The target lies at (4, 0, -4) from the object. Yaw is measured from +Z towards +X, so it is
    // 90 + 45 = 135.
    EXPECT_NEAR(e.y, 135, 1e-3);
    ExpectNear(t.Forward(), Math::Normalized(Vec3(4, 0, -4)));
}

TEST(Transform, ChildKeepsItsWorldPoseWhenReparentedWithKeep) {
    SceneTestContext s;
    SceneObject& parent = s.Object("Parent");
    parent.GetTransform().SetPosition(Vec3(10, 0, 0));
    parent.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    parent.GetTransform().SetLocalScale(Vec3(2));
    SceneObject& child = s.Object("Child");
    child.GetTransform().SetPosition(Vec3(1, 2, 3));
    child.GetTransform().SetEulerAngles(Vec3(0, 30, 0));

    // With true the world pose stays and the local one is worked out anew: under a parent of scale
    // 2, a world scale of 1 needs a local scale of 0.5.
    child.SetParent(&parent, true);
    ExpectNear(child.GetTransform().Position(), Vec3(1, 2, 3));
    EXPECT_NEAR(child.GetTransform().EulerAngles().y, 30, 1e-3);
    ExpectNear(child.GetTransform().LossyScale(), Vec3(1));

    // Without a parent, local and world pose are the same, so the child's local position is (1, 2,
    // 3) again for the next step.
    child.SetParent(nullptr, true);
    ExpectNear(child.GetTransform().Position(), Vec3(1, 2, 3));

    // With false the local values stay as they are, so the object moves in the world to wherever
    // the parent's frame puts them.
    child.SetParent(&parent, false);
    ExpectNear(child.GetTransform().LocalPosition(), Vec3(1, 2, 3));
    ExpectNear(child.GetTransform().Position(), parent.GetTransform().TransformPoint(Vec3(1, 2, 3)));
}

// The world pose is cached: every move of the object, of an ancestor, or of its
// parent shows in the next read, however many moves came between two reads.
TEST(Transform, AGrandchildsWorldPoseFollowsEveryMoveAboveIt) {
    SceneTestContext s;
    SceneObject& root = s.Object("Root");
    SceneObject& middle = s.Object("Middle", &root);
    SceneObject& leaf = s.Object("Leaf", &middle);
    middle.GetTransform().SetLocalPosition(Vec3(0, 0, 2));
    leaf.GetTransform().SetLocalPosition(Vec3(1, 0, 0));
    Transform& t = leaf.GetTransform();
    ExpectNear(t.Position(), Vec3(1, 0, 2));
    const uint32_t before = t.WorldVersion();
    EXPECT_EQ(t.WorldVersion(), before) << "nothing moved";

    root.GetTransform().SetPosition(Vec3(5, 0, 0));
    root.GetTransform().SetEulerAngles(Vec3(0, 90, 0));  // no read between the two moves
    // Asked before any read of the position: the version alone has to show that an ancestor moved.
    EXPECT_NE(t.WorldVersion(), before);
    // The leaf is at (1, 0, 2) in the root's frame. A yaw of 90 turns that into (2, 0, -1), and
    // the root's position adds 5 to x: (7, 0, -1).
    ExpectNear(t.Position(), Vec3(7, 0, -1));
    middle.GetTransform().SetLocalPosition(Vec3(0, 0, 3));
    ExpectNear(t.Position(), Vec3(8, 0, -1));
    ExpectNear(t.InverseTransformPoint(Vec3(8, 0, -1)), Vec3(0));

    SceneObject& other = s.Object("Other");
    other.GetTransform().SetPosition(Vec3(0, 10, 0));
    const uint32_t parented = t.WorldVersion();
    leaf.SetParent(&other, false);
    EXPECT_NE(t.WorldVersion(), parented);
    // The local position (1, 0, 0) is kept and now counts from the new parent at (0, 10, 0).
    ExpectNear(t.Position(), Vec3(1, 10, 0));
}

TEST(Transform, PointsAndDirectionsConvertBetweenFrames) {
    SceneTestContext s;
    Transform& t = s.Object().GetTransform();
    t.SetPosition(Vec3(0, 0, 5));
    t.SetEulerAngles(Vec3(0, 90, 0));
    ExpectNear(t.TransformPoint(Vec3(0, 0, 1)), Vec3(1, 0, 5));
    ExpectNear(t.InverseTransformPoint(Vec3(1, 0, 5)), Vec3(0, 0, 1));
    // Directions turn with the object but ignore its position, so the 5 in z does not appear here.
    ExpectNear(t.TransformDirection(Vec3(0, 0, 1)), Vec3(1, 0, 0));
    ExpectNear(t.InverseTransformDirection(Vec3(1, 0, 0)), Vec3(0, 0, 1));
}

}  // namespace
}  // namespace hg
