#pragma once
// EnterRaft: the raft's boarding area (a trigger under the raft). Like EnterCar without
// locks: it offers the enter button and switches between walking and rafting under the
// same fade; while rafting a smooth-follow camera tracks the raft. Its uicontroller and
// gm are set in the scene.
#include <vector>

#include "platform/core/Core.h"
#include "vehicles/VehicleEntry.h"

namespace hg {

class EnterRaft : public VehicleEntry {
public:
    std::vector<Ref<SceneObject>> raftControllers;  // active only while rafting

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void EnterExitRaft(bool enter);
    void DriveMode(Ref<SceneObject> car, bool enter) override;

    static void Describe(TypeInfo<EnterRaft>& t);
};

}  // namespace hg
