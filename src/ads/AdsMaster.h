#pragma once
// The placements screens call. Each forwards to the ad façade and does nothing while
// there is none. One for the whole run.
#include "platform/core/Core.h"

namespace hg {

class AdsMaster : public Behaviour {
public:
    static inline Ref<AdsMaster> Instance;

    void OnCreate() override;

    void ShowBanner();       // the standard banner, top, in the large slot
    void ShowBigBanner();    // the medium rectangle, top right
    void HideAllBanner();    // both slots at once
    void ShowInterstitia();
    void ShowReward();       // nothing: rewarded videos go through RewardedAdManager
    void GiveReward();       // nothing

    static void Describe(TypeInfo<AdsMaster>& t);
};

}  // namespace hg
