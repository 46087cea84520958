#pragma once
// A navigation agent walks its object over the scene's navigation mesh, steering
// along its path and around other agents. Each physics step it takes its position
// from its object's transform; an object with an enabled CharacterMover is moved by
// that mover (by DesiredVelocity), any other object's transform is moved by the agent.
//
// A disabled agent neither plans nor moves: disabling it forgets its destination.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMesh.h"

namespace hg {

class CharacterMover;
class NavigationSystem;
struct NavAgentParams;

class NavAgent final : public Behaviour {
public:
    float speed = 3.5f;             // scene units per second of game time; 0 stands still
    float angularSpeed = 120.0f;    // degrees per second it turns an object it moves itself
    float acceleration = 8.0f;      // scene units per second squared
    float stoppingDistance = 0.0f;  // the agent stops once its path to the destination is this short
    float radius = 0.5f;            // scene units, kept from other agents
    float height = 2.0f;            // scene units
    bool avoidOthers = true;        // steers around other agents
    bool isStopped = false;         // holds the agent still; it keeps its destination and path

    // Heads for `point` (planned on the next physics step); nothing while disabled.
    void SetDestination(Vec3 point);
    // Forgets the destination; the agent stands.
    void ResetPath();
    Vec3 Destination() const;  // the last one set; the agent's position without one
    // A destination and a path toward it (maybe still being planned, maybe ending short).
    bool HasPath() const;
    NavPathStatus PathStatus() const;
    // Along the current path to the destination; 0 without a destination.
    float RemainingDistance() const;
    // What the agent wants to move by this step; zero while it stands (no destination,
    // arrived within the stopping distance, speed 0, stopped, disabled or off the mesh).
    Vec3 DesiredVelocity() const;
    // How far it went over the last physics step, per second.
    Vec3 Velocity() const { return velocity; }
    // Places the agent at the mesh point nearest `point` without walking; its destination
    // is kept. False when no mesh is near: the object is put at `point` and stands.
    bool Warp(Vec3 point);
    // The agent's position, then each turn of its path, for debug drawing.
    std::vector<Vec3> PathCorners() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<NavAgent>& t);

private:
    friend class NavigationSystem;
    friend class CharacterMover;

    NavAgentParams Params() const;
    bool InCrowd() const { return crowdAgent >= 0 && nav != nullptr; }

    // The engine's navigation, set while enabled; it outlives every component.
    NavigationSystem* nav = nullptr;
    int crowdAgent = -1;  // in the navigation's crowd; -1 while not on the mesh
    bool hasDestination = false;
    Vec3 destination{0};
    Vec3 velocity{0};
    Vec3 lastPosition{0};
    Ref<CharacterMover> mover;  // moves the object instead of the agent, while enabled
};

}  // namespace hg
