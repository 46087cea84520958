/*
 * Switches the Light on its own object when something tagged "Player" enters or leaves the
 * trigger; other objects, and a missing Light, change nothing.
 */
#include "world/streetLight.h"

#include "platform/physics/Collider.h"
#include "platform/render/Light.h"

namespace hg {

void streetLight::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag("Player")) return;
    if (auto* light = Get<Light>()) light->SetEnabled(true);
}

void streetLight::OnTriggerExit(Collider& other) {
    if (!other.Owner().CompareTag("Player")) return;
    if (auto* light = Get<Light>()) light->SetEnabled(false);
}

void streetLight::Describe(TypeInfo<streetLight>& t) { t.base<Behaviour>(); }
HG_REGISTER_TYPE(streetLight)

}  // namespace hg
