/*
 * Moves a character by input and keeps its health, jump and punch. OnFrame samples the stick and
 * keys; OnPhysicsStep does the work in a fixed order: the motor finds the ground, settles health
 * and landing and sets the body's velocity, then the punch advances, and the animator and HUD are
 * given the result. Jump and Punch rely on the `grounded` that the last physics step found.
 * `isDead` stops walking and recovery and blocks new jumps, punches and crouching.
 */
#include "platform/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

namespace {
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kDown{0, -1, 0};
// A jump has left the ground for good once this long has passed since it began.
constexpr float kLandingGrace = 0.2f;
// The fist's hit box: its centre point at chest height, its top and bottom points above
// and below, each a small sphere.
constexpr float kFistHeight = 1.2f;
constexpr float kFistSpread = 0.25f;
constexpr float kFistRadius = 0.15f;

float ClampToReach(float axis) {
    return Math::Clamp(axis, -ThirdPersonController::kStickReach, ThirdPersonController::kStickReach);
}
}  // namespace

void ThirdPersonController::OnCreate() {
    if (!animator) animator = Owner().GetInChildren<Animator>(true);
    body = Get<Rigidbody>();
    capsule = Get<CapsuleCollider>();
    if (body) {
        // Physics must not tip or spin the character; Move turns it through MoveRotation instead.
        body->constraints = RigidbodyConstraints::FreezeRotation;
    } else {
        Log::WarningOnce("character.no-body." + Owner().Name(),
                         "ThirdPersonController on \"" + Owner().Name() + "\" has no Rigidbody: it cannot move");
    }
}

void ThirdPersonController::OnFirstFrame() {
    if (cameraTransform) return;
    if (SceneObject* camera = SceneObject::FindWithTag("MainCamera")) cameraTransform = &camera->GetTransform();
}

void ThirdPersonController::OnFrame() {
    moveInput = receiveLeftStickInput
                    ? Vec2(ClampToReach(Input::GetAxis("Horizontal")), ClampToReach(Input::GetAxis("Vertical")))
                    : Vec2(0);
    // Key presses are read per frame, since a frame can pass without a physics step and the press
    // would be missed.
    if (Input::GetKeyDown(Key::Space)) Jump();
    if (Input::GetKeyDown(Key::C)) ToggleCrouch();
}

void ThirdPersonController::OnPhysicsStep() {
    const float seconds = Time::FixedDeltaTime();
    UpdateMotor(seconds);
    UpdatePunch(seconds);
    UpdateAnimator();
    if (hud) hud->Refresh(currentHealth, maxHealth, seconds);
}

void ThirdPersonController::OnAfterFrame() { Time::SetTimeScale(timeScale); }

void ThirdPersonController::Jump() {
    if (!body || !grounded || isJumping || crouch || lockMovement || isDead) return;
    isJumping = true;
    // `isJumping` is also a registered field, so `ownJump` marks a jump begun here; UpdateMotor
    // ends only such a jump on landing.
    ownJump = true;
    jumpAirTime = 0;
    Vec3 velocity = body->Velocity();
    // The take-off speed that rises to jumpHeight is sqrt(2 * g * h): gravity -10 and a height of
    // 1.25 give 5. The max keeps the root defined if gravity points up.
    velocity.y = std::sqrt(std::max(0.0f, -2 * Physics::Gravity().y * jumpHeight));
    body->SetVelocity(velocity);
    if (animator) animator->SetBool("IsJumping", true);
}

void ThirdPersonController::Punch() {
    if (!grounded || isJumping || isDead || lockMovement || punchTime >= 0) return;
    punchTime = 0;
    if (animator) animator->SetTrigger("MeleeAttack");
}

// punchTime is -1 while idle and otherwise the seconds since Punch. The hit lands in the one step
// that crosses punchHitDelay: for a delay of 0.3, the step from 0.29 to 0.31.
void ThirdPersonController::UpdatePunch(float seconds) {
    if (punchTime < 0) return;
    const float before = punchTime;
    punchTime += seconds;
    if (before < punchHitDelay && punchTime >= punchHitDelay) LandPunch();
    if (punchTime >= punchSeconds) punchTime = -1;
}

void ThirdPersonController::LandPunch() {
    const Transform& t = GetTransform();
    const Vec3 centre = t.Position() + kUp * kFistHeight + t.Forward() * punchReach;
    // Highest priority first: a collider reached at the centre is hit there.
    const std::pair<FistPoint, Vec3> points[] = {{FistPoint::Centre, centre},
                                                 {FistPoint::Top, centre + kUp * kFistSpread},
                                                 {FistPoint::Bottom, centre - kUp * kFistSpread}};
    // Hits are collected before any message goes out, because a message can destroy objects; a
    // collider lost that way reads empty in the loop below and is skipped.
    std::vector<std::pair<Ref<Collider>, FistPoint>> hits;
    for (const auto& [point, at] : points) {
        for (Collider* c : Physics::OverlapSphere(at, kFistRadius)) {
            if (c->Owner().IsDescendantOf(Owner()) || &c->Owner() == &Owner()) continue;
            const bool seen = std::any_of(hits.begin(), hits.end(), [&](const auto& h) { return h.first == c; });
            if (!seen) hits.emplace_back(c, point);
        }
    }
    for (const auto& [collider, point] : hits) {
        if (!collider) continue;
        // A hit at the bottom point alone deals no damage but still reaches OnFistHit.
        if (point != FistPoint::Bottom) SendToObject(collider->Owner(), "TakeDamage", Value(punchDamage));
        if (collider) OnFistHit(*collider, point);  // the message may have destroyed it
    }
}

void ThirdPersonController::ToggleCrouch() {
    if (!grounded || isJumping || isDead) return;
    crouch = !crouch;
}

// The order matters: `grounded` and `isDead` are fresh when Move reads them, so a grounded
// character whose health has run out stops in the same step.
void ThirdPersonController::UpdateMotor(float seconds) {
    CheckGround();
    CheckHealth();
    RecoverHealth(seconds);
    if (ownJump) {
        jumpAirTime += seconds;
        // Just after take-off the ground probe can still reach the floor; without the grace time
        // the jump would end at once.
        if (grounded && jumpAirTime >= kLandingGrace) {
            ownJump = false;
            isJumping = false;
            if (animator) animator->SetBool("IsJumping", false);
        }
    }
    Move(seconds);
}

void ThirdPersonController::CheckGround() {
    const Transform& t = GetTransform();
    if (!capsule) {
        // The ray starts 0.1 above the origin and its length adds that back, so it reaches
        // groundDistance below.
        grounded = Physics::Raycast(t.Position() + kUp * 0.1f, kDown, 0.1f + groundDistance);
        return;
    }
    // A slightly smaller sphere than the capsule's bottom cap, swept down past the feet.
    const Vec3 scale = t.LossyScale();
    const float radius = capsule->ScaledRadius(scale);
    const Vec3 bottomCap = t.TransformPoint(capsule->center) - kUp * (capsule->ScaledCylinderLength(scale) / 2);
    const float probe = radius * 0.9f;
    RaycastHit hit;
    // For a radius of 0.3 the probe is 0.27: its lowest point starts 0.03 above the capsule's and
    // ends groundDistance below it. The smaller size keeps walls the capsule leans on from
    // counting as ground.
    grounded = Physics::SphereCast(bottomCap, probe, kDown, hit, radius - probe + groundDistance, LayerMask::All(), *capsule);
}

void ThirdPersonController::CheckHealth() {
    // `isDead` latches, so the message and OnDeath come once per death.
    if (currentHealth > 0 || isDead) return;
    isDead = true;
    if (hud) hud->FadeText("You are Dead!", 2, 0.5f);
    OnDeath();
}

void ThirdPersonController::RecoverHealth(float seconds) {
    // The step that uses up the delay does not heal yet; healing can begin with the next.
    if (currentHealthRecoveryDelay > 0) {
        currentHealthRecoveryDelay = std::max(0.0f, currentHealthRecoveryDelay - seconds);
        return;
    }
    if (isDead || healthRecovery <= 0 || currentHealth <= 0 || currentHealth >= maxHealth) return;
    currentHealth = std::min(maxHealth, currentHealth + healthRecovery * seconds);
}

void ThirdPersonController::Move(float seconds) {
    if (!body || !grounded) return;  // in the air the body keeps its momentum
    const Vec3 velocity = body->Velocity();
    if (isDead || lockMovement) {
        body->SetVelocity(Vec3(0, velocity.y, 0));
        return;
    }
    const Vec3 input(moveInput.x, 0, moveInput.y);
    // Diagonal input cannot exceed full speed: both axes at full reach have a length of 1.41 times
    // the reach, which is capped to 1.
    const float push = std::min(1.0f, Math::Length(input) / kStickReach);
    // Only the camera's yaw counts, so looking down does not push the movement into the ground;
    // with no camera, input follows the world axes.
    const float cameraYaw = cameraTransform ? cameraTransform->EulerAngles().y : 0;
    const Vec3 direction = Math::Normalized(Math::RotateVector(Math::FromEuler(Vec3(0, cameraYaw, 0)), input));
    const float speed = crouch ? crouchSpeed : moveSpeed;
    body->SetVelocity(direction * (speed * push) + Vec3(0, velocity.y, 0));
    if (push <= 0) return;

    const float yaw = GetTransform().EulerAngles().y;
    const float wanted = std::atan2(direction.x, direction.z) * Math::kRadToDeg;
    const float step = rotationSpeed * seconds;
    // Turns at most `step` degrees and does not overshoot: 20 degrees off with a step of 6 turns
    // 6, and 4 degrees off turns 4.
    const float turn = Math::Clamp(Math::DeltaAngle(yaw, wanted), -step, step);
    body->MoveRotation(Math::FromEuler(Vec3(0, yaw + turn, 0)));
}

void ThirdPersonController::UpdateAnimator() {
    Animator* a = animator.Get();
    if (!a) {
        baseLayerState = {};
        fullBodyLayerState = {};
        return;
    }
    a->SetBool("IsGrounded", grounded);
    a->SetBool("IsCrouching", crouch);
    baseLayerState = a->GetCurrentStateInfo(0);
    const int fullBody = a->GetLayerIndex(kFullBodyLayer);
    // A negative index means the animator has no such layer, so a default state stands in for it.
    fullBodyLayerState = fullBody >= 0 ? a->GetCurrentStateInfo(fullBody) : AnimatorStateInfo{};
}

void ThirdPersonController::Describe(TypeInfo<ThirdPersonController>& t) {
    t.base<Behaviour>()
        .field("timeScale", &ThirdPersonController::timeScale)
        .field("isJumping", &ThirdPersonController::isJumping)
        .field("receiveLeftStickInput", &ThirdPersonController::receiveLeftStickInput)
        .field("isWalkOnly", &ThirdPersonController::isWalkOnly)
        .field("lockMovement", &ThirdPersonController::lockMovement)
        .field("crouch", &ThirdPersonController::crouch)
        .field("maxHealth", &ThirdPersonController::maxHealth)
        .field("currentHealth", &ThirdPersonController::currentHealth)
        .field("healthRecovery", &ThirdPersonController::healthRecovery)
        .field("healthRecoveryDelay", &ThirdPersonController::healthRecoveryDelay)
        .field("currentHealthRecoveryDelay", &ThirdPersonController::currentHealthRecoveryDelay)
        .field("isDead", &ThirdPersonController::isDead)
        .field("moveSpeed", &ThirdPersonController::moveSpeed)
        .field("crouchSpeed", &ThirdPersonController::crouchSpeed)
        .field("rotationSpeed", &ThirdPersonController::rotationSpeed)
        .field("jumpHeight", &ThirdPersonController::jumpHeight)
        .field("groundDistance", &ThirdPersonController::groundDistance)
        .field("punchDamage", &ThirdPersonController::punchDamage)
        .field("punchReach", &ThirdPersonController::punchReach)
        .field("punchHitDelay", &ThirdPersonController::punchHitDelay)
        .field("punchSeconds", &ThirdPersonController::punchSeconds)
        .field("cameraTransform", &ThirdPersonController::cameraTransform)
        .field("animator", &ThirdPersonController::animator)
        .field("hud", &ThirdPersonController::hud)
        .method("Jump", &ThirdPersonController::Jump)
        .method("ToggleCrouch", &ThirdPersonController::ToggleCrouch)
        .method("Punch", &ThirdPersonController::Punch);
}
HG_REGISTER_TYPE(ThirdPersonController)

}  // namespace hg
