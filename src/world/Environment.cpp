/*
 * Uses one static reference as a claim: the first component to reach OnFirstFrame fills it and
 * survives scene loads, and later ones find it set and destroy their own objects.
 */
#include "world/Environment.h"

namespace hg {

void Environment::OnFirstFrame() {
    if (_instance) {
        SceneObject::Destroy(Owner());
        return;
    }
    _instance = Owner();
    Owner().KeepAcrossLoads();
}

void Environment::Describe(TypeInfo<Environment>& t) {
    t.base<Behaviour>().staticField("_instance", &Environment::_instance);
}
HG_REGISTER_TYPE(Environment)

}  // namespace hg
