/*
 * Poses a character that enters the trigger, provided the trigger is armed and the object's name
 * contains "Cousin".
 */
#include "world/Rotate_Axis.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hg {

void Rotate_Axis::OnTriggerEnter(Collider& other) {
    SceneObject& character = other.Owner();
    if (character.Name().find("Cousin") == std::string::npos || !changeRotation) return;
    // Local angles, so the resulting world pose also depends on the character's parent.
    character.GetTransform().SetLocalEulerAngles(Vec3(x, y, z));
    // A kinematic body ignores forces, so physics does not push the character out of the pose.
    // Nothing here switches it back.
    if (auto* body = character.Get<Rigidbody>()) body->isKinematic = true;
}

void Rotate_Axis::Describe(TypeInfo<Rotate_Axis>& t) {
    t.base<Behaviour>()
        .field("x", &Rotate_Axis::x)
        .field("y", &Rotate_Axis::y)
        .field("z", &Rotate_Axis::z)
        .field("changeRotation", &Rotate_Axis::changeRotation);
}
HG_REGISTER_TYPE(Rotate_Axis)

}  // namespace hg
