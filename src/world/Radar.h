#pragma once
// Radar: shows each tracked object on the minimap. Every tracked object carries two
// markers made before the first frame: its own, shown while it is within
// `switchDistance` of the radar, and a border marker pinned to the radar's circle on the
// line toward it, shown while it is farther. Shown means on the "Radar" layer, which the
// minimap camera sees; hidden means on "Invisible". Markers ride on their tracked
// objects, so an entry whose object is gone has no markers and is skipped.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class Radar : public Behaviour {
public:
    std::vector<Ref<SceneObject>> trackedObjects;
    std::vector<Ref<SceneObject>> radarObjects;   // one near marker per tracked object, same index
    Ref<SceneObject> radarTemplate;               // has a child "radarSprite"
    std::vector<Ref<SceneObject>> borderObjects;  // one border marker per tracked object, same index
    float switchDistance = 0;                     // the radar's radius
    Ref<Transform> helpTransform;                 // at the radar's centre, turned to aim at far objects

    void OnFirstFrame() override;
    void OnPhysicsStep() override;

    void createRadarObjects();

    static void Describe(TypeInfo<Radar>& t);

private:
    int radarLayer = -1;  // the layers' numbers, read before the first frame
    int invisibleLayer = -1;
};

}  // namespace hg
