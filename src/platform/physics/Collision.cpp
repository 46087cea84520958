/*
 * Takes the object from the other collider's owner on each call, so the struct stores no second
 * reference to keep in step.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace hg {

SceneObject& Collision::Object() const { return collider->Owner(); }

}  // namespace hg
