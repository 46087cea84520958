/*
 * Runs the player's script inside a ready-made fight scene and checks what it decides or writes
 * elsewhere: its references, its choice of target, the animator's swim value and how an enemy
 * reacts to a dead player. The tests set public fields or start routines by name, mostly let
 * frames pass, then read the script, the animator or the controller. The last test does without
 * the fight scene and drives a plain mover through axis overrides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FightScene.h"
#include "platform/input/Input.h"
#include "player/Player.h"

namespace hg {
namespace {

using fight_test::FightScene;

TEST(PlayerScript, BeforeTheFirstFrameItTakesItsPartsAndSetsWalkOnly) {
    FightScene f;
    EXPECT_EQ(f.script->vtdc.Get(), f.controller);
    EXPECT_EQ(f.script->animator.Get(), f.animator);
    EXPECT_EQ(f.script->gm.Get(), f.gm);
    EXPECT_EQ(f.script->uicontroller.Get(), f.ui);
    EXPECT_TRUE(f.controller->isWalkOnly);
}

TEST(CheckDistance, TheNearestLiveEnemyUnder100BecomesTheTargetAndThePlayerTurnsOnlyAboutY) {
    struct Case {
        std::vector<Vec3> enemies;  // in list order
        int dead;                   // index of a dead one, -1 none
        int target;                 // index chosen, -1 none
    };
    // The list is walked in order, and a dead entry drops the choice made so far: in the last row
    // the enemy at 3 is chosen, then the dead one at 9 clears it.
    const Case cases[] = {
        {{Vec3(5, 0, 0), Vec3(0, 0, 5)}, -1, 0},           // a tie keeps the earlier
        {{Vec3(0, 0, 8), Vec3(-3, 0, 0)}, -1, 1},
        {{Vec3(0, 0, 120)}, -1, -1},                        // 100 or more away: never
        {{Vec3(0, 0, 3), Vec3(0, 0, 9)}, 0, 1},
        {{Vec3(0, 0, 3), Vec3(0, 0, 9)}, 1, -1},            // a dead one later clears the choice
    };
    for (const Case& c : cases) {
        FightScene f;
        std::vector<EnemyAI_Alternate*> enemies;
        for (size_t i = 0; i < c.enemies.size(); ++i) {
            Vec3 at = c.enemies[i];
            at.y = 2;  // higher than the player: the turn stays level
            enemies.push_back(&f.Enemy("E" + std::to_string(i), at));
        }
        f.s.Frames(1);
        for (EnemyAI_Alternate* e : enemies) f.script->enemiesInSight.push_back(e->Owner());
        if (c.dead >= 0) enemies[c.dead]->isDead = true;
        f.script->CheckDistance();
        if (c.target < 0) {
            EXPECT_FALSE(f.script->currentFireTarget);
        } else {
            ASSERT_TRUE(f.script->currentFireTarget);
            EXPECT_EQ(f.script->currentFireTarget.Get(), &enemies[c.target]->Owner());
            // The case's own vector still has y 0, so a dot product of 1 with it means the player
            // did not tilt up towards the raised enemy.
            Vec3 toward = c.enemies[c.target];
            EXPECT_NEAR(glm::dot(f.player->GetTransform().Forward(), glm::normalize(toward)), 1, 1e-4f);
        }
        EXPECT_EQ(f.script->enemiesInSight.size(), c.enemies.size() - (c.dead >= 0 ? 1 : 0));
        // Back at the full range after the call, so a near target found now does not narrow the
        // next search.
        EXPECT_FLOAT_EQ(f.script->closestDistance, 100);
    }
}

TEST(Swimming, BlendsEndAtExactlyOneAndZeroAndABlendInStartsFromTheCurrentValue) {
    FightScene f;
    f.script->StartRoutine("SetSwimTo1");
    f.s.Simulate(0.5);
    // Compared exactly: the blend has to finish on the value itself, not on a sum of steps that
    // rounding leaves close to it.
    EXPECT_EQ(f.animator->GetFloat("Swim"), 1.0f);
    EXPECT_EQ(f.script->swimAnimatorValue, 1.0f);
    EXPECT_FALSE(f.controller->isWalkOnly);

    f.script->StartRoutine("SetSwimTo0");
    f.s.Frames(3);
    const float part = f.animator->GetFloat("Swim");
    EXPECT_GT(part, 0);
    EXPECT_LT(part, 1);
    // Stopped first, as two running blends would both write Swim.
    f.script->StopRoutine("SetSwimTo0");
    f.script->StartRoutine("SetSwimTo1");
    f.s.Frames(1);
    // One step of 0.1 from where the other blend stopped: 0.7 would give 0.8, not 0.1.
    EXPECT_NEAR(f.animator->GetFloat("Swim"), part + 0.1f, 1e-5f);
    f.s.Simulate(0.5);
    EXPECT_EQ(f.animator->GetFloat("Swim"), 1.0f);

    f.script->StartRoutine("SetSwimTo0");
    f.s.Simulate(0.5);
    EXPECT_EQ(f.animator->GetFloat("Swim"), 0.0f);
    EXPECT_EQ(f.script->swimAnimatorValue, 0.0f);
}

TEST(PlayerScript, AfterThePlayerDiesTheEnemyInTheZoneHoldsItsAlertState) {
    FightScene f;
    auto& enemy = f.Enemy("Thug", Vec3(0, 0, 5));
    f.s.Frames(1);
    f.zone->currentTarget = enemy.Owner();
    f.controller->currentHealth = 0;
    f.s.Simulate(0.5);
    Animator& animator = *enemy.Owner().Get<Animator>();
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Alert") || animator.GetNextStateInfo(0).IsName("Alert"));
}

TEST(KeyboardMover, TurnsByTheHorizontalAxisAndMovesAlongItsForwardByTheVertical) {
    SceneTestContext s;
    auto& mover = s.Add<Player>("Walker");
    Input::SetAxisOverride("Horizontal", 1);
    s.Simulate(1.5);
    Input::ClearAxisOverrides();
    EXPECT_NEAR(mover.GetTransform().EulerAngles().y, 90, 1.5f);
    Input::SetAxisOverride("Vertical", 0.5f);
    s.Simulate(1);
    Input::ClearAxisOverrides();
    // At a yaw of 90 forward is +x. Half the axis for one second gives 5 units, so the full axis
    // means 10 a second.
    EXPECT_NEAR(mover.GetTransform().Position().x, 5, 0.2f);
    EXPECT_NEAR(mover.GetTransform().Position().z, 0, 0.2f);
}

}  // namespace
}  // namespace hg
