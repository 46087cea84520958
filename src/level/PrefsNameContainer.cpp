/*
 * Registers the two key names as static fields, so they can be reached by name.
 */
#include "level/PrefsNameContainer.h"

namespace hg {

void PrefsNameContainer::Describe(TypeInfo<PrefsNameContainer>& t) {
    t.staticField("TOTAL_COINS", &PrefsNameContainer::TOTAL_COINS)
        .staticField("REWARD_NAME", &PrefsNameContainer::REWARD_NAME);
}
HG_REGISTER_TYPE(PrefsNameContainer)

}  // namespace hg
