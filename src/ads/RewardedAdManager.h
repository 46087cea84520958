#pragma once
// An in-level money reward for watching a rewarded video: an in-level button asks for
// the video, and 1 s of game time after it has been watched the level's cash grows by 50.
#include "platform/core/Core.h"

namespace hg {

class GameManager;

enum class RewardType { none = 0, isMoney = 1, isItem = 2, IsLevelUnlocked = 3 };
HG_ENUM_NAMES(RewardType, {"none", 0}, {"isMoney", 1}, {"isItem", 2}, {"IsLevelUnlocked", 3})

class RewardedAdManager : public Behaviour {
public:
    RewardType rewardType = RewardType::none;
    static inline bool isAdAvailable = false;  // a video was watched and its reward not yet paid
    Ref<GameManager> gm;                       // the level manager, taken before the first frame

    void OnFirstFrame() override;

    // Records the reward asked for (a RewardType as int) and asks the ad façade for a video.
    void ShowRewardedAd(int type);
    // After 1 s of game time pays a money reward that is due; other rewards pay nothing here.
    Routine GiveReward();

    // A rewarded video was watched to the end: the reward is due, and the manager that
    // asked for the video pays it.
    static void RewardedVideoWatched();

    static void Describe(TypeInfo<RewardedAdManager>& t);

private:
    static inline Ref<RewardedAdManager> requester;  // the last one that asked for a video
};

}  // namespace hg
