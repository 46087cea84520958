/*
 * Reads the saved coin total once per call and writes the same text into each wired label; nothing
 * here watches the store, so UpdateCoins must be called after the total changes.
 */
#include "screens/CoinsUpdateManager.h"

#include <string>

#include "level/PrefsNameContainer.h"
#include "platform/prefs/Prefs.h"

namespace hg {

void CoinsUpdateManager::OnFirstFrame() { UpdateCoins(); }

void CoinsUpdateManager::UpdateCoins() {
    const std::string coins = std::to_string(Prefs::GetInt(PrefsNameContainer::TOTAL_COINS, 0));
    for (const auto& label : textBoxes) {
        if (label) label->text = coins;
    }
}

void CoinsUpdateManager::Describe(TypeInfo<CoinsUpdateManager>& t) {
    t.base<Behaviour>()
        .field("textBoxes", &CoinsUpdateManager::textBoxes)
        .method("UpdateCoins", &CoinsUpdateManager::UpdateCoins);
}
HG_REGISTER_TYPE(CoinsUpdateManager)

}  // namespace hg
