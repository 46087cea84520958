#pragma once
// Remembers which reward a rewarded video was asked for, and shows a short notice
// when no video can be played.
#include <string>

#include "platform/core/Core.h"

namespace hg {

class RewardedAdsManager : public Behaviour {
public:
    Ref<SceneObject> videoNotAvailablePanel;

    void CallRewarded(std::string placement);
    // Shows the not-available notice for 1.5 s of game time.
    Routine PromptE();

    static void Describe(TypeInfo<RewardedAdsManager>& t);
};

}  // namespace hg
