// The developer view's collider outlines, from the running engine's physics world.
#include "platform/core/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace hg {

namespace {
void AddColliderOutlines(Engine& engine, std::vector<DebugLine>& lines) {
    if (const PhysicsWorld* physics = engine.Get<PhysicsWorld>()) physics->AppendDebugLines(lines);
}
}  // namespace

HG_REGISTER_DEBUG_LINES(ColliderOutlines, AddColliderOutlines)

}  // namespace hg
