#pragma once
// The level scene the enemy and the fight fixtures build on: a content folder of its
// own holding the game's player controller and the fixture's small enemy controller,
// and enemy bodies built in code as the enemy templates build them.
#include <filesystem>
#include <string>

#include "../level/LevelTestScene.h"
#include "TempContent.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"

namespace hg::enemy_test {

// The parts of an enemy's body a test may leave out.
struct EnemyParts {
    bool mover = true;
    bool body = true;  // the rigidbody
};

class EnemyLevelScene : public OwnContent, public level_test::LevelScene {
public:
    // `prefix` names the content folder; `enemyController` is the enemies' animator
    // controller. No frame has run yet.
    EnemyLevelScene(const std::string& prefix, const char* enemyController)
        : OwnContent(prefix), LevelScene(Options{}, content.Options()) {
        content.Write(kEnemyAnimator, enemyController);
        // The player's controller loads on its first advance, from this folder.
        std::filesystem::copy_file(std::string(HG_CONTENT_DIR) + "/animators/player.json",
                                   content.root + "/animators/player.json");
    }

    // An enemy's body, inactive for the caller to finish: tagged "Enemy" at `position`
    // facing `yaw`, with `health`, an agent, AI follow, a mover, a capsule, a rigidbody
    // kept upright and an animator running the enemy controller.
    SceneObject& EnemyBody(const std::string& name, Vec3 position, float yaw, int health, EnemyParts parts = {}) {
        SceneObject& o = s.Object(name);
        o.SetActive(false);
        o.SetTag("Enemy");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(Vec3(0, yaw, 0));
        o.Add<HealthManager>().health = health;
        o.Add<NavAgent>();
        o.Add<AIFollow>();
        if (parts.mover) o.Add<CharacterMover>();
        auto& capsule = o.Add<CapsuleCollider>();
        capsule.center = Vec3(0, 0.9f, 0);
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        if (parts.body) o.Add<Rigidbody>().constraints = RigidbodyConstraints::FreezeRotation;
        o.Add<Animator>().SetController(kEnemyAnimator);
        return o;
    }

    static int Health(const EnemyAI_Alternate& enemy) { return enemy.Owner().Get<HealthManager>()->health; }

private:
    static constexpr const char* kEnemyAnimator = "animators/enemy.json";
};

}  // namespace hg::enemy_test
