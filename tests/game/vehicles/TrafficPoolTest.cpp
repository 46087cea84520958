/*
 * Builds a pool of traffic copies from named templates and checks how the copies are made, started
 * and handed over. PoolScene sets the pool up while it is inactive, then activates it and runs one
 * frame, after which pooledObjects holds the copies that the tests read by index. An inactive copy
 * counts as free, so a test marks a copy as in use by activating it. Movement comes from the
 * PooledTrack on the templates, whose speed a test can set to 0 to hold the copies still.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "vehicles/PooledTrack.h"
#include "vehicles/TrafficPool.h"

namespace hg {
namespace {

// A pool turned to face world +X, raised 2 units, its templates moving at `speed`,
// and a start marker at world height 0.5.
struct PoolScene {
    explicit PoolScene(std::vector<std::string> templates, int amount, int speed = 10) {
        SceneObject& marker = s.Object("PoolStart");
        marker.GetTransform().SetPosition(Vec3(0, 0.5f, 0));
        SceneObject& poolObject = s.Object("Traffic");
        // Templates, amount and start marker are all set before activation, so the pool has them
        // when it builds its copies.
        poolObject.SetActive(false);
        poolObject.GetTransform().SetPosition(Vec3(5, 2, 5));
        poolObject.GetTransform().SetEulerAngles(Vec3(0, 90, 0));
        pool = &poolObject.Add<TrafficPool>();
        for (const std::string& name : templates) {
            SceneObject& original = s.Object(name);
            original.SetActive(false);
            original.Add<PooledTrack>().trackSpeed = speed;
            pool->objectsToPool.push_back(original);
        }
        pool->amountToPool = amount;
        pool->poolStartPos = marker;
        poolObject.SetActive(true);
        s.Frames(1);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Ref<SceneObject>& copy : pool->pooledObjects) names.push_back(copy->Name());
        return names;
    }
    SceneObject& Copy(int i) const { return *pool->pooledObjects[i]; }
    Vec3 Local(int i) const { return Copy(i).GetTransform().LocalPosition(); }

    SceneTestContext s;
    TrafficPool* pool = nullptr;
};

TEST(TrafficPool, CopiesTheTemplatesInTurnAsInactiveChildrenAtThePoolsPose) {
    PoolScene scene({"A", "B"}, 5);
    EXPECT_EQ(scene.Names(), (std::vector<std::string>{"A", "B", "A", "B", "A"}));
    for (const Ref<SceneObject>& copy : scene.pool->pooledObjects) {
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_EQ(copy->Parent(), &scene.pool->Owner());
        EXPECT_NEAR(Math::Length(copy->GetTransform().LocalPosition()), 0, 1e-4f);
    }
    EXPECT_EQ(scene.pool->GetPooledObject().Get(), &scene.Copy(0));
}

TEST(TrafficPool, ACopyPastTheEndHandsOverToTheFirstFreeCopyInItsLane) {
    PoolScene scene({"A", "B"}, 3);
    SceneObject& leaving = scene.Copy(1);
    // At speed 10 the 0.2 s frame moves the copy 2 units, from z 99 to 101. The track ends at 100,
    // so 1 unit is left over: moveDelta keeps it and the next copy restarts at z 1, which leaves
    // no gap between the two.
    leaving.GetTransform().SetLocalPosition(Vec3(3.5f, 0, 99));
    leaving.SetActive(true);
    Time::SetTimeScale(12);  // one 1/60 s frame is 0.2 s of game time
    scene.s.Frames(1);
    Time::SetTimeScale(1);

    EXPECT_FALSE(leaving.ActiveSelf());
    EXPECT_NEAR(leaving.Get<PooledTrack>()->moveDelta, 1, 1e-3f);
    ASSERT_TRUE(scene.Copy(0).ActiveSelf());
    // The marker's world height becomes the copy's height in the pool's frame.
    const Vec3 restarted = scene.Local(0);
    EXPECT_NEAR(restarted.x, 3.5f, 1e-3f);
    EXPECT_NEAR(restarted.y, 0.5f, 1e-4f);
    EXPECT_NEAR(restarted.z, 1, 1e-3f);
    // The pool stands at height 2, so a local height of 0.5 is 2.5 in the world.
    EXPECT_NEAR(scene.Copy(0).GetTransform().Position().y, 2.5f, 1e-4f);
    EXPECT_FALSE(scene.Copy(2).ActiveSelf());
}

TEST(TrafficPool, InitialTracksStartsOnlyTheFreeCopiesAlongWorldX) {
    PoolScene scene({"A"}, 5, 0);
    scene.Copy(0).SetActive(true);
    scene.Copy(3).SetActive(true);
    scene.pool->InitialTracks();
    const float x0 = scene.pool->Owner().GetTransform().Position().x;
    // The offsets count started copies, not indices: copy 4 is the third to start, so it gets 150.
    // Spacing runs along world X, so z stays at the pool's 5.
    const int started[] = {1, 2, 4};
    const float offsets[] = {50, 100, 150};
    for (int i = 0; i < 3; ++i) {
        SceneObject& copy = scene.Copy(started[i]);
        EXPECT_TRUE(copy.ActiveSelf());
        EXPECT_NEAR(copy.GetTransform().Position().x, x0 + offsets[i], 1e-3f) << "copy " << started[i];
        EXPECT_NEAR(copy.GetTransform().Position().z, 5, 1e-3f);
    }
    EXPECT_FALSE(scene.pool->GetPooledObject());
    scene.pool->Shoot(0, 1);  // nothing is free: nothing moves
    EXPECT_NEAR(scene.Copy(1).GetTransform().Position().x, x0 + 50, 1e-3f);
}

TEST(TrafficPool, WithoutTemplatesItBuildsNothingAndLaterStepsDoNothing) {
    // An amount of 5 with no templates must give no copies, since taking templates in turn needs
    // at least one.
    PoolScene scene({}, 5);
    EXPECT_TRUE(scene.pool->pooledObjects.empty());
    EXPECT_FALSE(scene.pool->GetPooledObject());
    scene.pool->InitialTracks();
    scene.pool->Shoot(2, 1);
    scene.s.Frames(2);
    EXPECT_TRUE(scene.pool->pooledObjects.empty());
}

}  // namespace
}  // namespace hg
