#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/assets/Layers.h"

namespace hg {
namespace {

using Triggers = PhysicsScene;

// A volume 2 wide at the origin; a ball of radius 0.5 crossing it at 5 units a
// second overlaps it for 3 units: 0.6 s, 30 physics steps.
constexpr float kSpeed = 5;
constexpr int kOverlapSteps = 30;

TEST_F(Triggers, ABodyPassingThroughAVolumeEntersStaysEachStepAndExits) {
    struct Case {
        const char* mover;
        std::function<void(Rigidbody&)> drive;  // each physics step
    };
    const float step = kSpeed * Time::kPhysicsStep;
    const Case cases[] = {
        {"dynamic body with a velocity", [](Rigidbody& b) { b.SetVelocity(Vec3(kSpeed, 0, 0)); }},
        {"kinematic body moved by MovePosition",
         [step](Rigidbody& b) {
             b.isKinematic = true;
             b.MovePosition(b.GetTransform().Position() + Vec3(step, 0, 0));
         }},
        {"kinematic body moved by its Transform",
         [step](Rigidbody& b) {
             b.isKinematic = true;
             b.GetTransform().Translate(Vec3(step, 0, 0), Space::World);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mover);
        auto& volume = Box("Volume", Vec3(0), Vec3(2), true).Owner().Add<ContactLog>();
        Rigidbody& ball = Ball("Ball", Vec3(-3, 0, 0));
        auto& ballLog = ball.Owner().Add<ContactLog>();
        ball.Owner().Add<Driver>().drive = c.drive;
        s.Simulate(1.5);  // 75 steps: from x = -3 to x = 4.5
        EXPECT_NEAR(ball.GetTransform().Position().x, 4.5f, 1e-3f);
        const auto runs = volume.Runs();
        ASSERT_EQ(runs.size(), 3u) << ::testing::PrintToString(runs);
        EXPECT_EQ(runs[0], "TriggerEnter Ball");
        EXPECT_NEAR(volume.Count("TriggerStay Ball"), kOverlapSteps - 1, 2);
        EXPECT_EQ(runs[2], "TriggerExit Ball");
        EXPECT_EQ(ballLog.Runs()[0], "TriggerEnter Volume");
        EXPECT_EQ(ballLog.lines.back(), "TriggerExit Volume");
        SceneObject::Destroy(volume.Owner());
        SceneObject::Destroy(ball.Owner());
        s.Frames(1);
    }
}

// Each volume reaches 1 along x either way. A volume meets a body that overlaps it or lies
// inside it, and not one that stands 0.1 clear; of a body made of parts, only the part
// that touches.
TEST_F(Triggers, AVolumeMeetsWhatTouchesOrLiesInsideItAndNotWhatStandsClear) {
    struct Volume {
        const char* name;
        std::function<Collider&(SceneObject&)> add;
    };
    const Volume volumes[] = {
        {"box", [](SceneObject& o) -> Collider& { auto& c = o.Add<BoxCollider>(); c.size = Vec3(2); return c; }},
        {"sphere", [](SceneObject& o) -> Collider& { auto& c = o.Add<SphereCollider>(); c.radius = 1; return c; }},
        {"lying capsule",
         [](SceneObject& o) -> Collider& {
             auto& c = o.Add<CapsuleCollider>();
             c.radius = 0.5f;
             c.height = 2;
             c.direction = CapsuleAxis::X;
             return c;
         }},
    };
    struct Place {
        const char* where;
        float x;  // of a ball of radius 0.25
        bool meets;
    };
    const Place places[] = {
        {"overlapping its end", 1.1f, true},
        {"0.1 clear of its end", 1.35f, false},
        {"inside it", 0.6f, true},
    };
    for (const Volume& v : volumes) {
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(v.name) + ", a ball " + p.where);
            SceneObject& zone = Object("Zone", Vec3(0));
            v.add(zone).isTrigger = true;
            auto& log = zone.Add<ContactLog>();
            Rigidbody& ball = Ball("Ball", Vec3(p.x, 0, 0), 0.25f);
            ball.isKinematic = true;
            // On the other side, as far out as the ball: a crate's near part, its far part 3 beyond.
            SceneObject& crate = Object("Crate", Vec3(-p.x - 1.5f, 0, 0));
            crate.Add<Rigidbody>().isKinematic = true;
            for (auto [name, x] : {std::pair{"Near", 1.5f}, std::pair{"Far", -1.5f}}) {
                SceneObject& part = s.Object(name);
                part.SetParent(&crate, false);
                part.GetTransform().SetLocalPosition(Vec3(x, 0, 0));
                part.Add<BoxCollider>().size = Vec3(0.5f);
            }
            s.Simulate(0.1);
            EXPECT_EQ(log.Count("TriggerEnter Ball"), p.meets ? 1 : 0) << ::testing::PrintToString(log.Runs());
            EXPECT_EQ(log.Count("TriggerEnter Near"), p.meets ? 1 : 0) << ::testing::PrintToString(log.Runs());
            EXPECT_EQ(log.Count("TriggerEnter Far"), 0) << ::testing::PrintToString(log.Runs());
            SceneObject::Destroy(zone);
            SceneObject::Destroy(ball.Owner());
            SceneObject::Destroy(crate);
            s.Frames(1);
        }
    }
}

// A game zone whose rule lives in a base class; the zone itself overrides nothing.
class ZoneRule : public Behaviour {
public:
    std::vector<std::string> lines;
    void OnTriggerEnter(Collider& other) override { lines.push_back("TriggerEnter " + other.Owner().Name()); }
    void OnTriggerExit(Collider& other) override { lines.push_back("TriggerExit " + other.Owner().Name()); }
};
class LavaZone final : public ZoneRule {};

TEST_F(Triggers, ReachHooksABehaviourInheritsFromItsBaseClass) {
    auto& lava = Box("Lava", Vec3(0), Vec3(2), true).Owner().Add<LavaZone>();
    Rigidbody& ball = Ball("Ball", Vec3(-3, 0, 0));
    ball.SetVelocity(Vec3(kSpeed, 0, 0));
    s.Simulate(1.5);
    EXPECT_EQ(lava.lines, (std::vector<std::string>{"TriggerEnter Ball", "TriggerExit Ball"}));
}

TEST_F(Triggers, NeedABodyOnOneSide) {
    auto& volume = Box("Volume", Vec3(0), Vec3(2), true).Owner().Add<ContactLog>();
    Box("Crate", Vec3(0), Vec3(1));
    Box("Zone", Vec3(0.5f, 0, 0), Vec3(1), true);
    s.Simulate(0.5);
    EXPECT_TRUE(volume.lines.empty()) << ::testing::PrintToString(volume.lines);
}

TEST_F(Triggers, ReachTheColliderObjectAndItsBodysObject) {
    // The action zone is a trigger on a child of the player, which has the body.
    Rigidbody& player = Ball("Player", Vec3(0, 0, -5));
    auto& playerLog = player.Owner().Add<ContactLog>();
    SceneObject& zone = s.Object("ActionZone", &player.Owner());
    zone.GetTransform().SetLocalPosition(Vec3(0, 0, 2));
    zone.Add<SphereCollider>().isTrigger = true;
    auto& zoneLog = zone.Add<ContactLog>();
    auto& crateLog = Box("Crate", Vec3(0, 0, -1.5f), Vec3(1), true).Owner().Add<ContactLog>();

    player.SetVelocity(Vec3(0, 0, 2));
    s.Simulate(0.6);  // the zone, 2 ahead of the player, reaches the crate after 0.25 s, the player after 1.25 s
    EXPECT_EQ(zoneLog.lines.at(0), "TriggerEnter Crate");
    EXPECT_EQ(playerLog.lines.at(0), "TriggerEnter Crate");
    EXPECT_EQ(crateLog.lines.at(0), "TriggerEnter ActionZone");
    // The zone moves with the body and never touches the body's own ball.
    EXPECT_EQ(zoneLog.Count("TriggerEnter Player"), 0);
}

TEST_F(Triggers, AVolumeThatMeetsNoTriggersStillMeetsBodies) {
    for (bool meets : {true, false}) {
        SCOPED_TRACE(meets ? "meets triggers" : "meets no triggers");
        BoxCollider& watch = Box("Watch", Vec3(0), Vec3(2), true);
        watch.meetsTriggers = meets;
        auto& watchLog = watch.Owner().Add<ContactLog>();
        // A ball carrying a trigger zone on a child crosses the volume.
        Rigidbody& ball = Ball("Ball", Vec3(-4, 0, 0));
        SceneObject& zone = s.Object("Zone", &ball.Owner());
        zone.Add<SphereCollider>().isTrigger = true;
        auto& zoneLog = zone.Add<ContactLog>();
        ball.SetVelocity(Vec3(kSpeed, 0, 0));
        s.Simulate(1.5);
        EXPECT_EQ(watchLog.Count("TriggerEnter Ball"), 1);
        EXPECT_EQ(watchLog.Count("TriggerEnter Zone"), meets ? 1 : 0);
        EXPECT_EQ(zoneLog.Count("TriggerEnter Watch"), meets ? 1 : 0);
        SceneObject::Destroy(watch.Owner());
        SceneObject::Destroy(ball.Owner());
        s.Frames(1);
    }
}

// The shipped layer names: the test data folder has none.
TEST(TriggerLayers, AVolumeMeetsOnlyItsContactLayersAndIsNotMetByTheRest) {
    SceneTestContext s{ShippedContentOptions()};
    auto ball = [&](const std::string& name, const std::string& layer, float z) -> Rigidbody& {
        SceneObject& o = s.Object(name);
        o.SetLayer(Layers::NameToLayer(layer));
        o.GetTransform().SetPosition(Vec3(-4, 0, z));
        o.Add<SphereCollider>().radius = 0.3f;
        auto& body = o.Add<Rigidbody>();
        body.useGravity = false;
        return body;
    };
    SceneObject& watch = s.Object("Watch");
    auto& box = watch.Add<BoxCollider>();
    box.size = Vec3(2, 2, 6);
    box.isTrigger = true;
    box.contactLayers = {"Player"};
    auto& watchLog = watch.Add<ContactLog>();
    Rigidbody& hero = ball("Hero", "Player", -1);
    Rigidbody& thug = ball("Thug", "Enemy", 1);
    auto& thugLog = thug.Owner().Add<ContactLog>();
    s.Frames(1);
    hero.SetVelocity(Vec3(kSpeed, 0, 0));
    thug.SetVelocity(Vec3(kSpeed, 0, 0));
    s.Simulate(1.5);
    EXPECT_EQ(watchLog.Count("TriggerEnter Hero"), 1);
    EXPECT_EQ(watchLog.Count("TriggerExit Hero"), 1);
    EXPECT_EQ(watchLog.Count("TriggerEnter Thug"), 0);
    EXPECT_TRUE(thugLog.lines.empty()) << ::testing::PrintToString(thugLog.lines);
}

// A kinematic body left standing sleeps: what comes to it is still met, and moving it
// again carries its volume with it.
TEST_F(Triggers, AStillKinematicBodyKeepsMeetingAndMovesWhenMovedAgain) {
    Rigidbody& post = Ball("Post", Vec3(0));
    post.isKinematic = true;
    SceneObject& eye = s.Object("Eye", &post.Owner());
    eye.GetTransform().SetLocalPosition(Vec3(0, 0, 2));
    eye.Add<BoxCollider>().isTrigger = true;
    auto& eyeLog = eye.Add<ContactLog>();
    auto& postLog = post.Owner().Add<ContactLog>();
    s.Simulate(3);  // long enough for any body to fall asleep
    EXPECT_TRUE(eyeLog.lines.empty()) << ::testing::PrintToString(eyeLog.lines);

    Rigidbody& ball = Ball("Visitor", Vec3(-4, 0, 2), 0.3f);
    ball.SetVelocity(Vec3(kSpeed, 0, 0));
    s.Simulate(0.7);
    EXPECT_EQ(eyeLog.Count("TriggerEnter Visitor"), 1);
    SceneObject::Destroy(ball.Owner());
    s.Frames(1);

    auto& mark = Box("Mark", Vec3(10, 0, 2), Vec3(1), true).Owner().Add<ContactLog>();
    s.Simulate(1);
    EXPECT_TRUE(mark.lines.empty());
    post.MovePosition(Vec3(10, 0, 0));
    s.Simulate(0.1);
    EXPECT_EQ(mark.Count("TriggerEnter Eye"), 1);
    EXPECT_EQ(postLog.Count("TriggerEnter Mark"), 1);
    EXPECT_NEAR(Math::Distance(eye.GetTransform().Position(), Vec3(10, 0, 2)), 0, 1e-4f);
}

// Each way a contact may end without an exit; `back` undoes it, or is empty when it
// cannot be undone.
struct SilentEnd {
    const char* how;
    std::function<void(Collider& volume, Rigidbody& ball)> end;
    std::function<void(Collider& volume, Rigidbody& ball)> back;
};

TEST_F(Triggers, AContactEndedByTheGameHasNoExitAndComesBackAsAFreshEnter) {
    const SilentEnd cases[] = {
        {"the volume's collider is disabled", [](Collider& v, Rigidbody&) { v.SetEnabled(false); },
         [](Collider& v, Rigidbody&) { v.SetEnabled(true); }},
        {"the ball's collider is disabled",
         [](Collider&, Rigidbody& b) { b.Owner().Get<Collider>()->SetEnabled(false); },
         [](Collider&, Rigidbody& b) { b.Owner().Get<Collider>()->SetEnabled(true); }},
        {"the ball's object is deactivated", [](Collider&, Rigidbody& b) { b.Owner().SetActive(false); },
         [](Collider&, Rigidbody& b) { b.Owner().SetActive(true); }},
        {"the ball's collider is destroyed",
         [](Collider&, Rigidbody& b) { SceneObject::Destroy(*b.Owner().Get<Collider>()); }, nullptr},
        {"the volume's collider is destroyed", [](Collider& v, Rigidbody&) { SceneObject::Destroy(v); }, nullptr},
    };
    for (const SilentEnd& c : cases) {
        SCOPED_TRACE(c.how);
        Collider& volume = Box("Volume", Vec3(0), Vec3(2), true);
        SceneObject& volumeObject = volume.Owner();
        auto& volumeLog = volume.Owner().Add<ContactLog>();
        Rigidbody& ball = Ball("Ball", Vec3(0));
        auto& ballLog = ball.Owner().Add<ContactLog>();
        s.Simulate(0.2);
        ASSERT_EQ(volumeLog.lines.at(0), "TriggerEnter Ball");

        s.Object("Game").Add<DuringFrame>().call = [&] { c.end(volume, ball); };
        s.Frames(1);
        volumeLog.lines.clear();
        ballLog.lines.clear();
        s.Simulate(0.2);
        EXPECT_TRUE(volumeLog.lines.empty()) << ::testing::PrintToString(volumeLog.lines);
        EXPECT_TRUE(ballLog.lines.empty()) << ::testing::PrintToString(ballLog.lines);

        if (c.back) {
            c.back(volume, ball);
            s.Simulate(0.2);
            ASSERT_FALSE(volumeLog.lines.empty());
            EXPECT_EQ(volumeLog.lines[0], "TriggerEnter Ball");
            EXPECT_EQ(ballLog.lines.at(0), "TriggerEnter Volume");
        }
        SceneObject::Destroy(volumeObject);
        SceneObject::Destroy(ball.Owner());
        s.Frames(1);
    }
}

// A collider switched off from inside a callback gets nothing more that step.
class SwitchOffOnEnter final : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

TEST_F(Triggers, ACallbackThatDisablesTheOtherColliderEndsItsContactsThere) {
    Box("Trap", Vec3(0), Vec3(2), true).Owner().Add<SwitchOffOnEnter>();
    auto& watcherLog = Box("Watcher", Vec3(0), Vec3(2), true).Owner().Add<ContactLog>();
    Rigidbody& ball = Ball("Ball", Vec3(0));
    s.Simulate(0.3);
    // The trap joined first, so it disabled the ball before the watcher's enter.
    EXPECT_FALSE(ball.Owner().Get<Collider>()->Enabled());
    EXPECT_TRUE(watcherLog.lines.empty()) << ::testing::PrintToString(watcherLog.lines);
}

}  // namespace
}  // namespace hg
