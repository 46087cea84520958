/*
 * Switches enemies on and off as the player's surroundings reach or leave them, and keeps the
 * player's `enemiesInSight` list in step. Enter and exit mirror each other: both toggle the same
 * set of components and then edit the list. Pedestrians are handled by type, method and field
 * names looked up in the registry, so this code needs none of their headers.
 */
#include "enemies/enemyInSight.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/RunCirclesNavMesh.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/AIFollow.h"
#include "platform/navigation/CharacterMover.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerScript.h"

namespace hg {

namespace {
// Wakes a dormant enemy or puts it back to sleep; parts a takedown removed are skipped.
void SetAwake(SceneObject& enemy, bool awake) {
    if (auto* animator = enemy.Get<Animator>()) animator->SetEnabled(awake);
    if (auto* agent = enemy.Get<NavAgent>()) agent->SetEnabled(awake);
    if (auto* mover = enemy.Get<CharacterMover>()) mover->SetEnabled(awake);
    if (auto* follow = enemy.Get<AIFollow>()) follow->SetEnabled(awake);
    if (auto* ai = enemy.Get<EnemyAI_Alternate>()) ai->SetEnabled(awake);
    // A sleeping body is kinematic, so forces cannot move it while its AI is off.
    if (auto* body = enemy.Get<Rigidbody>()) body->isKinematic = !awake;
}

// Pedestrians belong to the traffic subsystem; the trigger reaches their pool and their
// walker through the names those types register.
Behaviour* ComponentNamed(const SceneObject& object, std::string_view typeName) {
    const TypeDesc* type = Registry::Find(typeName);
    // Null when the type is not registered, or when the object has no such component.
    return type ? dynamic_cast<Behaviour*>(object.GetByType(*type)) : nullptr;
}

void CallWithObject(Behaviour& target, std::string_view operation, SceneObject& argument) {
    const MethodDesc* method = target.Type().FindMethod(operation);
    // An operation the type does not register is skipped silently; one that fails when called is
    // logged.
    if (!method) return;
    const Value arg(argument.Id());
    if (auto called = method->invoke(target, std::span<const Value>(&arg, 1)); !called) {
        Log::Error(target.Type().Name() + "." + method->name + ": " + called.ErrorMessage());
    }
}

void ClearField(Behaviour& target, std::string_view field) {
    if (const FieldDesc* f = target.Type().FindField(field)) {
        // A default ObjectId stands for no object, so setting it empties the reference.
        if (auto set = f->set(static_cast<Object*>(&target), Value(ObjectId{})); !set) {
            Log::Error(target.Type().Name() + "." + f->name + ": " + set.ErrorMessage());
        }
    }
}
}  // namespace

void enemyInSight::OnFirstFrame() {
    if (SceneObject* manager = SceneObject::Find("PedestrianManager")) pm = ComponentNamed(*manager, "PedestrianManager");
}

void enemyInSight::OnTriggerEnter(Collider& other) {
    SceneObject& object = other.Owner();
    if (object.CompareTag("Enemy")) {
        // Waking does not depend on the player script; only the list below does.
        if (!object.Get<RunCirclesNavMesh>()) SetAwake(object, true);
        if (!playerscript) return;
        auto& inSight = playerscript->enemiesInSight;
        const auto* ai = object.Get<EnemyAI_Alternate>();
        // An enemy can enter again while still listed, for instance through a second collider, and
        // must not appear twice. A dead one is not added; an enemy without the AI component is.
        const bool listed = std::find(inSight.begin(), inSight.end(), Ref<SceneObject>(object)) != inSight.end();
        if (!listed && !(ai && ai->isDead)) inSight.push_back(object);
    } else if (other.Owner().CompareTag("PedestrianNode")) {
        // Hands the node itself to the pedestrian manager as the argument.
        if (pm) CallWithObject(*pm, "Shoot", object);
    }
}

void enemyInSight::OnTriggerExit(Collider& other) {
    SceneObject& object = other.Owner();
    if (object.CompareTag("Enemy")) {
        const auto* ai = object.Get<EnemyAI_Alternate>();
        // A hunting enemy stays awake outside the volume so that its chase goes on, yet it still
        // leaves the list below.
        if (!(ai && ai->playerDetected) && !object.Get<RunCirclesNavMesh>()) SetAwake(object, false);
        if (!playerscript) return;
        auto& inSight = playerscript->enemiesInSight;
        // Does nothing when the enemy is not listed, as with one that entered already dead.
        inSight.erase(std::remove(inSight.begin(), inSight.end(), Ref<SceneObject>(object)), inSight.end());
    } else if (object.CompareTag("Pedestrian")) {
        object.SetActive(false);
        if (Behaviour* walker = ComponentNamed(object, "PedestrianBehaviour")) {
            // Both node references are emptied, so a walker reused from the pool does not carry on
            // with its old path.
            ClearField(*walker, "ParentNode");
            ClearField(*walker, "currentTargetNode");
        }
    }
}

void enemyInSight::Describe(TypeInfo<enemyInSight>& t) {
    t.base<Behaviour>().field("playerscript", &enemyInSight::playerscript).field("pm", &enemyInSight::pm);
}
HG_REGISTER_TYPE(enemyInSight)

}  // namespace hg
