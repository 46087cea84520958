/*
 * Answers a component's transform and name from its owning object, so both need the owner set
 * first.
 */
#include "platform/core/Component.h"

#include "platform/core/TypeRegistry.h"

namespace hg {

Transform& Component::GetTransform() const { return owner->GetTransform(); }
const std::string& Component::Name() const { return owner->Name(); }

void Component::Describe(TypeInfo<Component>&) {}
HG_REGISTER_TYPE(Component)

}  // namespace hg
