#pragma once
// CharacterMover: moves a character by the velocity it is given each physics step,
// turning it toward where it goes, and tells its animator how it moves: the float
// "Forward" is the share of the motion along the character's facing (the motion
// counted at most 1 unit per second long), "Turn" the angle to the motion in radians.
// It never crouches or jumps.
//
// Paced by the animation (`blendSpeeds`): the velocity given is the walk/run blend the
// character's animation plays, as an agent's speed states it (0.5 walks, 1 runs), and
// the mover turns it into ground speed through the walk and run cycles: a blend of 0.5
// covers `walkSpeed` units per second, 1 covers `runSpeed`, linearly between and below,
// and past 1 in proportion to the run. Otherwise the velocity is the ground speed.
//
// The character is its object's Rigidbody when it has one (a dynamic body keeps its
// own fall; a kinematic one is carried), otherwise its transform. The body and the
// animator are looked up when the mover is enabled and again before its first frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace hg {

class Animator;
class NavAgent;
class Rigidbody;

class CharacterMover final : public Behaviour {
public:
    float turnSpeed = 360.0f;  // degrees per second toward the direction of motion
    bool blendSpeeds = false;  // the velocity is the animation's walk/run blend
    float walkSpeed = 1.5f;    // scene units per second of the walk cycle (blend 0.5)
    float runSpeed = 4.0f;     // scene units per second of the run cycle (blend 1)

    // The ground speed of a walk/run blend, as above.
    float GroundSpeed(float blend) const;

    // Moves by `velocity` (scene units per second, across the ground; its height is
    // ignored) over the current physics step. Zero stands.
    void Move(Vec3 velocity);

    void OnEnable() override;
    void OnFirstFrame() override;

    static void Describe(TypeInfo<CharacterMover>& t);

private:
    void FindParts();

    Ref<Rigidbody> body;
    Ref<Animator> animator;
};

}  // namespace hg
