/*
 * Checks how pedestrians are pooled, placed on a graph of waypoint nodes and walked from node to
 * node. The manager fills its pool from templates, and Shoot takes a free, living member and
 * places it at a node; the pedestrian then picks one of that node's neighbours as its target and
 * picks again on arrival. The player's proximity trigger starts placements and takes pedestrians
 * back, and noticing the player ends the walking for good. Choices are random, so the tests draw
 * many times and compare counts with wide margins.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../enemies/EnemyScene.h"
#include "enemies/enemyInSight.h"
#include "platform/physics/SphereCollider.h"
#include "vehicles/Nodes.h"
#include "vehicles/PedestrianBehaviour.h"
#include "vehicles/PedestrianManager.h"

namespace hg::enemy_test {
namespace {

// A level with a waypoint graph N0 -> {A, B}, A -> {N0}, B -> {N0} and a pedestrian
// manager pooling `pool` copies of a walking character.
class StreetScene : public EnemyScene {
public:
    // Builds the graph, then the manager. The manager stays inactive until its templates and pool
    // size are set, because the pool is filled from them once it becomes active; the frame at the
    // end gives it time to do so.
    explicit StreetScene(int pool, bool withTemplate = true) {
        n0 = &Node("N0", Vec3(0, 0, 10));
        a = &Node("A", Vec3(4, 0, 10));
        b = &Node("B", Vec3(-4, 0, 10));
        Link(*n0, {a, b});
        Link(*a, {n0});
        Link(*b, {n0});

        SceneObject& managerObject = s.Object("PedestrianManager");
        managerObject.SetActive(false);
        manager = &managerObject.Add<PedestrianManager>();
        if (withTemplate) {
            EnemyAI_Alternate& walker = Enemy("Walker", Vec3(0, 0, -20));
            SceneObject& original = walker.Owner();
            // The template is an ordinary enemy turned into a pedestrian and kept inactive, so it
            // does not walk the street itself.
            original.SetActive(false);
            original.SetTag("Pedestrian");
            auto& behaviour = original.Add<PedestrianBehaviour>();
            behaviour.speed = 0.5f;
            behaviour.nma = original.Get<NavAgent>();
            behaviour.aicc = original.Get<AIFollow>();
            manager->pedsToPool.push_back(original);
        }
        manager->noOfPeds = pool;
        managerObject.SetActive(true);
        s.Frames(1);
    }

    SceneObject& Node(const std::string& name, Vec3 position) {
        SceneObject& node = s.Object(name);
        node.SetTag("PedestrianNode");
        node.GetTransform().SetPosition(position);
        auto& trigger = node.Add<SphereCollider>();
        trigger.isTrigger = true;
        trigger.center = Vec3(0, 0.5f, 0);
        node.Add<Nodes>();
        return node;
    }
    // Links run one way, so a pair that should be walkable in both directions needs a call for
    // each end.
    static void Link(SceneObject& node, std::initializer_list<SceneObject*> next) {
        for (SceneObject* n : next) node.Get<Nodes>()->connect_Nodes.push_back(*n);
    }
    static PedestrianBehaviour& Walker(const Ref<SceneObject>& pedestrian) {
        return *pedestrian->Get<PedestrianBehaviour>();
    }
    // Placed pedestrians are the active ones in the pool, so this counts how many are out on the
    // street.
    int ActiveCount() const {
        int n = 0;
        for (const Ref<SceneObject>& p : manager->pooledObjects) n += p->ActiveSelf() ? 1 : 0;
        return n;
    }

    SceneObject* n0 = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    PedestrianManager* manager = nullptr;
};

// Of ten pedestrians four are placed and two of the other six are marked dead, which leaves four
// that may be picked.
TEST(Pedestrians, PlacementPicksOnlyAmongTheFreeLivingAndNobodyWhenNoneIs) {
    StreetScene scene(10);
    ASSERT_EQ(scene.manager->pooledObjects.size(), 10u);
    for (int i = 0; i < 4; ++i) scene.manager->Shoot(*scene.n0);
    std::set<SceneObject*> free;
    int dead = 0;
    for (const Ref<SceneObject>& p : scene.manager->pooledObjects) {
        if (p->ActiveSelf()) continue;
        if (dead < 2) {
            p->Get<EnemyAI_Alternate>()->isDead = true;
            ++dead;
        } else {
            free.insert(p.Get());
        }
    }
    ASSERT_EQ(free.size(), 4u);

    std::map<SceneObject*, int> picks;
    // Asking for a pooled object does not activate it, so the same four stay available for all 400
    // draws. An even choice gives about 100 each with a spread near 9, so the limit of 60 is very
    // unlikely to fail by chance.
    for (int i = 0; i < 400; ++i) ++picks[scene.manager->GetPooledObject().Get()];
    ASSERT_EQ(picks.size(), 4u);
    for (const auto& [picked, count] : picks) {
        EXPECT_TRUE(free.contains(picked));
        EXPECT_GT(count, 60) << picked->Name();
    }

    for (int i = 0; i < 4; ++i) scene.manager->Shoot(*scene.n0);
    // Four more placements use up the free ones and make eight active. The two dead are left over,
    // so the next request returns nothing and a further Shoot changes nothing.
    EXPECT_EQ(scene.ActiveCount(), 8);
    EXPECT_FALSE(scene.manager->GetPooledObject());
    scene.manager->Shoot(*scene.a);
    EXPECT_EQ(scene.ActiveCount(), 8);
}

TEST(Pedestrians, APlacedPedestrianWalksToANeighbourAndPicksAgainThere) {
    StreetScene scene(1);
    scene.manager->Shoot(*scene.n0);
    const Ref<SceneObject> pedestrian = scene.manager->pooledObjects[0];
    PedestrianBehaviour& walker = StreetScene::Walker(pedestrian);
    ASSERT_TRUE(pedestrian->ActiveSelf());
    EXPECT_EQ(walker.ParentNode.Get(), scene.n0);
    EXPECT_NEAR(Math::Length(pedestrian->GetTransform().Position() - Vec3(0, 0, 10)), 0, 1e-3f);
    EXPECT_FLOAT_EQ(pedestrian->Get<NavAgent>()->stoppingDistance, 0.3f);

    // The target is read after a physics step, when the pedestrian has met the trigger of the node
    // it stands on.
    scene.UntilNextPhysicsStep();
    SceneObject* goal = walker.currentTargetNode.Get();
    ASSERT_TRUE(goal == scene.a || goal == scene.b);
    EXPECT_EQ(walker.aicc->target.Get(), &goal->GetTransform());

    // Waits at most 6 seconds (120 steps of 0.05) for the 4 unit walk and stops as soon as the
    // target changes, so the distance below is measured at the moment of the new choice.
    for (int i = 0; i < 120 && walker.currentTargetNode.Get() == goal; ++i) scene.s.Simulate(0.05);
    EXPECT_LT(Math::Length(pedestrian->GetTransform().Position() - goal->GetTransform().Position()), 1.0f);
    EXPECT_EQ(walker.currentTargetNode.Get(), scene.n0);  // the only way on from A or B
}

TEST(Pedestrians, EachNeighbourIsPickedWithEqualChance) {
    StreetScene scene(1);
    PedestrianBehaviour& walker = StreetScene::Walker(scene.manager->pooledObjects[0]);
    // The parent node is set by hand, so the choice can be repeated without placing or moving
    // anyone.
    walker.ParentNode = *scene.n0;
    std::map<SceneObject*, int> picks;
    for (int i = 0; i < 1000; ++i) {
        walker.Select_Target_Node();
        ++picks[walker.currentTargetNode.Get()];
    }
    // Exactly two targets also shows that choosing leaves ParentNode alone; if it moved on to A or
    // B, the next pick would give N0. For 1000 even draws the spread is about 16, so 60 is a wide
    // margin.
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_NEAR(picks[scene.a], 500, 60);
    EXPECT_NEAR(picks[scene.b], 500, 60);
}

TEST(Pedestrians, OneThatNoticedThePlayerIgnoresTheNodesFromThenOn) {
    StreetScene scene(1);
    scene.manager->Shoot(*scene.n0);
    const Ref<SceneObject> pedestrian = scene.manager->pooledObjects[0];
    // Kept to show that noticing the player leaves the node target as it was, even though the
    // pedestrian now follows the player.
    const SceneObject* chosen = StreetScene::Walker(pedestrian).currentTargetNode.Get();
    pedestrian->Get<EnemyAI_Alternate>()->PlayerDetected();
    scene.s.Simulate(0.5);
    const PedestrianBehaviour& walker = StreetScene::Walker(pedestrian);
    EXPECT_FALSE(walker.Enabled());
    EXPECT_FALSE(walker.allowMovement);
    EXPECT_EQ(walker.currentTargetNode.Get(), chosen);
    EXPECT_EQ(pedestrian->Get<AIFollow>()->target.Get(), &scene.player->GetTransform());
}

TEST(Pedestrians, TheProximityTriggerPlacesThemAtNodesAndTakesBackThoseThatLeaveIt) {
    StreetScene scene(2);
    scene.player->GetTransform().SetPosition(Vec3(0, 0, -30));
    // The sphere is a child of the player and moves with it. At z -30 with radius 3 it is far from
    // the nodes at z 10.
    SceneObject& proximity = scene.s.Object("Proximity", scene.player);
    proximity.GetTransform().SetLocalPosition(Vec3(0));
    proximity.Add<SphereCollider>().isTrigger = true;
    proximity.Get<SphereCollider>()->radius = 3;
    proximity.Add<enemyInSight>();
    scene.s.Simulate(0.2);
    EXPECT_EQ(scene.ActiveCount(), 0);

    // From here the centre of N0's trigger is about 2.1 units away, inside the radius of 3, while
    // those of A and B are about 4.5 away.
    scene.player->GetTransform().SetPosition(Vec3(0, 0, 8));  // reaches N0 only
    scene.s.Simulate(0.2);
    ASSERT_EQ(scene.ActiveCount(), 1);

    scene.player->GetTransform().SetPosition(Vec3(0, 0, -30));
    scene.s.Simulate(0.2);
    EXPECT_EQ(scene.ActiveCount(), 0);
    // Pedestrians taken back must have forgotten both nodes, so that a later placement starts from
    // its own node.
    for (const Ref<SceneObject>& p : scene.manager->pooledObjects) {
        EXPECT_FALSE(StreetScene::Walker(p).ParentNode);
        EXPECT_FALSE(StreetScene::Walker(p).currentTargetNode);
    }
}

// Five pedestrians are asked for but there is nothing to copy, so the pool stays empty, a request
// returns nothing and placing must not fail.
TEST(Pedestrians, WithoutTemplatesThePoolIsEmptyAndPlacingDoesNothing) {
    StreetScene scene(5, false);
    EXPECT_TRUE(scene.manager->pooledObjects.empty());
    EXPECT_FALSE(scene.manager->GetPooledObject());
    scene.manager->Shoot(*scene.n0);
    scene.s.Frames(2);
    EXPECT_TRUE(scene.manager->pooledObjects.empty());
}

}  // namespace
}  // namespace hg::enemy_test
