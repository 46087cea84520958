/*
 * Checks how objects are picked up, carried, put down and delivered in a small world where a zone
 * offers the player what is in reach. The usual path is to place a crate, call Settle so that the
 * offer catches up, then call DynamicActionButton, which picks the offered object or, with one in
 * hand, puts it down. Results are read from flags on the player's script, the zone and the object,
 * and from the event names gathered in EventProbe::heard. Other tests cover breaking on landing,
 * the delivery count and what is offered after a delivery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WorldScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"

namespace hg::world_test {
namespace {

using Height = DynamicObjectScript::ObjectHeightLevel;
using Interaction = SpecialAttackZoneScript::InteractionType;

// Counts exact matches of one event name. The tests need the list to start empty with each new
// WorldScene: in the put-down test the last case expects one "dropped right" again, although the
// case before it has already caused one.
size_t Heard(const std::string& name) { return std::count(EventProbe::heard.begin(), EventProbe::heard.end(), name); }

TEST(Carrying, ACrouchingPlayerGetsNoOfferAndCannotPick) {
    struct Case {
        bool crouchBeforeReach;  // else the crate is offered first and the player crouches at the press
    };
    // Crouching is tried at two moments because two checks are involved: the zone must not make
    // the offer, and a press must be refused even when the offer was made before the player
    // crouched.
    for (const Case c : {Case{true}, Case{false}}) {
        WorldScene w;
        if (c.crouchBeforeReach) w.controller->crouch = true;
        DynamicObjectScript& crate = w.Crate("D_Crate", WorldScene::InReach());
        w.Settle();
        EXPECT_EQ(w.zone->interactionType, c.crouchBeforeReach ? Interaction::None : Interaction::allowPick);
        EXPECT_EQ(w.ActionButtonShown(), !c.crouchBeforeReach);
        w.controller->crouch = true;
        w.script->DynamicActionButton();
        w.Settle();
        EXPECT_FALSE(crate.isPicked);
        EXPECT_FALSE(w.script->inDynamicAction);
        EXPECT_EQ(Heard("picked"), 0u);
    }
}

TEST(Carrying, AGroundLevelPickIsAtOnceAndHoldsTheObjectAtTheCarryPoint) {
    WorldScene w;
    DynamicObjectScript& crate = w.Crate("D_Crate", WorldScene::InReach());
    w.Settle();
    ASSERT_EQ(w.zone->currentTarget_Dynamic.Get(), &crate.Owner());
    w.script->DynamicActionButton();
    // No frame runs between the press and these checks, so the pick has to be complete when
    // DynamicActionButton returns, without waiting for an animation event.
    EXPECT_TRUE(w.script->inDynamicAction);
    EXPECT_TRUE(crate.isPicked);
    EXPECT_EQ(Heard("picked"), 1u);
    // With the body kinematic and its collider off, physics neither pulls the held crate from the
    // carry point nor lets it collide with the player.
    EXPECT_TRUE(crate.Get<Rigidbody>()->isKinematic);
    EXPECT_FALSE(crate.Get<BoxCollider>()->Enabled());
    EXPECT_EQ(crate.Owner().Parent(), &w.script->ObjectCarryPoint->Owner());
    EXPECT_EQ(crate.GetTransform().LocalPosition(), Vec3(0));
    EXPECT_FLOAT_EQ(w.animator->GetFloat("PickCrate"), 1);
    EXPECT_TRUE(w.controller->receiveLeftStickInput);
    w.s.Simulate(0.5);
    EXPECT_TRUE(w.animator->GetCurrentStateInfo(0).IsName("Carry"));
}

// Away from a zone the press drops at once whatever the height; at a zone a
// waist-level object is put down by the clip, at its contact moment.
TEST(Carrying, PuttingDownPlaysTheClipOnlyForAWaistLevelObjectAtAZone) {
    struct Case {
        Height height;
        bool atZone;
        bool clip;
    };
    const Case cases[] = {
        {Height::GroundLevel, false, false},
        {Height::WaistLevel, false, false},
        {Height::GroundLevel, true, false},
        {Height::WaistLevel, true, true},
    };
    for (const Case& c : cases) {
        WorldScene w;
        DynamicObjectScript& crate = w.Crate("D_Crate", WorldScene::InReach(), c.height);
        w.Settle();
        w.script->DynamicActionButton();
        w.s.Simulate(1.2);  // a waist-level pick plays its clip too
        ASSERT_TRUE(w.script->inDynamicAction);
        // The delivery zone is added once the crate is in hand, so the pick before it runs the
        // same way in the cases with and without a zone.
        if (c.atZone) w.ZoneAtHand();
        w.Settle();
        ASSERT_EQ(w.zone->isNearDynamicObjectsZone, c.atZone);

        w.script->DynamicActionButton();
        // With the clip the press only begins the action: the object stays in hand and the stick
        // stays off until the contact moment. Without it, both flags have changed by the time the
        // call returns.
        EXPECT_EQ(w.script->inDynamicAction, c.clip);
        EXPECT_EQ(w.controller->receiveLeftStickInput, !c.clip);
        if (c.clip) {
            EXPECT_TRUE(w.animator->GetBool("InDynamicAction"));
            EXPECT_FLOAT_EQ(w.animator->GetFloat("PickCrate"), 0.3f);
            // At 0.3 s the clip is playing and the crate is still held. The contact moment falls
            // later, within the 1.6 s simulated after this.
            w.s.Simulate(0.3);
            EXPECT_TRUE(w.animator->GetCurrentStateInfo(0).IsName("Waist Pick"));
            EXPECT_TRUE(w.script->inDynamicAction);
            w.s.Simulate(0.6);
        }
        w.s.Simulate(1);
        EXPECT_FALSE(w.script->inDynamicAction);
        EXPECT_FALSE(w.animator->GetBool("InDynamicAction"));
        EXPECT_FLOAT_EQ(w.animator->GetFloat("PickCrate"), 0);
        EXPECT_TRUE(w.controller->receiveLeftStickInput);
        EXPECT_EQ(crate.Owner().Parent(), nullptr);
        EXPECT_EQ(crate.isOnDropZone, c.atZone);
        EXPECT_EQ(Heard("dropped right"), c.atZone ? 1u : 0u);
        EXPECT_EQ(crate.isPicked, c.atZone);  // landing away rests it; at a zone it stays picked
    }
}

TEST(Carrying, AFragileObjectDroppedAwayBreaksAndRunsItsDropListAfterWaitTimeOnEachLanding) {
    WorldScene w;
    std::filesystem::create_directories(w.content.root + "/audio");
    // The clip is loaded by a path relative to the content root, so the sound must first exist
    // under this scene's own root.
    std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/audio/prop_hit.wav", w.content.root + "/audio/hit.wav");
    SceneObject& shards = w.s.Object("Shards");
    shards.GetTransform().SetPosition(Vec3(0, -20, 0));
    shards.Add<ParticleSystem>();
    DynamicObjectScript& vase = w.Crate("D_Vase", WorldScene::InReach());
    // This flag makes the vase break when it lands away from a delivery zone. A delivery zone
    // clears it, as the delivery test checks.
    vase.DoNotDrop = true;
    vase.DropParticle = shards;
    vase.DropAudio = AudioClip::Load("audio/hit.wav").Value();
    vase.waitTime = 1.5f;
    SceneObject& floor = *SceneObject::Find("Floor");
    w.Settle();
    w.script->DynamicActionButton();
    w.Settle();
    w.script->DynamicActionButton();  // away from any zone: dropped at once

    // Landing shows as an AudioSource added to the floor. The limit of 60 frames turns a vase that
    // never lands into a failed assertion instead of an endless loop.
    int frames = 0;
    while (floor.GetAll<AudioSource>().empty() && frames++ < 60) w.s.Frames(1);  // it falls and lands
    ASSERT_EQ(floor.GetAll<AudioSource>().size(), 1u);
    EXPECT_TRUE(floor.GetAll<AudioSource>()[0]->IsPlaying());
    EXPECT_TRUE(vase.isPicked);
    ASSERT_EQ(vase.Owner().Children().size(), 1u);
    EXPECT_NE(vase.Owner().Children()[0]->Get<ParticleSystem>(), nullptr);
    w.s.Simulate(0.05);
    // The broken vase is shrunk to nothing rather than destroyed, because its drop list has yet to
    // run and it can still land again.
    EXPECT_EQ(vase.GetTransform().LocalScale(), Vec3(0));
    // The two steps bracket the 1.5 s wait: 0.05 + 1.35 gives 1.4 s, when the list must not have
    // run, and 0.2 more gives 1.6 s, when it must have.
    w.s.Simulate(1.35);
    EXPECT_EQ(Heard("dropped"), 0u);
    w.s.Simulate(0.2);
    EXPECT_EQ(Heard("dropped"), 1u);

    // Broken, it is still picked: landing again breaks it again.
    const size_t breaks = floor.GetAll<AudioSource>().size();
    const size_t drops = Heard("dropped");
    vase.GetTransform().SetPosition(vase.GetTransform().Position() + Vec3(0, 0.8f, 0));
    // Long enough for the fall and the 1.5 s wait after it. The checks ask for more than before,
    // not for an exact number, so several landings in this time also pass.
    w.s.Simulate(2.5);
    EXPECT_GT(floor.GetAll<AudioSource>().size(), breaks);
    EXPECT_GT(vase.Owner().Children().size(), 1u);
    EXPECT_GT(Heard("dropped"), drops);
}

TEST(DeliveryZone, ThreeRequiredRunsItsListOnTheThirdDeliveryOnlyAndAgainWhenTheCountComesBack) {
    WorldScene w;
    DynamicObjectsZone& zone = w.DeliveryZone(Vec3(0, 0, 10), Vec3(3, 2, 3), 3);
    std::vector<DynamicObjectScript*> crates;
    for (int i = 0; i < 4; ++i) {
        // The crates drop in at x -0.9, -0.3, 0.3 and 0.9, so they come down side by side inside
        // the zone.
        crates.push_back(&w.Crate("D_Crate" + std::to_string(i), Vec3(i * 0.6f - 0.9f, 1.5f, 10)));
        crates.back()->DoNotDrop = true;
        w.s.Simulate(0.6);
        EXPECT_EQ(zone.crates.size(), static_cast<size_t>(i + 1));
        // The fourth delivery must leave the count of "delivered" at 1: the list runs when the
        // number of crates becomes 3, not whenever it is 3 or more.
        EXPECT_EQ(Heard("delivered"), i >= 2 ? 1u : 0u) << "after delivery " << i + 1;
        EXPECT_TRUE(crates.back()->isOnDropZone);
        EXPECT_FALSE(crates.back()->DoNotDrop);
    }
    DebugLines::Clear();
    // The count goes from 4 to 3 to 2. It passes the required 3 on the way down, yet "delivered"
    // stays at 1, so removing a crate never runs the list here.
    zone.RemoveCrates(crates[3]->Get<BoxCollider>());
    zone.RemoveCrates(crates[2]->Get<BoxCollider>());
    EXPECT_EQ(DebugLines::Count("Remove Crates"), 2u);
    EXPECT_EQ(zone.crates.size(), 2u);
    EXPECT_TRUE(crates[2]->isOnDropZone);  // taken off the count, still delivered
    EXPECT_EQ(Heard("delivered"), 1u);
    // Adding one crate takes the count from 2 back to 3, which runs the list a second time.
    zone.AddCrates(crates[2]->Get<BoxCollider>());
    EXPECT_EQ(Heard("delivered"), 2u);
}

TEST(Carrying, PickingTheBabyHoldsItInTheBabyPose) {
    WorldScene w;
    DynamicObjectScript& baby = w.Crate("D_Baby", WorldScene::InReach());
    baby.isBaby = true;
    Animator& babyAnimator = baby.Owner().Add<Animator>();
    babyAnimator.SetController("animators/baby.json");
    // As the market wires it: picked, the player takes the cradling pose.
    baby.OnPickedEvents.Add({w.gm->Id(), "GameManager", "PlayerPickAnim", Value(true)});
    w.Settle();
    w.script->DynamicActionButton();
    w.s.Simulate(0.5);

    EXPECT_TRUE(babyAnimator.GetBool("BeingCarried"));
    EXPECT_TRUE(babyAnimator.GetCurrentStateInfo(0).IsName("Held Sitting"));
    EXPECT_EQ(baby.Owner().Parent(), &w.script->ObjectCarryPoint->Owner());
    // Unlike a crate, which sits exactly on the carry point, the baby is held at an offset and a
    // turn of its own.
    const Vec3 at = baby.GetTransform().LocalPosition();
    EXPECT_NEAR(at.x, -0.0462f, 1e-5f);
    EXPECT_NEAR(at.y, -0.2186f, 1e-5f);
    EXPECT_NEAR(at.z, -0.0295f, 1e-5f);
    const Vec3 angles = baby.GetTransform().LocalEulerAngles();
    // Angles read back in the range 0 to 360, so a negative pose angle is expected as 360 minus
    // its size: -6.00354 reads as 353.99646.
    EXPECT_NEAR(angles.x, 360 - 6.00354f, 1e-3f);
    EXPECT_NEAR(angles.y, 360 - 67.77155f, 1e-3f);
    EXPECT_NEAR(angles.z, 360 - 4.118896f, 1e-3f);
    EXPECT_TRUE(w.animator->GetCurrentStateInfo(0).IsName("Cradle Baby"));
}

TEST(Carrying, AnObjectNamedForCarryingWithoutItsScriptIsNeverOffered) {
    WorldScene w;
    SceneObject& box = w.s.Object("D_Box");
    // The box has the name prefix, a collider and a body like a real crate, which leaves the
    // absent DynamicObjectScript as the one reason to refuse it.
    box.GetTransform().SetPosition(WorldScene::InReach());
    box.Add<BoxCollider>().size = Vec3(0.45f);
    box.Add<Rigidbody>();
    w.Settle();
    EXPECT_EQ(w.zone->interactionType, Interaction::None);
    EXPECT_FALSE(w.zone->currentTarget_Dynamic);
    EXPECT_FALSE(w.ActionButtonShown());
    w.script->DynamicActionButton();
    EXPECT_FALSE(w.script->inDynamicAction);
    box.GetTransform().SetPosition(Vec3(0, 0.225f, 6));  // leaving reach changes nothing
    w.Settle();
    EXPECT_EQ(w.zone->interactionType, Interaction::None);
}

// Picks a crate in reach, carries it to a delivery zone at hand and puts it down there.
DynamicObjectScript& DeliverACrate(WorldScene& w) {
    DynamicObjectScript& crate = w.Crate("D_First", WorldScene::InReach());
    w.Settle();
    w.script->DynamicActionButton();
    w.ZoneAtHand(2);
    w.Settle();
    w.script->DynamicActionButton();
    w.s.Simulate(1);
    return crate;
}

TEST(Carrying, AfterADeliveryTheNextObjectInReachIsOffered) {
    WorldScene w;
    DynamicObjectScript& first = DeliverACrate(w);
    ASSERT_TRUE(first.isOnDropZone);
    EXPECT_EQ(w.zone->interactionType, Interaction::None);
    EXPECT_FALSE(w.zone->currentTarget_Dynamic);
    EXPECT_FALSE(w.ActionButtonShown());
    // The delivered crate is still close by, so this press would pick it up again if it had stayed
    // the target.
    w.script->DynamicActionButton();  // nothing on offer
    EXPECT_FALSE(w.script->inDynamicAction);

    DynamicObjectScript& second = w.Crate("D_Second", Vec3(-0.5f, 0.225f, 1.2f));
    w.Settle();
    EXPECT_EQ(w.zone->currentTarget_Dynamic.Get(), &second.Owner());
    EXPECT_EQ(w.zone->interactionType, Interaction::allowPick);
    w.script->DynamicActionButton();
    EXPECT_TRUE(second.isPicked);
}

// Walking back past a delivered crate must not offer it: the offer would stay on it
// after leaving, and the next crate could never be picked.
TEST(Carrying, ADeliveredObjectComingBackIntoReachIsNotOfferedAndLeavesTheNextOneFree) {
    WorldScene w;
    DynamicObjectScript& first = DeliverACrate(w);
    ASSERT_TRUE(first.isOnDropZone);

    // The crate is moved out, in and out again, with a Settle after each move so that the zone
    // sees every leave and entry separately.
    first.GetTransform().SetPosition(Vec3(0, 0.225f, 6));
    w.Settle();
    first.GetTransform().SetPosition(WorldScene::InReach());
    w.Settle();
    EXPECT_EQ(w.zone->interactionType, Interaction::None);
    EXPECT_FALSE(w.zone->currentTarget_Dynamic);
    first.GetTransform().SetPosition(Vec3(0, 0.225f, 6));
    w.Settle();

    DynamicObjectScript& second = w.Crate("D_Second", Vec3(-0.5f, 0.225f, 1.2f));
    w.Settle();
    // An offer still held by the first crate would show here as the wrong target, before the press
    // is even tried.
    EXPECT_EQ(w.zone->currentTarget_Dynamic.Get(), &second.Owner());
    w.script->DynamicActionButton();
    EXPECT_TRUE(second.isPicked);
}

}  // namespace
}  // namespace hg::world_test
