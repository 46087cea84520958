/*
 * Tests how enemies and the player deal damage: melee windows opened by animation states, hit
 * boxes that hurt through those windows, guns that fire in bursts, and thrown blades. Each test
 * builds its own EnemyScene, runs a frame so that the components start, then triggers an attack
 * and compares health. For melee, the animator state opens the character's hitting flag, a hit box
 * reads it on contact, and a hit that hurts closes it again. Guns find their target along a line
 * from the muzzle, while blades hit through their trigger collider.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../enemies/EnemyScene.h"
#include "combat/HitCheck.h"
#include "combat/MeleeAttack_StateScript.h"
#include "combat/NinjaBlades.h"
#include "combat/RangedWeapons.h"
#include "combat/WeaponScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"

namespace hg::enemy_test {
namespace {

// A melee state whose damage window is [0.3, 0.5] and whose attack is over after 0.8.
constexpr const char* kSwingController = R"({
  "parameters": [ { "name": "MeleeAttackID", "type": "int" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [
    { "name": "Idle", "length": 1, "loop": true },
    { "name": "Swing", "length": 1, "behaviours": [ { "type": "MeleeAttack_StateScript",
      "startDamage": 0.3, "endDamage": 0.5, "allowMovementAt": 0.8, "characterType": "%s" } ] } ] } ] })";

// Puts the character type into the controller text, which fits well within the buffer. The type
// decides whose flag the state opens, the enemy's or the player's.
std::string SwingController(const char* characterType) {
    char text[1024];
    std::snprintf(text, sizeof text, kSwingController, characterType);
    return text;
}

// The samples lie before, inside and after the window from 0.3 to 0.5 s, and the same state is run
// once on an enemy and once on the player.
TEST(MeleeWindow, OpensOnlyBetweenItsTimesForTheEnemyAndThePlayer) {
    struct Sample {
        double at;  // seconds into the one-second state
        bool open;
    };
    const Sample samples[] = {{0.2, false}, {0.4, true}, {0.6, false}};
    for (const char* who : {"EnemyAlternate_AI", "Player"}) {
        EnemyScene scene;
        scene.content.Write("animators/swing.json", SwingController(who));
        const bool enemy = std::string(who) != "Player";
        auto& script = scene.player->Add<PlayerScript>();
        // Gives the player a melee weapon to swing, since the scene does not equip one by itself
        // here.
        script.currentMeleeWeapon = &scene.s.Object("Bat", scene.player).Add<PlayerAttackCheck>();
        EnemyAI_Alternate& thug = scene.Enemy("Thug", Vec3(0, 0, 10));
        Animator& animator = enemy ? EnemyScene::Anim(thug) : *scene.animator;
        animator.SetController("animators/swing.json");
        scene.s.Frames(1);
        animator.Play("Swing", 0, 0);
        double elapsed = 0;
        for (const Sample& sample : samples) {
            // Sample times count from the start of the state, so only the difference is simulated:
            // 0.2 s, then 0.4 - 0.2 = 0.2 s, then again 0.2 s.
            scene.s.Simulate(sample.at - elapsed);
            elapsed = sample.at;
            // The enemy and the player keep their open window in different fields.
            const bool open = enemy ? thug.hitting : script.meleeHitting;
            EXPECT_EQ(open, sample.open) << who << " at " << sample.at;
        }
    }
}

// The fist overlaps the player before the window opens and stays there, so the hit cannot depend
// on a new contact. Closing the window at the first hit keeps the remaining frames of the swing
// from hurting again.
TEST(MeleeWindow, AFistRestingOnThePlayerThroughTheWholeWindowHurtsOnceASwing) {
    EnemyScene scene;
    scene.content.Write("animators/swing.json", SwingController("EnemyAlternate_AI"));
    EnemyAI_Alternate& thug = scene.Enemy("Thug", Vec3(0, 0, 10));
    SceneObject& fist = *thug.rightforearm;
    auto& shape = fist.Add<BoxCollider>();
    shape.isTrigger = true;
    shape.size = Vec3(0.6f);
    auto& box = fist.Add<HitCheck>();
    box.Attack_Type = AttackType::Hand2Hand;
    box.eai = &thug;
    box.HitObjectTags = {"Player"};
    box.damage = 15;
    // Moves only the fist to the player's body, while the thug itself stands 10 away.
    fist.GetTransform().SetPosition(scene.player->GetTransform().Position() + Vec3(0, 0.9f, 0));
    Animator& animator = EnemyScene::Anim(thug);
    animator.SetController("animators/swing.json");
    scene.s.Frames(1);
    // Must match the kind of the hit box, or the contact would be ignored.
    thug.Current_Attack_Type = ATTACK_TYPE::HandToHand;
    // Each swing costs 15 exactly once: 100 to 85, then 85 to 70.
    for (const float healthAfter : {85.0f, 70.0f}) {
        animator.Play("Swing", 0, 0);
        scene.s.Simulate(1.0);
        EXPECT_FLOAT_EQ(scene.controller->currentHealth, healthAfter);
    }
}

// A hit box in front of a character of `ownerType` touching the player, window open.
struct BoxCase {
    // How the owner is attacking at the moment of contact. A box of another kind must not hurt.
    ATTACK_TYPE owner;
    AttackType box;
    // Health before the contact. At 0 the player is already dead and no further damage may be
    // taken.
    float playerHealth;
    // Also decides the expected sound and whether the window closes.
    bool hurts;
};
const BoxCase kBoxes[] = {
    {ATTACK_TYPE::HandToHand, AttackType::Hand2Hand, 100, true},
    {ATTACK_TYPE::HandToHand, AttackType::MeleeWeapon, 100, false},
    {ATTACK_TYPE::MeleeWeapon, AttackType::MeleeWeapon, 100, true},
    {ATTACK_TYPE::MeleeWeapon, AttackType::Hand2Hand, 100, false},
    {ATTACK_TYPE::RangedWeapon, AttackType::Hand2Hand, 100, false},
    {ATTACK_TYPE::HandToHand, AttackType::Hand2Hand, 0, false},
};

// A blow that hurts is heard on its owner; one that does not stays silent.
TEST(HitBoxes, HurtOnlyThroughTheOwnersKindOfBoxOnceAWindowAndNeverTheDead) {
    for (const BoxCase& c : kBoxes) {
        EnemyScene scene;
        // The scene reads from its own content folder, so the shipped sound has to be copied there
        // before it can be loaded.
        std::filesystem::create_directories(scene.content.root + "/audio");
        std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/audio/punch_2.wav",
                                   scene.content.root + "/audio/punch_2.wav");
        EnemyAI_Alternate& thug = scene.Enemy("Thug", Vec3(0, 0, 10));
        auto& box = thug.rightforearm->Add<HitCheck>();
        box.Attack_Type = c.box;
        box.eai = &thug;
        box.HitObjectTags = {"Player"};
        box.damage = 15;
        box.hitAudio = {AudioClip::Load("audio/punch_2.wav").Value()};
        scene.s.Frames(1);
        thug.Current_Attack_Type = c.owner;
        scene.controller->currentHealth = c.playerHealth;
        Collider& playerShape = *scene.player->Get<CapsuleCollider>();
        // Opens the window by hand, and the contacts below are direct calls, so neither animation
        // nor physics timing affects the result.
        thug.SetMeleeHittingTrue();
        box.OnTriggerEnter(playerShape);
        box.OnTriggerEnter(playerShape);  // the same window: the first hit closed it
        EXPECT_FLOAT_EQ(scene.controller->currentHealth, c.playerHealth - (c.hurts ? 15.0f : 0.0f))
            << static_cast<int>(c.owner) << "/" << static_cast<int>(c.box);
        // A contact that does not hurt leaves the window open, so a matching box could still hit
        // during the same swing.
        EXPECT_EQ(thug.hitting, !c.hurts);
        EXPECT_EQ(thug.Owner().Get<AudioSource>()->IsPlaying(), c.hurts);
    }
}

// A gunman 5 in front of the player, its muzzle at chest height aimed at the player.
class GunScene : public EnemyScene {
public:
    GunScene() {
        // The half turn makes the gunman at z = 5 face the player. The muzzle's local offset of
        // 0.6 forward then lies at z = 4.4 in the world.
        gunman = &Enemy("Gunman", Vec3(0, 0, 5), {.attack = ATTACK_TYPE::RangedWeapon}, 180);
        gun = &s.Object("Gun", gunman->rightforearm.Get()).Add<WeaponScript>();
        gun->hasWeapon = true;
        gun->damage = 10;
        gun->attack_Per_Busts = 3;
        // Shots left in the current burst, which start out equal to the burst size.
        gun->remainingBurst = 3;
        gun->fireRate = 0.5f;
        // Reaches well beyond the 5 between the gunman and the player, so range never decides a
        // result here.
        gun->Weapon_Attack_Range = 10;
        SceneObject& muzzle = s.Object("Muzzle", &gunman->Owner());
        muzzle.GetTransform().SetLocalPosition(Vec3(0, 1, 0.6f));
        weapons = gunman->Owner().Get<RangedWeapons>();
        weapons->RayCast_Pos = &muzzle;
        weapons->enemyTags = {"Player"};
        s.Frames(1);
    }
    // These point to components owned by the scene's objects and are valid only as long as the
    // scene is.
    EnemyAI_Alternate* gunman = nullptr;
    WeaponScript* gun = nullptr;
    RangedWeapons* weapons = nullptr;
};

// Shots land at 0, 0.5 and 1.0 s, taking health from 100 to 70. The rest then runs until about 4
// s: at 3.85 s the weapon still counts as firing, at 4.15 s it no longer does and the burst is
// full again.
TEST(Bursts, ThreeHitsHalfASecondApartThenThreeSecondsOfRest) {
    GunScene scene;
    scene.weapons->isFiring = true;
    scene.weapons->Fire();
    EXPECT_FLOAT_EQ(scene.controller->currentHealth, 90);
    scene.s.Simulate(0.55);
    EXPECT_FLOAT_EQ(scene.controller->currentHealth, 80);
    scene.s.Simulate(0.5);
    EXPECT_FLOAT_EQ(scene.controller->currentHealth, 70);
    scene.s.Simulate(2.8);
    EXPECT_FLOAT_EQ(scene.controller->currentHealth, 70);
    EXPECT_TRUE(scene.weapons->isFiring);
    scene.s.Simulate(0.3);
    EXPECT_FALSE(scene.weapons->isFiring);
    EXPECT_EQ(scene.gun->remainingBurst, 3);
}

// A shot counts only if the first thing it meets has a listed tag and can be hurt. The first case
// blocks a listed player with untagged cover, and the second hits an object whose tag is not
// listed.
TEST(Bursts, ShotsStoppedByCoverOrAnUnlistedTagDoNotCount) {
    struct Case {
        const char* coverTag;
        const char* listedTag;
    };
    for (const Case& c : {Case{"Untagged", "Player"}, Case{"Player", "Enemy"}}) {
        const char* coverTag = c.coverTag;
        GunScene scene;
        SceneObject& cover = scene.s.Object("Cover");
        cover.SetTag(coverTag);
        // Places the cover between the muzzle at z = 4.4 and the player, at the height of the
        // shot.
        cover.GetTransform().SetPosition(Vec3(0, 1, 2.5f));
        cover.Add<BoxCollider>().size = Vec3(3, 3, 0.3f);
        scene.weapons->enemyTags = {c.listedTag};
        scene.weapons->Fire();
        scene.s.Simulate(2.1);
        EXPECT_FLOAT_EQ(scene.controller->currentHealth, 100) << coverTag;
        EXPECT_EQ(scene.gun->remainingBurst, 3) << "a miss keeps the burst";
    }
}

TEST(Bursts, TwoCarriedWeaponsShowAndTheLaterOneFires) {
    EnemyScene scene;
    EnemyAI_Alternate& gunman = scene.Enemy("Gunman", Vec3(0, 0, 5), {.attack = ATTACK_TYPE::RangedWeapon});
    SceneObject& pistol = scene.s.Object("Pistol", gunman.rightforearm.Get());
    SceneObject& rifle = scene.s.Object("Rifle", gunman.rightforearm.Get());
    // Both start switched off, so finding them active later proves that start-up turned them on.
    pistol.SetActive(false);
    rifle.SetActive(false);
    for (SceneObject* o : {&pistol, &rifle}) o->Add<WeaponScript>().hasWeapon = true;
    rifle.Get<WeaponScript>()->Weapon_Attack_Range = 12;
    scene.s.Frames(1);
    EXPECT_TRUE(pistol.ActiveSelf());
    EXPECT_TRUE(rifle.ActiveSelf());
    EXPECT_EQ(gunman.rangedWeapons->Current_Equipped_Weapon.Get(), rifle.Get<WeaponScript>());
    // The agent's stopping distance comes from the equipped weapon, here the rifle's range of 12.
    EXPECT_FLOAT_EQ(EnemyScene::Agent(gunman).stoppingDistance, 12);
}

// The enemy's awareness picks the damage: a hunting one loses the blade's own 35, 500 - 35 = 465,
// and an unaware one a fixed 200, 500 - 200 = 300.
TEST(Blades, HurtAHunterByTheBladesDamageAndAnUnawareEnemyBy200) {
    struct Case {
        bool hunting;
        int healthLeft;
    };
    for (const Case& c : {Case{true, 465}, Case{false, 300}}) {
        EnemyScene scene;
        EnemyAI_Alternate& thug = scene.Enemy("Thug", Vec3(0, 0, 10), {.health = 500});
        SceneObject& blade = scene.s.Object("Blade");
        blade.GetTransform().SetPosition(Vec3(0, 1, 5));
        blade.Add<SphereCollider>().isTrigger = true;
        auto& body = blade.Add<Rigidbody>();
        // Without gravity the blade flies level and cannot drop below the enemy.
        body.useGravity = false;
        blade.Add<NinjaBlades>().damageAmnt = 35;
        scene.s.Frames(1);
        if (c.hunting) thug.PlayerDetected();
        body.SetVelocity(Vec3(0, 0, 20));
        // At 20 per second the blade needs at most 0.25 s for the 5 to the enemy. After the hit it
        // must have removed itself.
        scene.s.Simulate(0.5);
        EXPECT_EQ(EnemyScene::Health(thug), c.healthLeft) << (c.hunting ? "hunting" : "unaware");
        EXPECT_EQ(SceneObject::Find("Blade"), nullptr);
    }
}

// The blades fly apart, one at the player and one at the wall, so each result has a single cause.
// Both must be gone after the contact.
TEST(Blades, HurtThePlayerBy20AndStopAtAnIgnoreWallClippingWall) {
    EnemyScene scene;
    SceneObject& wall = scene.s.Object("Wall");
    wall.SetLayer(Layers::NameToLayer("IgnoreWallClipping"));
    wall.GetTransform().SetPosition(Vec3(5, 1, 0));
    wall.Add<BoxCollider>().size = Vec3(0.3f, 3, 3);
    SceneObject* blades[2];
    for (int i = 0; i < 2; ++i) {
        SceneObject& blade = scene.s.Object(i == 0 ? "AtPlayer" : "AtWall");
        blade.GetTransform().SetPosition(i == 0 ? Vec3(0, 1, 3) : Vec3(2, 1, 0));
        blade.Add<SphereCollider>().isTrigger = true;
        blade.Add<Rigidbody>().useGravity = false;
        blade.Add<NinjaBlades>();
        blades[i] = &blade;
    }
    scene.s.Frames(1);
    blades[0]->Get<Rigidbody>()->SetVelocity(Vec3(0, 0, -20));
    blades[1]->Get<Rigidbody>()->SetVelocity(Vec3(20, 0, 0));
    // Enough for 10 of travel, while the player is 3 away and the wall's near face 2.85.
    scene.s.Simulate(0.5);
    EXPECT_FLOAT_EQ(scene.controller->currentHealth, 80);
    EXPECT_EQ(SceneObject::Find("AtPlayer"), nullptr);
    EXPECT_EQ(SceneObject::Find("AtWall"), nullptr);
}

}  // namespace
}  // namespace hg::enemy_test
