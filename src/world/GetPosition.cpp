/*
 * Copies the world position of `pos` to its own object on each frame, and does nothing while `pos`
 * is empty.
 */
#include "world/GetPosition.h"

namespace hg {

void GetPosition::OnFrame() {
    if (pos) Owner().GetTransform().SetPosition(pos->Position());
}

void GetPosition::Describe(TypeInfo<GetPosition>& t) { t.base<Behaviour>().field("pos", &GetPosition::pos); }
HG_REGISTER_TYPE(GetPosition)

}  // namespace hg
