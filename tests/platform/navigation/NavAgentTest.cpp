/*
 * Builds small scenes, lets simulated time pass and checks where agents and characters end up and
 * what they report. A level is a surface object with box colliders below it; after the first steps
 * the navigation system holds a mesh baked from those boxes. A full character joins a follower, an
 * agent, a mover and a rigid body, while other tests put an agent alone on an object and let it
 * move the transform itself. Settings and targets are put in place first, then Simulate runs, and
 * only then are the mesh, paths and positions read.
 */
#include "platform/navigation/NavAgent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace hg {
namespace {

// Leaves height out, so a body that rests slightly above or below the mesh still counts as being
// at the point.
float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The object's position is the middle of the box, so a floor 1 thick whose top should lie at y = 0
// goes to y = -0.5. The parent decides whether the box belongs to a surface; with a null parent it
// stands outside the level.
SceneObject& Box(SceneTestContext& s, const char* name, Vec3 center, Vec3 size, SceneObject* parent) {
    SceneObject& o = s.Object(name, parent);
    o.GetTransform().SetPosition(center);
    o.Add<BoxCollider>().size = size;
    return o;
}

// A 20 x 20 floor with a wall 12 long across its middle, along X at z = 0.
SceneObject& FloorWithWall(SceneTestContext& s) {
    SceneObject& level = s.Object("Level");
    // The surface sits on the parent, and the boxes count as its ground because they are children
    // of this object.
    level.Add<NavMeshSurface>();
    Box(s, "Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), &level);
    // The middle at 1.5 with a height of 3 stands the wall on the floor. It covers x from -6 to 6
    // and z from -0.5 to 0.5, the numbers the tests below compare against.
    Box(s, "Wall", Vec3(0, 1.5f, 0), Vec3(12, 3, 1), &level);
    return level;
}

// An upright character: a body on its feet at `at`, with an agent, a mover and a follower.
SceneObject& Character(SceneTestContext& s, Vec3 at) {
    SceneObject& c = s.Object("Character");
    c.GetTransform().SetPosition(at);
    // Contacts must not tip the capsule over, so physics gets no say in its rotation.
    c.Add<Rigidbody>().constraints = RigidbodyConstraints::FreezeRotation;
    auto& capsule = c.Add<CapsuleCollider>();
    // Half the height above the origin puts the capsule's lower end at the object's position,
    // which is why a character can be placed by its feet on y = 0.
    capsule.center = Vec3(0, 1, 0);
    capsule.radius = 0.3f;
    capsule.height = 2.0f;
    c.Add<NavAgent>();
    c.Add<CharacterMover>();
    c.Add<AIFollow>();
    return c;
}

// The character starts south of the wall and the target walks on the north side, so the follower
// has to keep its detour while the goal moves, then come to rest near it.
TEST(AIFollow, WalksAroundAWallToAMovingTargetAndStopsWithinStoppingDistance) {
    SceneTestContext s;
    FloorWithWall(s);
    SceneObject& character = Character(s, Vec3(0, 0, -4));
    NavAgent& agent = *character.Get<NavAgent>();
    agent.stoppingDistance = 1.0f;
    SceneObject& target = s.Object("Target");
    character.Get<AIFollow>()->target = &target.GetTransform();

    float widest = 0;
    for (int i = 0; i < 120; ++i) {
        // The target goes from x = -2 to x = 2 in the first 50 rounds, since 0.08 * 50 = 4. For
        // the other 70 rounds, 7 seconds, it stands still so that the character can catch up.
        target.GetTransform().SetPosition(Vec3(-2.0f + 0.08f * std::min(i, 50), 0, 5));  // walks 4 units east
        s.Simulate(0.1);
        const Vec3 p = character.GetTransform().Position();
        // The end position alone would not show which way was taken, so the largest sideways
        // distance is kept; the wall ends at 6.
        widest = std::max(widest, std::fabs(p.x));
        // Checked after each tenth of a second against the wall's own footprint, not grown by the
        // capsule's radius, so brushing along the wall passes.
        ASSERT_FALSE(std::fabs(p.x) < 6 && std::fabs(p.z) < 0.5f) << "inside the wall at " << p.x << ", " << p.z;
    }
    const Vec3 end = character.GetTransform().Position();
    EXPECT_GT(widest, 6.0f);  // round one end of the wall
    EXPECT_GT(end.z, 0.5f);
    EXPECT_LE(GroundDistance(end, target.GetTransform().Position()), agent.stoppingDistance + 0.1f);
    EXPECT_LE(agent.RemainingDistance(), agent.stoppingDistance);
    // Multiplying by (1, 0, 1) drops the vertical part, so that only walking speed is measured.
    EXPECT_LT(Math::Length(character.Get<Rigidbody>()->Velocity() * Vec3(1, 0, 1)), 0.05f);  // stands
}

// Each case takes away one thing a walking character needs. Every case gets a fresh scene, so no
// state carries over from the one before.
TEST(AIFollow, TheCharacterStands) {
    struct Case {
        const char* why;
        std::function<void(SceneObject&)> setUp;
    };
    const Case cases[] = {
        {"at speed 0", [](SceneObject& c) { c.Get<NavAgent>()->speed = 0; }},
        {"with its agent disabled", [](SceneObject& c) { c.Get<NavAgent>()->SetEnabled(false); }},
        {"with its agent stopped", [](SceneObject& c) { c.Get<NavAgent>()->isStopped = true; }},
        {"without a target", [](SceneObject& c) { c.Get<AIFollow>()->target.Reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SceneTestContext s;
        FloorWithWall(s);
        const Vec3 start(0, 0, -4);
        SceneObject& character = Character(s, start);
        SceneObject& target = s.Object("Target");
        target.GetTransform().SetPosition(Vec3(6, 0, -6));
        character.Get<AIFollow>()->target = &target.GetTransform();
        // Runs after the target is assigned, because the last case clears that target again.
        c.setUp(character);
        s.Simulate(3);
        // Three seconds would be enough to walk far from the start, so a drift below 0.02 means it
        // stood.
        EXPECT_LT(GroundDistance(character.GetTransform().Position(), start), 0.02f);
        EXPECT_EQ(character.Get<NavAgent>()->DesiredVelocity(), Vec3(0));
    }
}

// There is no rigid body or mover here: the agent moves its object's transform directly. The test
// follows one agent through idle, planned, arrived, reset and off the mesh.
TEST(NavAgent, WalksItsObjectAlongItsPathAndReportsWhatIsLeft) {
    SceneTestContext s;
    FloorWithWall(s);
    SceneObject& walker = s.Object("Walker");
    walker.GetTransform().SetPosition(Vec3(0, 0, -4));
    NavAgent& agent = walker.Add<NavAgent>();
    agent.stoppingDistance = 0.5f;
    // Before a destination is set the remaining distance is exactly zero, not some large or
    // invalid number.
    EXPECT_EQ(agent.RemainingDistance(), 0);
    EXPECT_FALSE(agent.HasPath());

    const Vec3 destination(0, 0, 4);
    agent.SetDestination(destination);
    // A short run is enough for the mesh to be baked and the path planned, while the walker has
    // hardly moved.
    s.Simulate(0.05);
    EXPECT_TRUE(agent.HasPath());
    // The straight line is 8 long. Going round an end of the wall at x = 6 takes two legs of
    // hypot(6, 4), about 7.2 each, so more than 14.4 must be left.
    EXPECT_GT(agent.RemainingDistance(), 2 * std::hypot(6.0f, 4.0f));  // the way round, not through
    EXPECT_GT(Math::Length(agent.DesiredVelocity()), 0.0f);

    const auto paths = NavigationSystem::Current()->DebugPaths();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].agent, agent.Id());
    // The start, one turn and the destination make three corners; a path of two would run straight
    // through the wall.
    ASSERT_GE(paths[0].corners.size(), 3u);  // at least one turn round the wall
    EXPECT_LT(GroundDistance(paths[0].corners.front(), walker.GetTransform().Position()), 0.01f);
    EXPECT_LT(GroundDistance(paths[0].corners.back(), destination), 0.01f);

    s.Simulate(10);
    EXPECT_EQ(agent.PathStatus(), NavPathStatus::Complete);
    EXPECT_LE(agent.RemainingDistance(), agent.stoppingDistance);
    EXPECT_LE(GroundDistance(walker.GetTransform().Position(), destination), agent.stoppingDistance + 0.05f);

    agent.SetDestination(Vec3(-8, 0, 8));
    s.Simulate(0.05);
    // Reset while walking to a new place. The two checks that follow run without a step in
    // between, so the reset has to take effect at once.
    agent.ResetPath();
    EXPECT_EQ(agent.RemainingDistance(), 0);
    EXPECT_FALSE(agent.HasPath());
    const Vec3 before = walker.GetTransform().Position();
    s.Simulate(1);
    // Exact equality is meant: without a path the agent must leave the transform alone, not merely
    // move it very little.
    EXPECT_EQ(walker.GetTransform().Position(), before);

    // Carried off the mesh, it stays where it was put.
    walker.GetTransform().SetPosition(Vec3(40, 0, 40));
    // The destination lies on the mesh but the walker does not, so there is nowhere to start a
    // path from, and it must not be pulled back to the floor.
    agent.SetDestination(Vec3(8, 0, 8));
    s.Simulate(1);
    EXPECT_EQ(walker.GetTransform().Position(), Vec3(40, 0, 40));
    EXPECT_EQ(agent.DesiredVelocity(), Vec3(0));
}

// Adds three boxes that must leave no mark on the mesh, each for its own reason: one is a trigger,
// one has a rigid body and one is not below a surface.
TEST(NavigationSystem, BakesOnlyTheStaticSolidGroundOfSurfaces) {
    SceneTestContext s;
    SceneObject& level = FloorWithWall(s);
    Box(s, "Trigger", Vec3(5, 1.5f, 5), Vec3(3, 3, 3), &level).Get<BoxCollider>()->isTrigger = true;
    Box(s, "Crate", Vec3(-5, 1.5f, 5), Vec3(3, 3, 3), &level).Add<Rigidbody>();
    // Its top is at y = 1, the height at which the mesh is asked for a nearest point further down.
    Box(s, "Stage", Vec3(30, 0.5f, 0), Vec3(6, 1, 6), nullptr);  // no surface above it
    s.Simulate(0.05);

    const NavMesh* mesh = NavigationSystem::Current()->Mesh();
    ASSERT_NE(mesh, nullptr);
    // Trigger and crate span 3 units around x = 5 and x = -5, so rays from 2 to 8 and from -8 to
    // -2 cross their whole width. Solid static boxes there would block them as the wall does.
    EXPECT_TRUE(mesh->Raycast(Vec3(2, 0, 5), Vec3(8, 0, 5)).blocked == false);    // through the trigger
    EXPECT_TRUE(mesh->Raycast(Vec3(-8, 0, 5), Vec3(-2, 0, 5)).blocked == false);  // through the crate
    EXPECT_TRUE(mesh->Raycast(Vec3(0, 0, -3), Vec3(0, 0, 3)).blocked);            // not through the wall
    EXPECT_FALSE(mesh->NearestPoint(Vec3(30, 1, 0), 1.0f).has_value());

    // Switching a surface off takes its ground away on the next step.
    level.Get<NavMeshSurface>()->SetEnabled(false);
    s.Simulate(0.05);
    EXPECT_EQ(NavigationSystem::Current()->Mesh(), nullptr);
}

// A cell size of zero cannot be baked. The simulation has to go on without a mesh, with the agent
// standing where it is.
TEST(NavigationSystem, BadSurfaceSettingsBakeNothingAndAgentsStand) {
    SceneTestContext s;
    FloorWithWall(s).Get<NavMeshSurface>()->cellSize = 0;
    SceneObject& walker = s.Object("Walker");
    walker.GetTransform().SetPosition(Vec3(0, 0, -4));
    NavAgent& agent = walker.Add<NavAgent>();
    agent.SetDestination(Vec3(0, 0, -8));
    s.Simulate(1);
    EXPECT_EQ(NavigationSystem::Current()->Mesh(), nullptr);
    EXPECT_EQ(walker.GetTransform().Position(), Vec3(0, 0, -4));
    // With no path to measure, the agent reports the straight distance from z = -4 to z = -8, so
    // code that waits for a small remaining distance does not take it for arrived.
    EXPECT_FLOAT_EQ(agent.RemainingDistance(), 4.0f);  // not there, however far the walk
    EXPECT_FALSE(agent.HasPath());
}

// A content folder holding an animator with the mover's floats.
class WalkerContent : public TempContent {
public:
    WalkerContent() : TempContent("hg-nav-content") {
        // The controller needs both parameters under exactly these names, as the test reads them
        // back with GetFloat. The single looping state gives the layer something to stay in.
        Write("animators/walker.json", R"({
            "parameters": [ { "name": "Forward", "type": "float" }, { "name": "Turn", "type": "float" } ],
            "layers": [ { "name": "Base", "defaultState": "Move", "states": [ { "name": "Move", "loop": true } ] } ] })");
    }
};

// Follows the animator's floats through a start, a steady walk and a stop, with the target a
// quarter turn to the right.
TEST(CharacterMover, TurnsTowardItsMotionAndTellsTheAnimator) {
    // Declared before the scene, so the folder is there when the scene takes its options and is
    // still there when the scene is destroyed.
    WalkerContent content;
    SceneTestContext s(content.Options());
    FloorWithWall(s);
    SceneObject& character = Character(s, Vec3(0, 0, -6));
    Animator& animator = character.Add<Animator>();
    animator.SetController("animators/walker.json");
    SceneObject& target = s.Object("Target");
    target.GetTransform().SetPosition(Vec3(8, 0, -6));  // to the right of where it faces
    character.Get<AIFollow>()->target = &target.GetTransform();

    // After a tenth of a second the character is still turning, so Turn is clearly positive, which
    // stands for right. A second later it faces +X and Turn has died away.
    s.Simulate(0.1);
    EXPECT_GT(animator.GetFloat("Turn"), 0.3f);
    s.Simulate(1.0);
    EXPECT_GT(animator.GetFloat("Forward"), 0.9f);
    EXPECT_LT(std::fabs(animator.GetFloat("Turn")), 0.1f);
    EXPECT_GT(Math::Dot(character.GetTransform().Forward(), Vec3(1, 0, 0)), 0.95f);
    // By now it has reached the target, and both floats must be exactly zero, not just small.
    s.Simulate(4.0);
    EXPECT_EQ(animator.GetFloat("Forward"), 0.0f);
    EXPECT_EQ(animator.GetFloat("Turn"), 0.0f);
}

// Turns its object to face `point` every physics step, as an enemy faces the player it
// shoots at while its follower holds it at its stopping distance.
struct FacesPoint final : Behaviour {
    Vec3 point{0};
    void OnPhysicsStep() override {
        // Looks at the point from its own height, so that the object turns about the vertical axis
        // and does not tilt toward a higher or lower point.
        Vec3 at = point;
        at.y = GetTransform().Position().y;
        GetTransform().LookAt(at);
    }
};

// The mover may turn a walking character, but at speed 0 it must leave the rotation alone. The
// target lies at -Z and the point to face at +X, so a mover that turned toward its target would be
// caught.
TEST(CharacterMover, AStandingCharacterKeepsTheFacingItsOwnerGivesIt) {
    SceneTestContext s;
    FloorWithWall(s);
    SceneObject& character = Character(s, Vec3(0, 0, -4));
    character.Get<NavAgent>()->speed = 0;
    SceneObject& target = s.Object("Target");
    target.GetTransform().SetPosition(Vec3(0, 0, -8));
    character.Get<AIFollow>()->target = &target.GetTransform();
    character.Add<FacesPoint>().point = Vec3(5, 0, -4);
    s.Simulate(1);
    EXPECT_GT(Math::Dot(character.GetTransform().Forward(), Vec3(1, 0, 0)), 0.99f);
}

// Three followers chasing a target that circles the wall, recorded every tenth of a second.
std::vector<Vec3> Chase() {
    SceneTestContext s;
    FloorWithWall(s);
    SceneObject& target = s.Object("Target");
    std::vector<SceneObject*> followers;
    for (int i = 0; i < 3; ++i) {
        // The three start at x = -3, 0 and 3, close enough to share the way round the wall.
        followers.push_back(&Character(s, Vec3(-3.0f + 3.0f * i, 0, -6)));
        followers.back()->Get<AIFollow>()->target = &target.GetTransform();
    }
    std::vector<Vec3> trace;
    for (int i = 0; i < 60; ++i) {
        // Time is worked out from the counter and not added up, so both runs feed in the same
        // target positions.
        const float t = 0.1f * i;
        // A circle of radius 8 stays clear of the wall, whose ends are at 6. Sixty rounds reach t
        // = 5.9, a little short of a full turn.
        target.GetTransform().SetPosition(Vec3(8 * std::sin(t), 0, 8 * std::cos(t)));
        s.Simulate(0.1);
        for (SceneObject* f : followers) trace.push_back(f->GetTransform().Position());
    }
    return trace;
}

// Comparing bytes is stricter than comparing floats within a tolerance: a difference in the last
// bit of one coordinate fails, as does 0 against -0.
TEST(AIFollow, TwoRunsGiveTheSamePositionsBitForBit) {
    const std::vector<Vec3> first = Chase(), second = Chase();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vec3)), 0);
    EXPECT_GT(GroundDistance(first.front(), first.back()), 1.0f);
}

}  // namespace
}  // namespace hg
