// What the content validator checks of physics content: no object carries so many
// colliders that the physics step slows to a crawl (their pairs and a body's compound
// shape grow with the square of the count), contact layers name layers that exist, and
// every body has a mass it can move with.
#include <cmath>
#include <string>

#include "platform/assets/ContentChecks.h"
#include "platform/assets/Layers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Value.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hg {
namespace {

// Far beyond any character, vehicle or prop; a level's static geometry belongs in a mesh.
constexpr int kMaxCollidersPerObject = 256;

// Reported once per object, on its first collider.
void CheckColliderCount(const Component& component, std::vector<std::string>& problems) {
    const SceneObject& object = component.Owner();
    if (object.Get<Collider>() != &component) return;
    int count = 0;
    object.ForEachComponent([&](const Component& c) { count += dynamic_cast<const Collider*>(&c) ? 1 : 0; });
    if (count <= kMaxCollidersPerObject) return;
    problems.push_back("object \"" + object.Name() + "\" has " + std::to_string(count) + " colliders; at most " +
                       std::to_string(kMaxCollidersPerObject) + " may share one object");
}

const ContentTypeCheckRegistrar colliderCounts("Collider", CheckColliderCount);

void CheckContactLayers(const Component& component, std::vector<std::string>& problems) {
    for (const std::string& name : static_cast<const Collider&>(component).contactLayers) {
        if (Layers::NameToLayer(name) >= 0) continue;
        problems.push_back("object \"" + component.Owner().Name() + "\": \"contactLayers\" names no layer \"" + name +
                           "\"");
    }
}

const ContentTypeCheckRegistrar contactLayers("Collider", CheckContactLayers);

// The world would move such a body as if it weighed 1 kg.
void CheckMass(const Component& component, std::vector<std::string>& problems) {
    const auto& body = static_cast<const Rigidbody&>(component);
    if (body.mass > 0 && std::isfinite(body.mass)) return;
    problems.push_back("object \"" + body.Owner().Name() + "\": \"mass\" must be above 0, got " +
                       Value(body.mass).Describe());
}

const ContentTypeCheckRegistrar masses("Rigidbody", CheckMass);

}  // namespace
}  // namespace hg
