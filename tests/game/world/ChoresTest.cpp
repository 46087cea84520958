/*
 * Checks how chores in reach are chosen, started and finished. Chores in reach are listed in the
 * game manager's InteractableObjectsInRange, and SetCurrentInteractableObject makes one of them
 * current. InteractWithObject is the tap that starts clip chores and table pickups, while
 * InteractWithObject_LB is the press and release used for table work. Starting sets "VS_ID" and
 * "VS_Action" on the animator where a clip belongs to the chore, and finishing clears them,
 * switches off the chore's collider and gives the stick back. The start and end lists leave their
 * names in EventProbe::heard, whose order the tests compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WorldScene.h"
#include "platform/audio/AudioSource.h"

namespace hg::world_test {
namespace {

using Heard = std::vector<std::string>;

// Reads 0 when no chore is playing, so the tests use it to see both the start and the end of a
// chore.
int VsId(const WorldScene& w) { return w.animator->GetInteger("VS_ID"); }
bool VsAction(const WorldScene& w) { return w.animator->GetBool("VS_Action"); }

TEST(NearestChore, TheNearerObjectUnder100WinsTiesKeepTheFirstAndThePlayerTurnsToIt) {
    struct Case {
        std::vector<Vec3> objects;  // in list order
        int current;                // index that becomes current; -1 none
        bool currentBefore;         // another object was current before
    };
    const Case cases[] = {
        {{Vec3(0, 0, 6), Vec3(4, 0, 0)}, 1, false},
        {{Vec3(5, 0, 0), Vec3(0, 0, 5)}, 0, false},     // a tie keeps the earlier
        {{Vec3(0, 0, 150)}, -1, false},                 // 100 or more away: none chosen
        {{}, -1, true},                                 // an empty list clears the current object
    };
    for (const Case& c : cases) {
        WorldScene w;
        std::vector<InteractableObjectScript*> objects;
        for (size_t i = 0; i < c.objects.size(); ++i) {
            // The chores are raised by 2, but the facing is checked against the flat direction. A
            // player who tilted up toward the chore at (4, 2, 0) would reach a dot product of only
            // about 0.89.
            objects.push_back(&w.Chore("Chore" + std::to_string(i), c.objects[i] + Vec3(0, 2, 0), ActionType::Shopping));
        }
        w.Settle();
        InteractableObjectScript& before = w.Chore("Before", Vec3(-30, 0, 0), ActionType::Shopping);
        if (c.currentBefore) w.gm->CurrentInteractableObject = before;
        // The list is filled by hand after Settle, so the choice is tested at distances well
        // beyond the player's reach.
        for (InteractableObjectScript* o : objects) w.gm->InteractableObjectsInRange.push_back(o);
        w.gm->SetCurrentInteractableObject();

        if (c.current >= 0) {
            EXPECT_EQ(w.gm->CurrentInteractableObject.Get(), objects[c.current]);
            const Vec3 toward = glm::normalize(c.objects[c.current]);
            EXPECT_NEAR(glm::dot(w.player->GetTransform().Forward(), toward), 1, 1e-4f);
        } else {
            EXPECT_FALSE(w.gm->CurrentInteractableObject);
        }
        // The bound reads 100 again after the search. A shorter distance left in it, such as 4,
        // could hide a chore at 5 from the next search.
        EXPECT_FLOAT_EQ(w.gm->ClosestDistance, 100);
    }
}

TEST(NearestChore, NoneNearerThan100LeavesTheCurrentObjectAsItWas) {
    WorldScene w;
    InteractableObjectScript& far = w.Chore("Far", Vec3(0, 0, 150), ActionType::Shopping);
    InteractableObjectScript& before = w.Chore("Before", Vec3(-30, 0, 0), ActionType::Shopping);
    w.Settle();
    w.gm->CurrentInteractableObject = before;
    // A list with nothing near enough differs from an empty one: here the current object is kept,
    // while an empty list clears it.
    w.gm->InteractableObjectsInRange = {far};
    w.gm->SetCurrentInteractableObject();
    EXPECT_EQ(w.gm->CurrentInteractableObject.Get(), &before);
}

TEST(Chores, InReachTheyAreListedAndLeavingReachChoosesAgainAmongTheRest) {
    WorldScene w;
    InteractableObjectScript& left = w.Chore("Left", Vec3(-0.3f, 0.9f, 1.2f), ActionType::Shopping);
    InteractableObjectScript& right = w.Chore("Right", Vec3(0.5f, 0.9f, 1.0f), ActionType::WaterGroundOnFeet);
    w.Settle();
    ASSERT_EQ(w.gm->InteractableObjectsInRange.size(), 2u);
    // Both chores are at the same height, so the flat distance decides: Right is about 1.12 away
    // and Left about 1.24.
    EXPECT_EQ(w.gm->CurrentInteractableObject.Get(), &right);
    EXPECT_TRUE(w.InteractionButtonShown());
    right.GetTransform().SetPosition(Vec3(5, 0.9f, 5));
    w.Settle();
    EXPECT_EQ(w.gm->InteractableObjectsInRange.size(), 1u);
    EXPECT_EQ(w.gm->CurrentInteractableObject.Get(), &left);
}

// Each clip chore plays its clip by "VS_ID" with the stick off until the clip's end
// event; a press of the table-work kind does nothing to it.
TEST(Chores, ATapPlaysTheKindsClipAndItsEndEventFinishesIt) {
    struct Case {
        ActionType kind;
        int vsId;
        const char* state;
    };
    const Case cases[] = {
        {ActionType::PickableObjectOnGround, 2, "Pick From Ground"},
        {ActionType::PickableObjectsOnGround, 3, "Pick Objects From Ground"},
        {ActionType::PullObjectOnGroundOnKnees, 4, "Pull On Knees"},
        {ActionType::PullObjectOnGroundOnFeet, 5, "Pull On Feet"},
        {ActionType::DigAndPlantSeedsOnKnees, 6, "Dig And Plant Seeds"},
        {ActionType::PlantObjectInGroundOnKnees, 7, "Plant In Ground"},
        {ActionType::WaterGroundOnFeet, 8, "Water Ground"},
        {ActionType::Shopping, 1, "Shopping"},
    };
    for (const Case& c : cases) {
        WorldScene w;
        InteractableObjectScript& chore = w.Chore("Chore", Vec3(0, 0.9f, 1.2f), c.kind);
        w.Settle();
        ASSERT_EQ(w.gm->CurrentInteractableObject.Get(), &chore);
        // The table-work press comes first, while nothing is playing, so a chore wrongly started
        // by it would show as a "start" in the list.
        w.gm->InteractWithObject_LB(true);
        EXPECT_TRUE(EventProbe::heard.empty());

        w.gm->InteractWithObject();
        EXPECT_EQ(VsId(w), c.vsId);
        EXPECT_TRUE(VsAction(w));
        EXPECT_FALSE(w.interactionButton->interactable);
        EXPECT_FALSE(w.controller->receiveLeftStickInput);
        EXPECT_EQ(EventProbe::heard, Heard{"start"});
        // A short wait lets the animator blend into the clip; the state is not checked in the
        // frame of the tap.
        w.s.Simulate(0.3);
        EXPECT_TRUE(w.animator->GetCurrentStateInfo(0).IsName(c.state)) << c.state;

        w.s.Simulate(3.5);  // the clip's end event
        EXPECT_EQ(VsId(w), 0);
        EXPECT_FALSE(VsAction(w));
        EXPECT_EQ(EventProbe::heard, (Heard{"start", "end"})) << c.state;
        EXPECT_TRUE(w.controller->receiveLeftStickInput);
        EXPECT_FALSE(w.InteractionButtonShown());
        EXPECT_TRUE(w.interactionButton->interactable);
        EXPECT_FALSE(w.gm->CurrentInteractableObject);
        // With its collider off the finished chore can no longer come into reach, so it is not
        // offered a second time.
        EXPECT_FALSE(chore.Get<SphereCollider>()->Enabled());
        EXPECT_TRUE(w.animator->GetCurrentStateInfo(0).IsName("Free Movement")) << c.state;
    }
}

TEST(Chores, AnObjectOnATableFinishesInTheTapThatStartsItAndPlaysItsSound) {
    WorldScene w;
    std::filesystem::create_directories(w.content.root + "/audio");
    std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/audio/ui_click.wav", w.content.root + "/audio/done.wav");
    // At 1.2 away the item is nearer than Other at about 1.36, so it is the one the tap acts on.
    InteractableObjectScript& item = w.Chore("Item", Vec3(0, 0.9f, 1.2f), ActionType::PickableObjectOnTable);
    auto& sound = item.Owner().Add<AudioSource>();
    sound.SetClip("audio/done.wav");
    item.Sound_Fx = sound;
    InteractableObjectScript& other = w.Chore("Other", Vec3(-0.4f, 0.9f, 1.3f), ActionType::Shopping);
    w.Settle();
    ASSERT_EQ(w.gm->CurrentInteractableObject.Get(), &item);

    w.gm->InteractWithObject();
    // Both lists have run before the tap returns and no clip is involved, which is why "VS_ID" is
    // 0 and the stick is on straight afterwards.
    EXPECT_EQ(EventProbe::heard, (Heard{"start", "end"}));
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(VsId(w), 0);
    EXPECT_TRUE(w.controller->receiveLeftStickInput);
    EXPECT_FALSE(item.Get<SphereCollider>()->Enabled());
    // The other object in reach is current, but the button waits for the next to come in reach.
    EXPECT_EQ(w.gm->CurrentInteractableObject.Get(), &other);
    EXPECT_FALSE(w.InteractionButtonShown());
    w.Settle();
    // The item's collider is off, so after physics has run just Other remains in the list.
    EXPECT_EQ(w.gm->InteractableObjectsInRange.size(), 1u);
}

TEST(TableWork, ReleasingResetsTheBarAndHolding5SecondsCompletesItOnce) {
    WorldScene w;
    InteractableObjectScript& bench = w.Chore("Bench", Vec3(0, 0.9f, 1.2f), ActionType::WorkingOnTable);
    w.Settle();
    ASSERT_EQ(w.gm->CurrentInteractableObject.Get(), &bench);
    w.gm->InteractWithObject();  // a tap is not how table work starts
    EXPECT_TRUE(EventProbe::heard.empty());

    w.gm->InteractWithObject_LB(true);
    EXPECT_EQ(VsId(w), 9);
    EXPECT_TRUE(VsAction(w));
    EXPECT_TRUE(w.ui->LB_LoadingBarBG->ActiveSelf());
    w.s.Simulate(2);
    // The bar fills over 5 s, so 2 s of holding gives 2 / 5 = 0.4.
    EXPECT_NEAR(w.ui->LB_tParam, 0.4f, 0.01f);
    EXPECT_NEAR(w.ui->LB_LoadingBarImage->FillAmount(), 0.4f, 0.01f);

    w.gm->InteractWithObject_LB(false);
    EXPECT_EQ(w.ui->LB_tParam, 0);
    EXPECT_EQ(VsId(w), 0);
    EXPECT_FALSE(VsAction(w));
    EXPECT_FALSE(w.controller->receiveLeftStickInput);  // a release leaves the stick off
    // The release resets the values at once, but the bar's background is hidden by the next
    // frame's update.
    w.s.Frames(1);
    EXPECT_FALSE(w.ui->LB_LoadingBarBG->ActiveSelf());

    w.gm->InteractWithObject_LB(true);
    // The second hold has to last the full 5 s: 4.9 s is not enough and 5.1 s is. If the first 2 s
    // had been kept, this hold would already have finished after 3 s.
    w.s.Simulate(4.9);
    // Three calls have been made, press, release and press, and three starts are expected, so the
    // release counts as well.
    EXPECT_EQ(EventProbe::heard, (Heard{"start", "start", "start"}));
    EXPECT_TRUE(bench.Get<SphereCollider>()->Enabled());
    w.s.Simulate(0.2);
    EXPECT_EQ(EventProbe::heard, (Heard{"start", "start", "start", "end"}));
    EXPECT_TRUE(w.ui->LB_LoadingBarFull);
    EXPECT_EQ(VsId(w), 0);
    EXPECT_FALSE(VsAction(w));
    EXPECT_FALSE(w.ui->LB_LoadingBarBG->ActiveSelf());
    EXPECT_EQ(w.ui->LB_LoadingBarImage->FillAmount(), 0);
    EXPECT_FALSE(w.InteractionButtonShown());
    EXPECT_FALSE(w.gm->CurrentInteractableObject);
    EXPECT_FALSE(bench.Get<SphereCollider>()->Enabled());
    EXPECT_TRUE(w.controller->receiveLeftStickInput);
    // The button has not been released, so a full bar must not complete the work again while it is
    // still held.
    w.s.Simulate(1);
    EXPECT_EQ(EventProbe::heard.size(), 4u);
}

TEST(Chores, TheClipsEndEventWithNoCurrentObjectDoesNothing) {
    WorldScene w;
    InteractableObjectScript& chore = w.Chore("Chore", Vec3(0, 0.9f, 6), ActionType::Shopping);
    w.Settle();
    ASSERT_FALSE(w.gm->CurrentInteractableObject);
    // The stick is switched off by hand to show that the end event leaves it alone: with no
    // current object it returns before restoring input or running a list.
    w.controller->receiveLeftStickInput = false;
    w.script->InteractionEnd();
    EXPECT_TRUE(EventProbe::heard.empty());
    EXPECT_FALSE(w.controller->receiveLeftStickInput);
    EXPECT_TRUE(chore.Get<SphereCollider>()->Enabled());
}

}  // namespace
}  // namespace hg::world_test
