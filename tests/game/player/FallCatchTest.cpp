/*
 * Holds the player just above and just below a height between -19 and -21, then checks death at
 * once and the failed panel later.
 */
#include <gtest/gtest.h>

#include "../level/LevelTestScene.h"
#include "player/FallCatch.h"

namespace hg {
namespace {

TEST(FallCatch, APlayerBelowTheWorldDiesAndTheLevelFailsAsOnDeath) {
    struct Case {
        float height;
        bool dies;
    };
    for (const Case c : {Case{-19, false}, Case{-21, true}}) {
        SCOPED_TRACE(c.height);
        level_test::LevelScene level;
        level.player->Add<FallCatch>();
        // Without gravity the player keeps the height under test; from -19 it could otherwise sink
        // past the limit.
        level.player->Get<Rigidbody>()->useGravity = false;
        level.player->GetTransform().SetPosition(Vec3(0, c.height, 0));
        level.s.Simulate(0.1);
        EXPECT_EQ(level.controller->isDead, c.dies);
        level.s.Simulate(2.5);
        EXPECT_EQ(level.ui->LevelFailedPanel->ActiveSelf(), c.dies);
    }
}

}  // namespace
}  // namespace hg
