#pragma once
// A level scene with the fight's pieces, wired as the player template wires them: the
// player's script and its action zone (a trigger child of the player), the weapon
// labels and detail images of the screen controller, and enemies built in code with
// the parts a takedown strips. The player runs the game's own animator; enemy animators
// run a small controller with the reaction states, so a state played stays put.
#include <string>

#include "../enemies/EnemyLevelScene.h"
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

using enemy_test::EnemyParts;

class FightScene : public enemy_test::EnemyLevelScene {
public:
    FightScene() : EnemyLevelScene("hg-fight", kEnemyStates) {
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
        SceneObject& o = EnemyBody(name, position, yaw, 100, parts);
        auto& ai = o.Add<EnemyAI_Alternate>();
        ai.Optimized_AI = OPTIMIZED_AI::NO;
        ai.EnemyVision = &s.Object("EnemyVision", &o);
        s.Object("EnemyVisionFront", &o);
        o.SetActive(true);
        return ai;
    }

    UIButton* specialButton = nullptr;
    SpecialAttackZoneScript* zone = nullptr;
    PlayerScript* script = nullptr;
};

}  // namespace hg::fight_test
