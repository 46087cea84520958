/*
 * Sends a walker on to a random neighbour when it enters a node's trigger. The chosen node is kept
 * in currentTargetNode and its transform is given to the AIFollow, which does the steering; with
 * no neighbour both stay as they were. Select_Target_Node makes the same kind of draw from the
 * node the walker was placed on.
 */
#include "vehicles/PedestrianBehaviour.h"

#include "platform/navigation/AIFollow.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "vehicles/Nodes.h"

namespace hg {

namespace {
constexpr float kStoppingDistance = 0.3f;

// A neighbour of `node` picked at random; empty when it lists none.
Ref<SceneObject> RandomNeighbour(const SceneObject& node) {
    const auto* links = node.Get<Nodes>();
    if (!links || links->connect_Nodes.empty()) return {};
    // The upper bound is excluded: three links give an index from 0 to 2.
    return links->connect_Nodes[Random::Range(0, static_cast<int>(links->connect_Nodes.size()))];
}
}  // namespace

void PedestrianBehaviour::OnFirstFrame() {
    if (!nma) return;
    nma->speed = speed;
    // The old distance must be read before the next line replaces it.
    nmaStoppingDistance = nma->stoppingDistance;
    nma->stoppingDistance = kStoppingDistance;
}

void PedestrianBehaviour::OnEnable() { allowMovement = true; }

void PedestrianBehaviour::OnDisable() { allowMovement = false; }

void PedestrianBehaviour::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("PedestrianNode")) return;
    const Ref<SceneObject> next = RandomNeighbour(other.Owner());
    if (!next) return;
    currentTargetNode = next;
    if (aicc) aicc->target = &next->GetTransform();
}

void PedestrianBehaviour::Select_Target_Node() {
    if (!ParentNode) return;
    // This records the node without touching the AIFollow target; OnTriggerEnter sets that, with a
    // draw of its own.
    if (const Ref<SceneObject> next = RandomNeighbour(*ParentNode)) currentTargetNode = next;
}

void PedestrianBehaviour::Describe(TypeInfo<PedestrianBehaviour>& t) {
    t.base<Behaviour>()
        .field("ParentNode", &PedestrianBehaviour::ParentNode)
        .field("currentTargetNode", &PedestrianBehaviour::currentTargetNode)
        .field("speed", &PedestrianBehaviour::speed)
        .field("nma", &PedestrianBehaviour::nma)
        .field("aicc", &PedestrianBehaviour::aicc)
        .field("nmaStoppingDistance", &PedestrianBehaviour::nmaStoppingDistance)
        .field("allowMovement", &PedestrianBehaviour::allowMovement)
        .method("Select_Target_Node", &PedestrianBehaviour::Select_Target_Node);
}
HG_REGISTER_TYPE(PedestrianBehaviour)

}  // namespace hg
