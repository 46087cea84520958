/*
 * Checks how the player's script selects guns, melee and throwing weapons, and how a selected one
 * fires. Armoury fills the script's weapon lists and buttons; a test then marks what is owned,
 * presses the selection methods and calls the firing ones. Results are read in three places that
 * have to agree: the script's current weapon, the weapon objects' active state and the UI's texts
 * and sprites. Firing also passes through the controller, which can refuse a start or a stop, so
 * script and animator may differ for a while.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FightScene.h"
#include "combat/GenericExplosion.h"
#include "platform/assets/SceneFiles.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerWeaponScript.h"

namespace hg {
namespace {

using fight_test::FightScene;

// Gives the script of one FightScene three guns, a bat and a knife. The guns are added in the
// order in which presses cycle through them, and each test decides which of them are available;
// the bat and the knife are available from the start. It keeps a reference to the scene, so it
// must not outlive it.
struct Armoury {
    explicit Armoury(FightScene& f) : f(f) {
        f.script->FireGun_Butt = &f.s.Object("FireGun_Butt");
        fireButton = &f.script->FireGun_Butt->Add<UIButton>();
        f.script->Attack_Button = &f.s.Object("Attack_Button");
        f.script->MeleeAttack_Butt = &f.s.Object("MeleeAttack_Butt");
        for (const char* name : {"Pistol", "Rifle", "Shotgun"}) {
            auto& gun = f.s.Object(name, f.player).Add<PlayerWeaponScript>();
            gun.weaponSprite = std::string("textures/") + name + ".png";
            gun.roundLeft = 12;
            f.script->RangedWeaponMeshes.push_back(&gun);
            guns.push_back(&gun);
        }
        auto& bat = f.s.Object("Bat", f.player).Add<PlayerAttackCheck>();
        bat.isAvailable = true;
        bat.weaponSprite = "textures/bat.png";
        f.script->MeleeWeaponMeshes.push_back(&bat);
        melee = &bat;
        auto& knife = f.s.Object("Knife", f.player).Add<PlayerWeaponScript>();
        knife.isAvailable = true;
        knife.roundLeft = 4;
        f.script->ThrowWeaponMeshes.push_back(&knife);
        thrown = &knife;
    }
    // Slot 0 shows the melee weapon, slot 1 the gun.
    std::string Detail(int slot) const { return f.ui->Detail_Section[slot]->sprite; }

    FightScene& f;
    UIButton* fireButton = nullptr;
    std::vector<PlayerWeaponScript*> guns;
    PlayerAttackCheck* melee = nullptr;
    PlayerWeaponScript* thrown = nullptr;
};

TEST(WeaponSelection, PressesCycleThroughTheOwnedGunsThenNone) {
    struct Case {
        std::vector<bool> owned;
        std::vector<const char*> presses;  // the selection after each press; "" none
    };
    // In the first row the unowned Rifle is skipped, the press after the last owned gun selects
    // nothing, and one more starts over at the Pistol.
    const Case cases[] = {
        {{true, false, true}, {"Pistol", "Shotgun", "", "Pistol"}},
        {{false, false, true}, {"Shotgun", "", "Shotgun"}},
        {{false, false, false}, {"", ""}},
    };
    for (const Case& c : cases) {
        FightScene f;
        Armoury a(f);
        for (size_t i = 0; i < c.owned.size(); ++i) a.guns[i]->isAvailable = c.owned[i];
        for (const char* expected : c.presses) {
            SCOPED_TRACE(expected);
            f.script->NextRangedWeapon();
            const std::string selected = f.script->currentRangedWeapon ? f.script->currentRangedWeapon->Owner().Name() : "";
            EXPECT_EQ(selected, expected);
            EXPECT_EQ(a.fireButton->interactable, selected != "");
            // Each gun starts with 12 rounds; with no gun selected the counter reads 0 and does
            // not keep the last gun's number.
            EXPECT_EQ(f.ui->gunAmmo_Count_UI->text, selected.empty() ? "0" : "12");
            EXPECT_EQ(a.Detail(1), selected.empty() ? f.ui->noWeaponImage : "textures/" + selected + ".png");
            for (PlayerWeaponScript* gun : a.guns) EXPECT_EQ(gun->Owner().ActiveSelf(), gun->Owner().Name() == selected);
        }
    }
}

TEST(WeaponSelection, AMeleeWeaponAndAGunExcludeEachOtherAndTheThrowWeaponStays) {
    FightScene f;
    Armoury a(f);
    a.guns[0]->isAvailable = true;
    // Selected first, so that it has to survive both the switch to melee and the switch back to a
    // gun.
    f.script->NextThrowableWeapon();
    f.script->NextRangedWeapon();
    f.script->NextMeleeWeapon();
    EXPECT_EQ(f.script->currentMeleeWeapon.Get(), a.melee);
    EXPECT_FALSE(f.script->currentRangedWeapon);
    // Dropping the gun also resets the index, so the next press begins at the first owned gun
    // again.
    EXPECT_EQ(f.script->currentRangedWeaponsIndex, 0);
    EXPECT_FALSE(a.guns[0]->Owner().ActiveSelf());
    EXPECT_FALSE(a.fireButton->interactable);
    EXPECT_EQ(f.ui->gunAmmo_Count_UI->text, "0");
    EXPECT_FALSE(f.script->Attack_Button->ActiveSelf());
    EXPECT_TRUE(f.script->MeleeAttack_Butt->ActiveSelf());

    f.script->NextRangedWeapon();
    EXPECT_EQ(f.script->currentRangedWeapon.Get(), a.guns[0]);
    EXPECT_FALSE(f.script->currentMeleeWeapon);
    EXPECT_FALSE(a.melee->Owner().ActiveSelf());
    EXPECT_EQ(a.Detail(0), f.ui->noWeaponImage);
    EXPECT_TRUE(f.script->Attack_Button->ActiveSelf());
    EXPECT_FALSE(f.script->MeleeAttack_Butt->ActiveSelf());
    EXPECT_EQ(f.script->currentThrowWeapon.Get(), a.thrown);
    EXPECT_EQ(f.ui->throw_Count_UI->text, "4");
}

// No Armoury here: with no weapons listed the selection calls have nothing to choose from and must
// simply return, while the equip flag still toggles on each call.
TEST(WeaponSelection, EmptySetsIgnoreTheirButtons) {
    FightScene f;
    f.script->Attack_Button = &f.s.Object("Attack_Button");
    f.script->Attack_Button->SetActive(false);
    f.script->NextRangedWeapon();
    f.script->NextMeleeWeapon();
    f.script->NextThrowableWeapon();
    f.script->Equip_Unequip_Gun();
    EXPECT_TRUE(f.script->isGunEquipped);
    f.script->Equip_Unequip_Gun();
    EXPECT_FALSE(f.script->isGunEquipped);
    EXPECT_EQ(f.ui->gunAmmo_Count_UI->text, "");
    EXPECT_EQ(f.ui->Detail_Section[0]->sprite, "");
}

TEST(Firing, StopFiringZeroesTheShootIdEvenWhereTheControllerIgnoresTheStop) {
    FightScene f;
    Armoury a(f);
    a.guns[0]->isAvailable = true;
    a.guns[0]->WeaponShootAnim_ID = 2;
    f.script->NextRangedWeapon();
    f.script->Firing();
    EXPECT_TRUE(f.script->isFiring);
    EXPECT_EQ(f.animator->GetInteger("WeaponShootID"), 2);
    // Puts the animator into a state in which the controller does not accept a stop. The script
    // must then clear its own flag and the shoot ID itself, without waiting for the controller to
    // agree.
    f.animator->Play("AttackB", 0);
    f.s.Frames(2);
    f.script->StopFiring();
    EXPECT_FALSE(f.script->isFiring);
    EXPECT_EQ(f.animator->GetInteger("WeaponShootID"), 0);
    EXPECT_TRUE(f.animator->GetBool("Firing"));  // the controller refused the stop
}

// A press during a hit reaction is refused by the controller; held through it, the gun
// fires once the player is back in the ready state, and a release during it fires nothing.
TEST(Firing, AFireButtonHeldThroughAHitReactionFiresOnceTheReactionEnds) {
    struct Case {
        const char* name;
        bool releasedDuringTheReaction;
        const char* stateAfter;
        int roundsAfter;
    };
    for (const Case& c : {Case{"held", false, "Fire", 11}, Case{"released", true, "Free Movement", 12}}) {
        SCOPED_TRACE(c.name);
        FightScene f;
        Armoury a(f);
        a.guns[0]->isAvailable = true;
        a.guns[0]->WeaponShootAnim_ID = 1;
        f.script->NextRangedWeapon();
        // The argument picks the reaction: 1 leads to the state HitRecoil1 asserted below.
        f.controller->TriggerRecoil(1);
        f.s.Simulate(0.1);
        ASSERT_EQ(f.controller->BaseLayerState().name, "HitRecoil1");
        f.script->Firing();
        f.s.Simulate(0.1);
        EXPECT_FALSE(f.animator->GetBool("Firing"));
        if (c.releasedDuringTheReaction) f.script->StopFiring();
        // Long enough for the reaction to end and a held button to fire. Only one round may go in
        // that time, 12 to 11, although the button is never released.
        f.s.Simulate(1.5);
        EXPECT_EQ(f.controller->BaseLayerState().name, c.stateAfter);
        EXPECT_EQ(a.guns[0]->roundLeft, c.roundsAfter);
    }
}

TEST(Firing, AShotHurtsOnlyAnEnemyTaggedEnemyWhoseTagIsListedAndTheLastRoundShowsZero) {
    struct Case {
        const char* tag;
        std::vector<std::string> enemyTags;
        int healthAfter;
    };
    // Both conditions are needed. Only the first row meets them and loses 30 of 100. The second
    // and third tags are listed but are not "Enemy"; the fourth is "Enemy" but the gun does not
    // list it.
    for (const Case& c : {Case{"Enemy", {"Enemy"}, 70}, Case{"Pedestrian", {"Enemy", "Pedestrian"}, 100},
                          Case{"NPC", {"NPC"}, 100}, Case{"Enemy", {"Pedestrian"}, 100}}) {
        SCOPED_TRACE(c.tag);
        FightScene f;
        Armoury a(f);
        auto& enemy = f.Enemy("Target", Vec3(0, 0, 6));
        SceneObject& muzzle = f.s.Object("Muzzle", f.player);
        muzzle.GetTransform().SetLocalPosition(Vec3(0, 1.2f, 0.5f));
        PlayerWeaponScript& gun = *a.guns[0];
        gun.isAvailable = true;
        gun.roundLeft = 1;
        gun.damage = 30;
        gun.enemyTags = c.enemyTags;
        gun.fireRaycastOrigin = &muzzle.GetTransform();
        f.script->NextRangedWeapon();
        f.s.Frames(2);
        enemy.Owner().SetTag(c.tag);
        f.script->WeaponFire();
        EXPECT_EQ(FightScene::Health(enemy), c.healthAfter);
        // The round is spent whether or not the target is hurt, so this holds in the rows that
        // leave the health at 100 too.
        EXPECT_EQ(f.ui->gunAmmo_Count_UI->text, "0");
        // An empty gun does no damage, and its count stays at 0 instead of going negative.
        f.script->WeaponFire();
        EXPECT_EQ(FightScene::Health(enemy), c.healthAfter);
        EXPECT_EQ(gun.roundLeft, 0);
    }
}

TEST(Throws, AnExplosiveIsLobbedAtFortyFiveDegreesAndACloseTargetGetsNoPush) {
    // 83.3 is 9.8 × 8.5, the squared speed that carries a 45 degree throw 8.5 units over level
    // ground: the distance of 10 less 1.5.
    EXPECT_NEAR(PlayerWeaponScript::LaunchSpeed(10), std::sqrt(83.3f), 1e-4f);
    EXPECT_NEAR(PlayerWeaponScript::LaunchSpeed(10), 9.13f, 0.01f);
    // Below 1.5 the same formula would take the root of a negative number, so the speed has to be
    // held at 0 there.
    for (const float close : {1.5f, 1.0f, 0.0f}) EXPECT_EQ(PlayerWeaponScript::LaunchSpeed(close), 0.0f);

    FightScene f;
    // Gravity is off so that the launch velocity can still be read unchanged some frames later,
    // and the 60 second delay keeps the grenade from exploding before that.
    f.content.Write("templates/test_grenade.json", R"({ "name": "ThrownGrenade", "components": [
        { "type": "SphereCollider", "radius": 0.1 },
        { "type": "Rigidbody", "mass": 1, "useGravity": false },
        { "type": "GenericExplosion", "itemType": "Grenade", "detonateDelay": 60 } ] })");
    SceneObject& hand = f.s.Object("Hand", f.player);
    hand.GetTransform().SetLocalPosition(Vec3(0, 1.5f, 0.4f));
    auto& grenade = f.s.Object("Grenade", &hand).Add<PlayerWeaponScript>();
    grenade.isAvailable = true;
    grenade.roundLeft = 2;
    grenade.fireRaycastOrigin = &hand.GetTransform();
    grenade.projectileWeapon_template = LoadTemplate("templates/test_grenade.json").Value();
    f.script->ThrowWeaponMeshes = {&grenade};
    f.script->NextThrowableWeapon();
    f.script->ThrowBladesFire();  // no target: 10 away
    f.s.Frames(3);
    SceneObject* thrown = SceneObject::Find("ThrownGrenade");
    ASSERT_NE(thrown, nullptr);
    const Vec3 v = thrown->Get<Rigidbody>()->Velocity();
    EXPECT_NEAR(glm::length(v), 9.13f, 0.05f);
    // Equal upward and forward parts, about 6.46 each, are what makes the angle 45 degrees.
    EXPECT_NEAR(v.y, v.z, 0.05f);
    // The hand must not keep the tilt of the throw, or the next one would start from a turned
    // origin.
    EXPECT_EQ(hand.GetTransform().LocalRotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(f.ui->throw_Count_UI->text, "1");
}

}  // namespace
}  // namespace hg
