/*
 * Turns and moves the object from two input axes, scaled by frame time so speed does not depend on
 * frame rate.
 */
#include "player/Player.h"

#include "platform/input/Input.h"

namespace hg {

void Player::OnFrame() {
    const float seconds = Time::DeltaTime();
    GetTransform().Rotate(Vec3(0, 1, 0), Input::GetAxis("Horizontal") * turningSpeed * seconds, Space::World);
    // Moving after turning makes this frame's move follow the new heading.
    GetTransform().Translate(Vec3(0, 0, Input::GetAxis("Vertical") * movementSpeed * seconds));
}

void Player::Describe(TypeInfo<Player>& t) {
    t.base<Behaviour>().field("movementSpeed", &Player::movementSpeed).field("turningSpeed", &Player::turningSpeed);
}
HG_REGISTER_TYPE(Player)

}  // namespace hg
