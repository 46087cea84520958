#pragma once
// DynamicObjectsZone: a delivery zone, the trigger of an object tagged "DO_Zone". A
// carriable object (its name contains "D_") that enters it is delivered for good: it
// can no longer break or be picked. When the count of delivered objects equals
// `Requiredcrates` (and `cars` holds `requiredCars`) the zone runs its events, on that
// delivery only, and again whenever a later delivery brings the count back to it.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class GameManager;

class DynamicObjectsZone : public Behaviour {
public:
    using TriggerEvents = EventList;

    Ref<GameManager> GM;  // GameManager.GM, before the first frame
    std::vector<Ref<SceneObject>> crates;  // the delivered objects inside the zone
    std::vector<Ref<SceneObject>> cars;    // compared with requiredCars; nothing adds to it
    int Requiredcrates = 0;
    int requiredCars = 0;
    TriggerEvents TriggerEnterEvents;  // the zone's requirement is met

    void OnFirstFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void AddCrates(const Ref<Collider>& other);
    void RemoveCrates(const Ref<Collider>& other);
    void CheckZoneRequirements();

    static void Describe(TypeInfo<DynamicObjectsZone>& t);
};

}  // namespace hg
