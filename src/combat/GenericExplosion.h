#pragma once
// GenericExplosion: a thrown explosive. Its fuse starts when it appears in the scene;
// when it runs out the explosive shows its burst, switches on its blast volume (a
// trigger sphere collider on its object, disabled until then) for 0.1 s and goes.
// Every enemy inside the volume at the burst, or entering it in that 0.1 s, is caught
// once: a grenade or C4 deals `damage` with blood, smoke makes it forget the player
// for 7 s, a molotov touches nobody.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class SphereCollider;

class GenericExplosion : public Behaviour {
public:
    enum class ItemType { Grenade = 0, SmokeBomb = 1, Moltov = 2, C4 = 3 };

    ItemType itemType = ItemType::Grenade;
    Ref<SceneObject> ExplosionParticle;  // template of the burst
    int damage = 0;                       // to each enemy caught (grenade, C4)
    float detonateDelay = 0;              // fuse, seconds of game time
    std::vector<std::string> HitObjectTags;
    Ref<Transform> _transform;

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    Routine Detonate(float delay);

    static void Describe(TypeInfo<GenericExplosion>& t);

private:
    SphereCollider* BlastVolume() const;  // the trigger sphere on this object
    void Catch(SceneObject& object);
    std::vector<ObjectId> caught;  // objects the blast has reached
};

HG_ENUM_NAMES(GenericExplosion::ItemType, {"Grenade", 0}, {"SmokeBomb", 1}, {"Moltov", 2}, {"C4", 3})

}  // namespace hg
