#pragma once
// A level scene with enemies built in code as the enemy templates wire them: a baked
// floor, the player, the level manager, and characters with an agent, AI follow, an
// animated mover, a capsule, a rigidbody, an animator running a small controller with
// the enemy parameters, health, the combat components and an "EnemyVision" child.
#include <string>

#include "EnemyLevelScene.h"
#include "combat/HandToHandCombat.h"
#include "combat/MeleeWeapons.h"
#include "combat/RangedWeapons.h"
#include "platform/navigation/NavMeshSurface.h"

namespace hg::enemy_test {

constexpr const char* kEnemyController = R"({
  "parameters": [
    { "name": "StartAnim", "type": "bool" }, { "name": "FightStance", "type": "bool" },
    { "name": "Aim", "type": "bool" }, { "name": "Dead", "type": "bool" },
    { "name": "PunchA", "type": "trigger" }, { "name": "PunchB", "type": "trigger" },
    { "name": "Swing1", "type": "trigger" }, { "name": "Swing2", "type": "trigger" },
    { "name": "Fire", "type": "trigger" }, { "name": "GetHit", "type": "trigger" },
    { "name": "Forward", "type": "float" }, { "name": "Turn", "type": "float" } ],
  "layers": [ { "name": "Base Layer", "defaultState": "Idle", "states": [
    { "name": "Idle", "length": 1, "loop": true }, { "name": "Watch", "length": 1, "loop": true } ] } ] })";

struct EnemyOptions {
    OPTIMIZED_AI optimized = OPTIMIZED_AI::NO;
    NPC_STATE state = NPC_STATE::Idle_Watch;
    ATTACK_TYPE attack = ATTACK_TYPE::HandToHand;
    int health = 100;
};

class EnemyScene : public EnemyLevelScene {
public:
    EnemyScene() : EnemyLevelScene("hg-enemies", kEnemyController) {
        SceneObject::Find("Floor")->Add<NavMeshSurface>();
        s.Frames(1);
    }

    // An enemy tagged "Enemy" at `position` facing `yaw`, its fields set before creation.
    EnemyAI_Alternate& Enemy(const std::string& name, Vec3 position, EnemyOptions options = {}, float yaw = 0) {
        SceneObject& o = EnemyBody(name, position, yaw, options.health);
        o.Get<CharacterMover>()->blendSpeeds = true;
        o.Add<AudioSource>();
        o.Add<HandToHandCombat>().Hand2Hand_Attack_Speed = 1;
        o.Add<MeleeWeapons>();
        o.Add<RangedWeapons>();
        auto& ai = o.Add<EnemyAI_Alternate>();
        ai.Optimized_AI = options.optimized;
        ai.NPCState = options.state;
        ai.Current_Attack_Type = options.attack;
        ai.EnemyVision = &s.Object("EnemyVision", &o);
        ai.rightforearm = &s.Object("RightForearm", &o);
        o.SetActive(true);
        return ai;
    }

    static NavAgent& Agent(const EnemyAI_Alternate& enemy) { return *enemy.Owner().Get<NavAgent>(); }
    static Animator& Anim(const EnemyAI_Alternate& enemy) { return *enemy.Owner().Get<Animator>(); }
    // A trigger the controller never consumes: read and clear it.
    static bool TakeTrigger(const EnemyAI_Alternate& enemy, const char* name) {
        Animator& a = Anim(enemy);
        const bool set = a.GetBool(name);
        a.ResetTrigger(name);
        return set;
    }

};

}  // namespace hg::enemy_test
