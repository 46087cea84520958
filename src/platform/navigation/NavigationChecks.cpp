// What the content validator checks of navigation content: every static collider a
// navigation surface bakes lies where the bake can take it.
#include <string>
#include <vector>

#include "platform/assets/ContentChecks.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"

namespace hg {
namespace {

void CheckBakedCollider(const Component& component, std::vector<std::string>& problems) {
    const auto& collider = static_cast<const Collider&>(component);
    if (collider.isTrigger || collider.AttachedRigidbody() || !collider.Owner().GetInParent<NavMeshSurface>()) return;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    collider.AppendWorldTriangles(vertices, indices);
    if (auto inside = NavMeshBuilder::CheckExtent(vertices); !inside)
        problems.push_back("object \"" + collider.Owner().Name() + "\": the navigation bake refuses it: " +
                           inside.ErrorMessage());
}

const ContentTypeCheckRegistrar bakedColliders("Collider", CheckBakedCollider);

}  // namespace
}  // namespace hg
