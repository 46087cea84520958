/*
 * Registers the waypoint type and its neighbour list with the engine.
 */
#include "vehicles/Nodes.h"

namespace hg {

void Nodes::Describe(TypeInfo<Nodes>& t) { t.base<Behaviour>().field("connect_Nodes", &Nodes::connect_Nodes); }
HG_REGISTER_TYPE(Nodes)

}  // namespace hg
