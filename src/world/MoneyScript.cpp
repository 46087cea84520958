/*
 * Turns the player's touch into cash: OnTriggerEnter pays the level manager, hides the pickup and
 * schedules its removal.
 */
#include "world/MoneyScript.h"

#include "level/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace hg {

namespace {
constexpr float kRemovalSeconds = 2;
}

void MoneyScript::OnFirstFrame() { gm = GameManager::GM; }

void MoneyScript::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("Player")) return;
    if (gm) gm->AddCash(amount);
    if (auto* renderer = Get<Renderer>()) renderer->SetEnabled(false);
    // The object lives on for two seconds, so the collider goes off at once; otherwise a second
    // touch in that time would pay again.
    if (auto* collider = Owner().GetInParent<Collider>()) collider->SetEnabled(false);
    SceneObject::Destroy(Owner(), kRemovalSeconds);
}

void MoneyScript::Describe(TypeInfo<MoneyScript>& t) {
    t.base<Behaviour>().field("amount", &MoneyScript::amount).field("gm", &MoneyScript::gm);
}
HG_REGISTER_TYPE(MoneyScript)

}  // namespace hg
