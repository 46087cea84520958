#pragma once
// Key names shared by the behaviours that read and write the same stored values.
// Nothing makes instances of it; only its statics are used.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace hg {

class PrefsNameContainer final {
public:
    PrefsNameContainer() = delete;

    static inline std::string TOTAL_COINS = "GetCoins";  // the coin total (int)
    // The rewarded placement last asked for; kept in memory only, never stored.
    static inline std::string REWARD_NAME = "";

    static void Describe(TypeInfo<PrefsNameContainer>& t);
};

}  // namespace hg
