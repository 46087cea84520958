// What the validator says of carriable objects, delivery zones and chores whose own
// object lacks what their rules reach for: each would sit in the level doing nothing.
#include <string>
#include <vector>

#include "platform/assets/ContentChecks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "world/DynamicObjectScript.h"
#include "world/DynamicObjectsZone.h"
#include "world/InteractableObjectScript.h"

namespace hg {

namespace {
// Looks at the object's own colliders, however many it has, and is true as soon as one has the
// wanted isTrigger value; an object without colliders gives false.
bool HasCollider(const SceneObject& object, bool trigger) {
    for (const Collider* c : object.GetAll<Collider>()) {
        if (c->isTrigger == trigger) return true;
    }
    return false;
}

// The two tests are independent, so one object can get both messages. "D_" may stand anywhere in
// the name: "Box_D_1" passes, "Box_d_1" does not.
void CheckCarriable(const Component& component, std::vector<std::string>& problems) {
    const SceneObject& object = component.Owner();
    if (object.Name().find("D_") == std::string::npos) {
        problems.push_back("its object's name \"" + object.Name() +
                           "\" has no \"D_\", so it can never be picked up");
    }
    if (!object.Get<Rigidbody>() || !HasCollider(object, false)) {
        problems.push_back("its object needs a Rigidbody and a solid collider of its own to be carried");
    }
}

void CheckDeliveryZone(const Component& component, std::vector<std::string>& problems) {
    if (!HasCollider(component.Owner(), true)) {
        problems.push_back("its object has no trigger collider, so nothing is ever delivered");
    }
}

void CheckChore(const Component& component, std::vector<std::string>& problems) {
    const SceneObject& object = component.Owner();
    if (!object.CompareTag("InteractableObject")) {
        problems.push_back("its object is not tagged \"InteractableObject\", so it is never in reach");
    }
    // HasCollider would not do here, because the order counts: a solid collider followed by a
    // trigger is still reported, as is an object with no collider.
    const Collider* first = object.Get<Collider>();
    if (!first || !first->isTrigger) {
        problems.push_back("its object's first collider is not a trigger: the chore is never in "
                           "reach, or finishing it switches off the wrong collider");
    }
}

// Each string names the component type whose instances the check receives, so a renamed type needs
// its string changed too.
const ContentTypeCheckRegistrar carriables("DynamicObjectScript", CheckCarriable);
const ContentTypeCheckRegistrar deliveryZones("DynamicObjectsZone", CheckDeliveryZone);
const ContentTypeCheckRegistrar chores("InteractableObjectScript", CheckChore);
}  // namespace

}  // namespace hg
