/*
 * Registers the probe's handlers under the names that event lists use; a handler left out here
 * could not be reached by name.
 */
#include "WorldScene.h"

namespace hg {

void EventProbe::Describe(TypeInfo<EventProbe>& t) {
    t.base<Behaviour>()
        .method("Started", &EventProbe::Started)
        .method("Ended", &EventProbe::Ended)
        .method("Picked", &EventProbe::Picked)
        .method("Dropped", &EventProbe::Dropped)
        .method("DroppedRight", &EventProbe::DroppedRight)
        .method("Delivered", &EventProbe::Delivered);
}
HG_REGISTER_TYPE(EventProbe)

}  // namespace hg
