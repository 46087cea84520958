/*
 * Each enable starts a routine that waits out `time`, then destroys the owner or deactivates it; a
 * deactivated object begins a fresh wait when enabled again.
 */
#include "screens/DisableMe.h"

namespace hg {

void DisableMe::OnEnable() { StartRoutine("Disable"); }

Routine DisableMe::Disable() {
    co_await Wait::Seconds(time);
    if (destroy) {
        SceneObject::Destroy(Owner());
    } else {
        Owner().SetActive(false);
    }
}

void DisableMe::Describe(TypeInfo<DisableMe>& t) {
    t.base<Behaviour>()
        .field("destroy", &DisableMe::destroy)
        .field("time", &DisableMe::time)
        .routine("Disable", &DisableMe::Disable);
}
HG_REGISTER_TYPE(DisableMe)

}  // namespace hg
