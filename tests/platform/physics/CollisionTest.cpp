/*
 * Runs rigid bodies through simulated time and compares the results with simple mechanics: falls,
 * pushes, carried objects and forces. The fixture supplies the scene and short ways to make boxes,
 * balls and plain objects. Contact logs on the objects record enter and exit callbacks as text, so
 * a test can check how often and in which order they came. Changes to a body show up after the
 * next Simulate or Frames call.
 */
#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

namespace hg {
namespace {

using Collisions = PhysicsScene;

TEST_F(Collisions, AFallingBodyEntersTheGroundOnceAndExitsWhenLifted) {
    auto& groundLog = Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)).Owner().Add<ContactLog>();
    Rigidbody& ball = Ball("Ball", Vec3(0, 2, 0), 0.5f, true);
    auto& ballLog = ball.Owner().Add<ContactLog>();

    // The fall takes about 0.55 seconds, so the ball then rests for well over a second. The logs
    // must still hold a single enter.
    s.Simulate(2);  // falls 1.5, lands, rests
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(ballLog.lines, std::vector<std::string>{"CollisionEnter Ground"});
    EXPECT_EQ(groundLog.lines, std::vector<std::string>{"CollisionEnter Ball"});
    // What the ball learnt as it landed: it met the top of the ground moving down.
    const Collision& hit = ballLog.lastEnter;
    EXPECT_EQ(hit.collider.Get(), groundLog.Owner().Get<Collider>());
    // The ground has a collider but no body, so the ball's record leaves the rigidbody empty,
    // while the ground's record names the ball.
    EXPECT_FALSE(hit.rigidbody);
    ASSERT_GT(hit.contactCount, 0);
    // The normal is given as each receiver sees it: up for the ball, down for the ground.
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_LT(hit.relativeVelocity.y, -4.0f);  // about sqrt(2 * 9.81 * 1.5)
    EXPECT_EQ(groundLog.lastEnter.rigidbody.Get(), &ball);
    EXPECT_NEAR(groundLog.lastEnter.normal.y, -1.0f, 1e-3f);

    // At 6 units a second upward the ball is about 1.4 higher after 0.3 seconds, clearly off the
    // ground.
    ball.SetVelocity(Vec3(0, 6, 0));
    s.Simulate(0.3);
    EXPECT_EQ(ballLog.lines.back(), "CollisionExit Ground");
    EXPECT_EQ(groundLog.lines.back(), "CollisionExit Ball");
}

TEST_F(Collisions, SwitchingToKinematicStopsABodyAndSwitchingBackLetsItFallAgain) {
    Rigidbody& ball = Ball("Ball", Vec3(0, 10, 0), 0.5f, true);
    // Half a second of falling covers about 1.2 units, so the ball is below 9 and has a speed the
    // switch must take away.
    s.Simulate(0.5);
    const float falling = ball.GetTransform().Position().y;
    EXPECT_LT(falling, 9.0f);

    ball.isKinematic = true;
    s.Simulate(1);
    EXPECT_FLOAT_EQ(ball.GetTransform().Position().y, falling);
    EXPECT_EQ(ball.Velocity(), Vec3(0));

    ball.isKinematic = false;
    // From rest, half a second covers 0.5 * 9.81 * 0.25, about 1.2 units. Had the old speed of
    // about 4.9 been kept, it would be some 2.5 units more, far outside the tolerance.
    s.Simulate(0.5);
    // It starts again from rest: the fall it had before the switch is not kept.
    EXPECT_NEAR(ball.GetTransform().Position().y, falling - 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST_F(Collisions, AKinematicBodyPushesADynamicOneAndIsNotPushedBack) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Rigidbody& crate = Box("Crate", Vec3(0, 0.5f, 0), Vec3(1)).Owner().Add<Rigidbody>();
    auto& crateLog = crate.Owner().Add<ContactLog>();
    Rigidbody& door = Box("Door", Vec3(-3, 0.5f, 0), Vec3(1)).Owner().Add<Rigidbody>();
    door.isKinematic = true;
    // Moves the door by 3 units a second, from x = -3 to 0 in the simulated second. Ending there
    // exactly shows that the crate did not slow it.
    door.Owner().Add<Driver>().drive = [](Rigidbody& b) {
        b.MovePosition(b.GetTransform().Position() + Vec3(3 * Time::kPhysicsStep, 0, 0));
    };
    s.Simulate(1);
    EXPECT_NEAR(door.GetTransform().Position().x, 0.0f, 1e-3f);
    // Both boxes are 1 wide, so when they touch their centres are 1 apart; 0.9 leaves room for a
    // slight overlap.
    EXPECT_GT(crate.GetTransform().Position().x, door.GetTransform().Position().x + 0.9f);
    EXPECT_EQ(crateLog.Count("CollisionEnter Door"), 1);
}

// The cart has a body but no collider of its own. Its two wheels have colliders and no bodies, so
// they act as parts of the cart.
TEST_F(Collisions, CollidersOnChildObjectsMoveWithTheBodyAndReportToIt) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    SceneObject& cart = Object("Cart", Vec3(0, 3, 0));
    cart.Add<Rigidbody>();
    auto& cartLog = cart.Add<ContactLog>();
    std::vector<ContactLog*> wheelLogs;
    for (float x : {-1.0f, 1.0f}) {
        SceneObject& wheel = s.Object("Wheel", &cart);
        // The wheels hang 1 below the cart and have a radius of 0.5, so the cart comes to rest
        // with its origin at 1.5.
        wheel.GetTransform().SetLocalPosition(Vec3(x, -1, 0));
        wheel.Add<SphereCollider>().radius = 0.5f;
        wheelLogs.push_back(&wheel.Add<ContactLog>());
    }

    s.Simulate(2);
    // The cart rests on its wheels: its own origin stays a wheel's height up.
    EXPECT_NEAR(cart.GetTransform().Position().y, 1.5f, 0.05f);
    EXPECT_NEAR(cart.GetTransform().Up().y, 1.0f, 1e-3f);
    for (ContactLog* log : wheelLogs) EXPECT_EQ(log->lines, std::vector<std::string>{"CollisionEnter Ground"});
    // One enter for each of its colliders that met the ground.
    EXPECT_EQ(cartLog.lines, (std::vector<std::string>{"CollisionEnter Ground", "CollisionEnter Ground"}));

    RaycastHit hit;
    // The ray comes down at x = 1, over the second wheel. The hit names the wheel's collider but
    // the cart's body.
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(&hit.collider->Owner(), &wheelLogs[1]->Owner());
    EXPECT_EQ(hit.rigidbody.Get(), cart.Get<Rigidbody>());
}

TEST_F(Collisions, ACarriedCrateFollowsItsCarrierAndLandsWhenDropped) {
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    SceneObject& player = Object("Player", Vec3(0, 0, 0));
    player.Add<CapsuleCollider>().center = Vec3(0, 1, 0);
    auto& walker = player.Add<Rigidbody>();
    walker.constraints = RigidbodyConstraints::FreezeRotation;
    // Sets the walking speed again and again but passes the vertical speed through, so gravity
    // still acts on the player.
    player.Add<Driver>().drive = [](Rigidbody& b) { b.SetVelocity(Vec3(2, b.Velocity().y, 0)); };
    SceneObject& carryPoint = s.Object("CarryPoint", &player);
    carryPoint.GetTransform().SetLocalPosition(Vec3(0, 1.5f, 1));

    BoxCollider& crateBox = Box("Crate", Vec3(0, 0.5f, 3), Vec3(1));
    SceneObject& crate = crateBox.Owner();
    Rigidbody& crateBody = crate.Add<Rigidbody>();
    auto& crateLog = crate.Add<ContactLog>();
    s.Simulate(0.5);
    ASSERT_EQ(crateLog.lines, std::vector<std::string>{"CollisionEnter Ground"});

    // The pick-up runs inside a frame, as game code would do it, not between two Simulate calls.
    s.Object("Game").Add<DuringFrame>().call = [&] {  // pick it up
        crateBody.isKinematic = true;
        // With its collider off, the crate cannot push against its carrier or scrape along the
        // ground.
        crateBox.SetEnabled(false);
        crate.SetParent(&carryPoint, false);
        // Has to come after SetParent, since the zero is measured from the carry point.
        crate.GetTransform().SetLocalPosition(Vec3(0));
    };
    s.Simulate(1);
    EXPECT_GT(player.GetTransform().Position().x, 2.0f);
    EXPECT_NEAR(Math::Distance(crate.GetTransform().Position(), carryPoint.GetTransform().Position()), 0, 1e-4f);
    EXPECT_NEAR(crateBody.GetTransform().Position().y, 1.5f, 0.05f);

    // Cleared so that the count below covers only the landing after the drop.
    crateLog.lines.clear();
    s.Object("Game").Add<DuringFrame>().call = [&] {  // drop it where it is
        crateBody.isKinematic = false;
        crateBox.SetEnabled(true);
        // Leaves the crate at its height of 1.5. It then falls 1 unit, which takes about 0.45 of
        // the simulated second.
        crate.SetParent(nullptr);
    };
    s.Simulate(1);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(crateLog.Count("CollisionEnter Ground"), 1);
}

TEST_F(Collisions, TeleportingADynamicBodysTransformMovesTheBody) {
    Rigidbody& ball = Ball("Ball", Vec3(0));
    ball.SetVelocity(Vec3(1, 0, 0));
    s.Simulate(0.5);
    // Sets the transform, not the body. The body must jump along with it and keep its velocity: 10
    // plus half a second at 1 gives x = 10.5.
    ball.GetTransform().SetPosition(Vec3(10, 5, 0));
    s.Simulate(0.5);
    EXPECT_NEAR(ball.GetTransform().Position().x, 10.5f, 0.05f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 5.0f, 1e-4f);
    RaycastHit hit;
    // The ray shows that the collision shape moved too, not only the visible transform.
    EXPECT_TRUE(Physics::Raycast(Vec3(10.5f, 20, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.rigidbody.Get(), &ball);
}

TEST_F(Collisions, EachForceModeChangesVelocityByItsOwnRule) {
    // A 2 kg body turned to face world +X, pushed once by 10 units, over one physics step.
    struct Case {
        ForceMode mode;
        bool relative;
        Vec3 expected;
    };
    // Force is divided by the mass and acts over the step, Acceleration leaves out the mass,
    // Impulse leaves out the step, and VelocityChange leaves out both. An impulse of 10 on 2 kg
    // gives 5, for instance.
    const Case cases[] = {
        {ForceMode::Force, false, Vec3(0, 0, 10.0f / 2 * Time::kPhysicsStep)},
        {ForceMode::Acceleration, false, Vec3(0, 0, 10.0f * Time::kPhysicsStep)},
        {ForceMode::Impulse, false, Vec3(0, 0, 10.0f / 2)},
        {ForceMode::VelocityChange, false, Vec3(0, 0, 10)},
        {ForceMode::Impulse, true, Vec3(10.0f / 2, 0, 0)},  // along the body's own forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.relative);
        Rigidbody& body = Ball("Ball", Vec3(0));
        body.mass = 2;
        // Turned by 90 degrees, the body's own forward is world +X, so a relative push along Z and
        // a world push along Z give different results.
        body.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        // A frame need not contain a physics step, so frames run until the count changes; only
        // then has the push been applied.
        const uint64_t before = Time::PhysicsStepCount();
        if (c.relative) {
            body.AddRelativeForce(Vec3(0, 0, 10), c.mode);
        } else {
            body.AddForce(Vec3(0, 0, 10), c.mode);
        }
        while (Time::PhysicsStepCount() == before) s.Frames(1);
        const Vec3 v = body.Velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
        // Removed before the next case, which puts its ball in the same place. The extra frame
        // lets the removal go through.
        SceneObject::Destroy(body.Owner());
        s.Frames(1);
    }
}

TEST_F(Collisions, FrozenRotationAxesDoNotTurn) {
    SceneObject& o = Object("Character", Vec3(0));
    auto& capsule = o.Add<CapsuleCollider>();
    capsule.height = 2;
    auto& body = o.Add<Rigidbody>();
    body.useGravity = false;
    body.constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    // The torque is the same about all three axes, so any difference in turning comes from the
    // constraints.
    body.AddTorque(Vec3(5, 5, 5), ForceMode::VelocityChange);
    s.Simulate(0.5);
    const Vec3 up = o.GetTransform().Up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "still upright";
    EXPECT_GT(Math::Angle(o.GetTransform().Forward(), Vec3(0, 0, 1)), 30.0f) << "turned about Y";
}

}  // namespace
}  // namespace hg
