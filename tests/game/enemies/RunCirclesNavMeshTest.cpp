/*
 * Drives a runner along a small route and checks which waypoints it heads for and how it ends. The
 * scene builds the enemy, adds the route component and fills it in while it is switched off; the
 * tests then either sample currentWaypoint over time or inspect the final state. Together they
 * cover looping, a single run, a diversion to a stop point, an invalid stop point and an empty
 * route.
 */
#include <gtest/gtest.h>

#include "EnemyScene.h"
#include "enemies/RunCirclesNavMesh.h"

namespace hg::enemy_test {
namespace {

// A runner on a square route of `count` waypoints 6 apart.
class RunnerScene : public EnemyScene {
public:
    // count may be 0 to 4, since only four corners are defined. The runner starts at (0, 0, 10),
    // the same place as the last corner, so its first leg to corner 0 is 6 long.
    explicit RunnerScene(int count, bool repeat) {
        EnemyAI_Alternate& ai = Enemy("Runner", Vec3(0, 0, 10));
        runnerObject = &ai.Owner();
        runner = &runnerObject->Add<RunCirclesNavMesh>();
        // The component stays off until the waypoints, speed and references are set, so it cannot
        // begin on a half-filled route.
        runner->SetEnabled(false);
        const Vec3 corners[] = {{6, 0, 10}, {6, 0, 16}, {0, 0, 16}, {0, 0, 10}};
        for (int i = 0; i < count; ++i) {
            SceneObject& w = s.Object("W" + std::to_string(i));
            w.GetTransform().SetPosition(corners[i]);
            runner->waypoint.push_back(&w);
        }
        runner->speed = 1;
        runner->repeatWaypoints = repeat;
        runner->nma = runnerObject->Get<NavAgent>();
        runner->aicc = runnerObject->Get<AIFollow>();
        runner->SetEnabled(true);
    }
    // The waypoints approached, sampled every 0.25 s for `seconds`, without repeats.
    std::vector<int> Visits(double seconds) {
        std::vector<int> visits{runner->currentWaypoint};
        for (double t = 0; t < seconds; t += 0.25) {
            s.Simulate(0.25);
            if (runner->currentWaypoint != visits.back()) visits.push_back(runner->currentWaypoint);
        }
        return visits;
    }
    Transform* Target() const { return runnerObject->Get<AIFollow>()->target.Get(); }

    SceneObject* runnerObject = nullptr;
    RunCirclesNavMesh* runner = nullptr;
};

TEST(RunCircles, ALoopingRouteComesRoundAgain) {
    RunnerScene scene(3, true);
    const auto visits = scene.Visits(20);
    ASSERT_GE(visits.size(), 5u);
    // Only the first five entries are compared, because how far the runner gets beyond them in 20
    // seconds does not matter.
    EXPECT_EQ(std::vector<int>(visits.begin(), visits.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(RunCircles, ASingleRunStandsKinematicAtItsLastWaypoint) {
    RunnerScene scene(3, false);
    const auto visits = scene.Visits(20);
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(scene.runner->Enabled());
    EXPECT_TRUE(scene.runnerObject->Get<Rigidbody>()->isKinematic);
    EXPECT_EQ(scene.Target(), nullptr);
}

// The stop order comes after 0.5 s, while the runner is still on its way to waypoint 0. It
// finishes that leg, then heads for waypoint 3 without advancing currentWaypoint, which therefore
// stays 0. Waypoint 3 is at (0, 0, 10), hence the distance check around z 10.
TEST(RunCircles, ToldToStopItDivertsAtTheNextWaypointToTheStopPoint) {
    RunnerScene scene(4, false);
    scene.runner->SetStopPoint(3);
    scene.s.Simulate(0.5);
    scene.runner->isStop(true);
    scene.s.Simulate(12);
    EXPECT_FALSE(scene.runner->Enabled());
    EXPECT_EQ(scene.runner->currentWaypoint, 0);
    EXPECT_EQ(scene.Target(), &scene.runner->waypoint[3]->GetTransform());
    const Vec3 at = scene.runnerObject->GetTransform().Position();
    EXPECT_LT(Math::Length(Vec3(at.x, 0, at.z - 10)), 1.2f);
}

// Index 7 does not exist on a route of three, so the run must match one that was never told to
// stop.
TEST(RunCircles, AStopPointOutsideTheRouteIsIgnored) {
    RunnerScene scene(3, false);
    scene.runner->SetStopPoint(7);
    scene.runner->isStop(true);
    EXPECT_EQ(scene.Visits(20), (std::vector<int>{0, 1, 2}));
}

TEST(RunCircles, AnEmptyRouteDoesNothing) {
    RunnerScene empty(0, true);
    empty.s.Simulate(1);
    EXPECT_EQ(empty.Target(), nullptr);
    EXPECT_EQ(empty.runner->currentWaypoint, 0);
}

}  // namespace
}  // namespace hg::enemy_test
