#pragma once
// A level scene with the fight's pieces, wired as the player template wires them: the
// player's script and its action zone (a trigger child of the player), the weapon
// labels and detail images of the screen controller, and enemies built in code with
// the parts a takedown strips. The player runs the game's own animator; enemy animators
// run a small controller with the reaction states, so a state played stays put.
#include <filesystem>
#include <string>

#include "../level/LevelTestScene.h"
#include "TempContent.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "player/PlayerScript.h"
#include "player/SpecialAttackZoneScript.h"

namespace hg::fight_test {

constexpr const char* kEnemyStates = R"({
  "parameters": [
    { "name": "StartAnim", "type": "bool" }, { "name": "FightStance", "type": "bool" },
    { "name": "Aim", "type": "bool" }, { "name": "Dead", "type": "bool" },
    { "name": "PunchA", "type": "trigger" }, { "name": "PunchB", "type": "trigger" },
    { "name": "Fire", "type": "trigger" }, { "name": "GetHit", "type": "trigger" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [
    { "name": "Idle", "length": 1, "loop": true }, { "name": "Alert", "length": 1, "loop": true },
    { "name": "GetKnockOutAnim1", "length": 1, "loop": true },
    { "name": "GetCounterKnockOutAnim1", "length": 1, "loop": true },
    { "name": "GetCounterKnockOut2Anim1", "length": 1, "loop": true } ] } ] })";

struct EnemyParts {
    bool mover = true;
    bool body = true;
};

class FightScene : public OwnContent, public level_test::LevelScene {
public:
    FightScene() : OwnContent("hg-fight"), LevelScene(Options{}, content.Options()) {
        content.Write("animators/fight_enemy.json", kEnemyStates);
        std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/animators/player.json",
                                   content.root + "/animators/player.json");
        ui->gunAmmo_Count_UI = &s.Object("GunAmmo").Add<UILabel>();
        ui->throw_Count_UI = &s.Object("ThrowCount").Add<UILabel>();
        for (const char* slot : {"MeleeDetail", "GunDetail", "ThrowDetail"}) {
            ui->Detail_Section.push_back(&s.Object(slot).Add<UIImage>());
        }
        ui->noWeaponImage = "textures/no_weapon.png";
        ui->blockedAreaText = &s.Object("BlockedAreaText");
        s.Object("Text", ui->blockedAreaText.Get()).Add<UILabel>();

        specialButton = &s.Object("SpecialAttack_Button").Add<UIButton>();
        specialButton->interactable = false;
        SceneObject& zoneObject = s.Object("ActionZone", player);
        zoneObject.GetTransform().SetLocalPosition(Vec3(0, 0.9f, 0.6f));
        auto& zoneShape = zoneObject.Add<SphereCollider>();
        zoneShape.radius = 0.7f;
        zoneShape.isTrigger = true;
        zone = &zoneObject.Add<SpecialAttackZoneScript>();
        zone->targetTags = {"Enemy"};
        zone->Special_button = specialButton;
        zone->Player_parent = player;

        script = &player->Add<PlayerScript>();
        script->saz = zone;
        script->SpecialAttack_Button = &specialButton->Owner();
        s.Frames(1);
        UntilNextPhysicsStep();  // the controller has sampled its ready state
    }

    // A watching enemy with 100 health, awake, facing `yaw`.
    EnemyAI_Alternate& Enemy(const std::string& name, Vec3 position, float yaw = 0, EnemyParts parts = {}) {
        SceneObject& o = s.Object(name);
        o.SetActive(false);
        o.SetTag("Enemy");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(Vec3(0, yaw, 0));
        o.Add<HealthManager>().health = 100;
        o.Add<NavAgent>();
        o.Add<AIFollow>();
        if (parts.mover) o.Add<CharacterMover>();
        auto& capsule = o.Add<CapsuleCollider>();
        capsule.center = Vec3(0, 0.9f, 0);
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        if (parts.body) o.Add<Rigidbody>().constraints = RigidbodyConstraints::FreezeRotation;
        o.Add<Animator>().SetController("animators/fight_enemy.json");
        auto& ai = o.Add<EnemyAI_Alternate>();
        ai.Optimized_AI = OPTIMIZED_AI::NO;
        ai.EnemyVision = &s.Object("EnemyVision", &o);
        s.Object("EnemyVisionFront", &o);
        o.SetActive(true);
        return ai;
    }
    static int Health(const EnemyAI_Alternate& enemy) { return enemy.Owner().Get<HealthManager>()->health; }

    UIButton* specialButton = nullptr;
    SpecialAttackZoneScript* zone = nullptr;
    PlayerScript* script = nullptr;
};

}  // namespace hg::fight_test
