/*
 * Turns by a fixed angle per frame, so the visible speed follows the frame rate.
 */
#include "screens/RotateLoading.h"

namespace hg {

void RotateLoading::OnFrame() { GetTransform().Rotate(Vec3(0, 0, 1), speed / 75, Space::Self); }

void RotateLoading::Describe(TypeInfo<RotateLoading>& t) {
    t.base<Behaviour>().field("speed", &RotateLoading::speed);
}
HG_REGISTER_TYPE(RotateLoading)

}  // namespace hg
