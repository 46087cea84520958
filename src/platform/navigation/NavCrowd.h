#pragma once
// NavCrowd: agents walking one navigation mesh together, steering along their
// paths and around each other. Each Update advances every agent by `dt` seconds.
// Agents are named by the number Add returns, valid until Remove.
//
// An agent may be moved by its own integration (read Position after Update) or by
// a body the caller moves: then the caller reports where the body went with
// MoveTo before the next Update. Runs repeat exactly for the same calls.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavMesh.h"

namespace hg {

struct NavAgentParams {
    float radius = 0.5f;            // scene units
    float height = 2.0f;            // scene units
    float maxSpeed = 3.5f;          // scene units per second; 0 stands
    float maxAcceleration = 8.0f;   // scene units per second squared
    float stoppingDistance = 0.0f;  // stops once the path left to the destination is this short
    bool avoidOthers = true;        // steers around other agents and keeps apart from them

    friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

class NavCrowd {
public:
    // Agents on `mesh`, which must outlive the crowd. It grows past `capacity` as needed.
    explicit NavCrowd(const NavMesh& mesh, int capacity = 64);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // A new agent at the point of the mesh nearest `position`; -1 without mesh near it.
    int Add(Vec3 position, const NavAgentParams& params);
    void Remove(int agent);
    void SetParams(int agent, const NavAgentParams& params);
    const NavAgentParams& Params(int agent) const;

    // Walks toward `point` from the next Update on. Calling it every step with a
    // moving point is cheap: the path is stretched, and planned anew only when needed.
    void SetDestination(int agent, Vec3 point);
    // Forgets the destination; the agent stands.
    void ClearDestination(int agent);
    bool HasDestination(int agent) const;
    Vec3 Destination(int agent) const;
    // A destination and a path toward it, maybe still being planned, maybe ending short.
    bool HasPath(int agent) const;

    // The agent's body went to `position`: the agent follows it across the mesh (a far
    // jump places it anew). False when no mesh is near: the agent stands until it is back.
    bool MoveTo(int agent, Vec3 position);
    // Places the agent on the mesh near `position` without walking; the destination is kept.
    bool Warp(int agent, Vec3 position);

    void Update(float dt);

    // False from a MoveTo or Warp that found no mesh until one that does.
    bool OnMesh(int agent) const;
    Vec3 Position(int agent) const;  // on the mesh: where it last was while off it
    // What the agent wants to move by now: the last Update's step per second, with its
    // steering (limited by its acceleration), keeping apart from others and staying on
    // the mesh; zero while it stands (no destination, arrived, speed 0, or off the mesh).
    Vec3 DesiredVelocity(int agent) const;
    NavPathStatus Status(int agent) const;
    // Along the current path to the destination (plus the straight rest while the plan
    // is pending); 0 without a destination.
    float RemainingDistance(int agent) const;
    // The agent's position, then each turn of its path to the end, for debug drawing.
    std::vector<Vec3> PathCorners(int agent) const;
    int AgentCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace hg
