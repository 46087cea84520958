#pragma once
// Nodes: a waypoint of the pedestrians' graph (its object is tagged "PedestrianNode"
// and has a trigger collider). The graph is directed: a node lists where a walker
// that reaches it may go next.
#include <vector>

#include "platform/core/Core.h"

namespace hg {

class Nodes : public Behaviour {
public:
    std::vector<Ref<SceneObject>> connect_Nodes;  // the neighbours a walker may go to next

    static void Describe(TypeInfo<Nodes>& t);
};

}  // namespace hg
