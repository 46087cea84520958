#pragma once
// PlayerDetected: one vision volume of a watcher, a trigger that is a direct child of
// the watcher's vision object ("EnemyVision" on an enemy). A front, camera or
// run-on-sight volume arms a line test while the player is inside it; the watcher sees
// the player when the line from its eyes (1.3 above it) to the player (0.6 above the
// player's feet) first meets the player. A rear volume sees a player who stands upright
// in it, unless the touching object is the "PoliceDisguise". Front, camera and rear
// volumes fire once and switch their vision object off; run-on-sight repeats every
// physics step while the player stays in sight.
#include "platform/core/Core.h"
#include "platform/physics/Physics.h"

namespace hg {

class PlayerScript;

enum class VisionType { FrontVision = 0, RearVision = 1, Camera = 2, RunOnSight = 3 };

class PlayerDetected : public Behaviour {
public:
    Ref<Transform> parentEnemyObject;  // the watcher (a character or a camera body)
    VisionType visionType = VisionType::FrontVision;
    Ref<SceneObject> caughtText;       // shown by camera and run-on-sight sightings
    Ref<Transform> runOnSightTarget;   // where a run-on-sight watcher runs
    Ref<PlayerScript> playerScript;    // from the level manager's player, at start
    bool castLine = false;             // the player is inside: test the line each physics step
    RaycastHit hit;                    // the last line test's
    Ref<Transform> _transform;

    void OnFirstFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void AlertEnemy();

    static void Describe(TypeInfo<PlayerDetected>& t);

private:
    void SwitchOffVision();
};

HG_ENUM_NAMES(VisionType, {"FrontVision", 0}, {"RearVision", 1}, {"Camera", 2}, {"RunOnSight", 3})

}  // namespace hg
