#pragma once
// ThirdPersonController: the player character's body and the game's hold on time.
//
// A capsule with a Rigidbody on the same object, moved by the stick relative to the
// camera's yaw and turned toward where it goes; it crouches, jumps, checks for ground
// below its feet and has health that recovers after a delay. Every physics step it
// runs, in order: the motor (ground check, health check, recovery, movement), the
// animation update (its parameters, then a sample of the base and full-body layers'
// states) and the HUD refresh. After every frame it writes `timeScale` into the
// engine time scale, so while it is live the game runs at its factor.
//
// Types derived from it add the game's own operations and answer OnDeath.
#include "platform/animation/Animator.h"
#include "platform/character/CharacterHUD.h"
#include "platform/core/Core.h"

namespace hg {

class Rigidbody;
class CapsuleCollider;
class Collider;

class ThirdPersonController : public Behaviour {
public:
    // The whole game's time factor: 1 runs, 0 freezes. Copied into the engine time scale
    // after every frame while this controller is enabled and its object active.
    float timeScale = 1;
    // In a jump, or in a pose that must not be interrupted: the controller's own jump
    // is refused while it is raised. The controller lowers it only after its own jump.
    bool isJumping = false;
    // False: the stick gives no movement (the character stands, other code may turn it).
    bool receiveLeftStickInput = true;
    // The walk/run switch. The stick's reach (see kStickReach) sets the pace either way.
    bool isWalkOnly = false;
    // True: no movement and no jump from input.
    bool lockMovement = false;
    bool crouch = false;

    float maxHealth = 100;
    float currentHealth = 100;
    float healthRecovery = 0;              // health per second of game time; 0 none
    float healthRecoveryDelay = 0;         // seconds of game time after damage before recovery
    float currentHealthRecoveryDelay = 0;  // what is left of that delay
    bool isDead = false;                   // set once, by the health check; never cleared

    float moveSpeed = 3;         // scene units per second with the stick at its reach
    float crouchSpeed = 1.5f;    // the same, crouching
    float rotationSpeed = 720;   // degrees per second toward the direction of movement
    float jumpHeight = 1;        // scene units
    float groundDistance = 0.1f; // how far below the feet still counts as standing
    // Whose yaw turns the stick; empty at the first frame: the object tagged "MainCamera".
    Ref<Transform> cameraTransform;
    // Empty at creation: the first on this object or below it.
    Ref<Animator> animator;
    Ref<CharacterHUD> hud;       // may stay empty

    // Each stick axis is clamped to -kStickReach..kStickReach.
    static constexpr float kStickReach = 0.6f;
    // The layer whose state FullBodyLayerState samples.
    static constexpr const char* kFullBodyLayer = "FullBody";

    // The stick as read this frame (x right, y forward), each axis within the reach.
    Vec2 MoveInput() const { return moveInput; }
    bool IsGrounded() const { return grounded; }
    // The layers' current states as the last physics step sampled them; empty before
    // the first sample, without an animator, or (full body) without that layer.
    const AnimatorStateInfo& BaseLayerState() const { return baseLayerState; }
    const AnimatorStateInfo& FullBodyLayerState() const { return fullBodyLayerState; }

    // Fist combat. A punch fires the animator trigger "MeleeAttack"; `punchHitDelay` later
    // the fist's hit box looks at three points `punchReach` ahead of the chest (top, centre,
    // bottom, 0.25 apart). Every other character's or prop's solid collider there is hit
    // once, at the centre if it reaches the centre, else at the top, else at the bottom:
    // a hit at the top or the centre sends it "TakeDamage" with `punchDamage`, and every
    // hit is handed to OnFistHit.
    enum class FistPoint { Top = 0, Centre = 1, Bottom = 2 };
    int punchDamage = 10;
    float punchReach = 0.6f;      // scene units ahead of the body's centre
    float punchHitDelay = 0.25f;  // seconds of game time from the punch to its hit
    float punchSeconds = 0.5f;    // seconds of game time before the next punch may start

    // Jumps when standing on ground, not crouching and not already in a jump or pose.
    void Jump();
    // Punches when standing on ground, alive, free to move and not in a jump, a pose or
    // another punch.
    void Punch();
    // Crouches or stands up (when on the ground and not in a jump or pose).
    void ToggleCrouch();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnAfterFrame() override;

    static void Describe(TypeInfo<ThirdPersonController>& t);

protected:
    // Once, at the end of the health check that found health at 0 or below, after the
    // HUD's message.
    virtual void OnDeath() {}
    // Each collider a punch hit, after any "TakeDamage" it was sent.
    virtual void OnFistHit(Collider&, FistPoint) {}

private:
    void UpdateMotor(float seconds);
    void CheckGround();
    void CheckHealth();
    void RecoverHealth(float seconds);
    void Move(float seconds);
    void UpdateAnimator();
    void UpdatePunch(float seconds);
    void LandPunch();

    Ref<Rigidbody> body;
    Ref<CapsuleCollider> capsule;
    Vec2 moveInput{0};
    bool grounded = false;
    bool ownJump = false;       // isJumping was raised by Jump
    float jumpAirTime = 0;      // seconds since Jump; landing counts only after a moment
    float punchTime = -1;       // seconds since Punch; negative while not punching
    AnimatorStateInfo baseLayerState;
    AnimatorStateInfo fullBodyLayerState;
};

}  // namespace hg
