/*
 * Wears a prop down blow by blow, then breaks it once and tells the listeners.
 */
#include "combat/PropHealth.h"

#include "platform/ui/TweenRotation.h"

namespace hg {

namespace {
constexpr float kBlow = 25;
}  // namespace

void PropHealth::GetDamage() {
    if (isDestroyed) return;
    // A strength of 50 goes to 25 and then 0 with a hit shown each time; the third blow finds 0
    // and takes the breaking branch, without particle or hit sound.
    if (propHealth > 1) {
        propHealth -= kBlow;
        if (hitParticle) {
            SceneObject::Copy(*hitParticle, GetTransform().Position() + particleOffset, Quat(1, 0, 0, 0));
        }
        if (auto* source = Get<AudioSource>()) source->PlayOneShot(hitSound);
    } else if (propHealth <= 0) {
        propHealth = 0;
        // Set before the event, so a listener that calls GetDamage again returns at once.
        isDestroyed = true;
        if (auto* fall = Get<TweenRotation>()) fall->SetEnabled(true);
        AfterDestroyed.Invoke();
    }
}

void PropHealth::Describe(TypeInfo<PropHealth>& t) {
    t.base<Behaviour>()
        .field("propHealth", &PropHealth::propHealth)
        .field("isDestroyed", &PropHealth::isDestroyed)
        .field("hitSound", &PropHealth::hitSound)
        .field("hitParticle", &PropHealth::hitParticle)
        .field("particleOffset", &PropHealth::particleOffset)
        .field("AfterDestroyed", &PropHealth::AfterDestroyed)
        .method("GetDamage", &PropHealth::GetDamage);
}
HG_REGISTER_TYPE(PropHealth)

}  // namespace hg
