/*
 * Turns trigger contacts with the player into alarms for a watcher. Most volumes only note in
 * `castLine` that the player is inside, and the physics step then tests the line of sight until
 * AlertEnemy picks the reaction for the volume's type. Rear volumes skip the line and alert
 * straight from the contact. The player's script is taken once at start, from the level manager.
 */
#include "enemies/PlayerDetected.h"

#include "enemies/EnemyAI_Alternate.h"
#include "level/GameManager.h"
#include "platform/character/ThirdPersonController.h"
#include "platform/navigation/AIFollow.h"
#include "platform/physics/Collider.h"
#include "player/PlayerScript.h"

namespace hg {

namespace {
const Vec3 kEyeHeight{0, 1.3f, 0};
const Vec3 kPlayerChest{0, 0.6f, 0};
constexpr int kCameraFailDelay = 1;
constexpr int kRunOnSightFailDelay = 2;
}  // namespace

void PlayerDetected::OnFirstFrame() {
    if (GameManager::GM && GameManager::GM->player) playerScript = GameManager::GM->player->Get<PlayerScript>();
    _transform = &GetTransform();
}

void PlayerDetected::OnTriggerEnter(Collider& other) {
    if (visionType != VisionType::RearVision && other.Owner().CompareTag("Player")) castLine = true;
}

void PlayerDetected::OnTriggerExit(Collider& other) {
    if (visionType != VisionType::RearVision && other.Owner().CompareTag("Player")) castLine = false;
}

void PlayerDetected::OnTriggerStay(Collider& other) {
    // Checked for as long as contact lasts, not just on entry, so a player who crept in crouched
    // is noticed on standing up. The controller is looked up through the parents because the
    // touching collider may sit below it.
    if (visionType != VisionType::RearVision || !other.Owner().CompareTag("Player")) return;
    const auto* controller = other.Owner().GetInParent<ThirdPersonController>();
    if ((controller && controller->crouch) || other.Owner().Name() == "PoliceDisguise") return;
    if (parentEnemyObject) {
        if (auto* watcher = parentEnemyObject->Owner().Get<EnemyAI_Alternate>()) watcher->PlayerDetected();
    }
    SwitchOffVision();
}

void PlayerDetected::OnPhysicsStep() {
    // The line test needs the player script found at start; rear volumes work without it.
    if (!castLine || !parentEnemyObject || !playerScript) return;
    const Vec3 eyes = parentEnemyObject->Position() + kEyeHeight;
    const Vec3 player = playerScript->GetTransform().Position() + kPlayerChest;
    // The first thing hit must be the player: a wall in between is hit instead and hides them.
    if (Physics::Linecast(eyes, player, hit) && hit.collider && hit.collider->Owner().CompareTag("Player")) {
        AlertEnemy();
    }
}

void PlayerDetected::AlertEnemy() {
    // Null when the watcher is a plain camera body; the cases below then only fail the level and
    // show the text.
    EnemyAI_Alternate* watcher = parentEnemyObject ? parentEnemyObject->Owner().Get<EnemyAI_Alternate>() : nullptr;
    GameManager* manager = GameManager::GM.Get();
    switch (visionType) {
        case VisionType::FrontVision:
            if (watcher) watcher->PlayerDetected();
            SwitchOffVision();
            break;
        case VisionType::Camera:
            if (manager) manager->StartRoutine("LevelFailed", kCameraFailDelay);
            if (caughtText) caughtText->SetActive(true);
            // Only a watcher with an AI follow component can give chase.
            if (watcher && parentEnemyObject->Owner().Get<AIFollow>()) watcher->PlayerDetected();
            SwitchOffVision();
            break;
        case VisionType::RunOnSight:
            if (manager) manager->StartRoutine("LevelFailed", kRunOnSightFailDelay);
            if (caughtText) caughtText->SetActive(true);
            if (watcher) watcher->RunToPoint(runOnSightTarget);
            break;
        case VisionType::RearVision:
            break;
    }
}

void PlayerDetected::SwitchOffVision() {
    // Deactivates the parent object, so the sibling volumes go quiet too and cannot report the
    // same sighting again.
    if (SceneObject* vision = Owner().Parent()) vision->SetActive(false);
}

void PlayerDetected::Describe(TypeInfo<PlayerDetected>& t) {
    t.base<Behaviour>()
        .field("parentEnemyObject", &PlayerDetected::parentEnemyObject)
        .field("visionType", &PlayerDetected::visionType)
        .field("caughtText", &PlayerDetected::caughtText)
        .field("runOnSightTarget", &PlayerDetected::runOnSightTarget)
        .field("playerScript", &PlayerDetected::playerScript)
        .field("castLine", &PlayerDetected::castLine)
        .field("hit", &PlayerDetected::hit)
        .field("_transform", &PlayerDetected::_transform)
        .method("AlertEnemy", &PlayerDetected::AlertEnemy);
}
HG_REGISTER_TYPE(PlayerDetected)

}  // namespace hg
