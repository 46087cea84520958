#pragma once
// EnterRaft: the raft's boarding area (a trigger under the raft). Like EnterCar without
// locks: it offers the enter button and switches between walking and rafting under the
// same fade; while rafting a smooth-follow camera tracks the raft.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class GameManager;
class UIController;

class EnterRaft : public Behaviour {
public:
    Ref<UIController> uicontroller;  // set in the scene
    Ref<GameManager> gm;             // set in the scene
    std::vector<Ref<SceneObject>> raftControllers;  // active only while rafting
    std::vector<Ref<SceneObject>> enabledObjects_Enter;
    std::vector<Ref<SceneObject>> disabledObjects_Enter;
    std::vector<Ref<SceneObject>> enabledObjects_Exit;
    std::vector<Ref<SceneObject>> disabledObjects_Exit;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void EnterExitRaft(bool enter);
    // The switch itself, without the fade; `car` is the raft's root object.
    void DriveMode(Ref<SceneObject> car, bool enter);
    Routine EnterExit_Car_Transition(bool enter);

    static void Describe(TypeInfo<EnterRaft>& t);
};

}  // namespace hg
