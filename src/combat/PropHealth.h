#pragma once
// PropHealth: a scene prop that takes a beating from the player's melee weapons and
// tips over when it breaks. Each blow while its strength is above 1 takes 25 and
// shows a hit; the blow after the strength reaches 0 or below breaks it. A strength
// that ends in (0, 1] takes no further blows and never breaks.
#include "platform/audio/AudioSource.h"
#include "platform/core/Core.h"
#include "platform/core/EventList.h"

namespace hg {

class PropHealth : public Behaviour {
public:
    using TriggerEvents = EventList;

    float propHealth = 0;        // remaining strength
    bool isDestroyed = false;    // broken: further blows are ignored
    AudioClip hitSound;          // one-shot on the prop's audio source per damaging blow
    Ref<SceneObject> hitParticle;  // template copied at each damaging blow
    Vec3 particleOffset{0};      // from the prop's position
    TriggerEvents AfterDestroyed;  // once, when it breaks

    // One blow. Breaking enables the prop's rotation tween (its fall).
    void GetDamage();

    static void Describe(TypeInfo<PropHealth>& t);
};

}  // namespace hg
