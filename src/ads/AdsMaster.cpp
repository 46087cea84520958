/*
 * Hands banner and interstitial requests to the AdsWrapper instance, looking it up on each call
 * because it may not exist yet or any more. Both banner calls use the wrapper's ShowBigBanner and
 * differ only in size and position, so one replaces the other.
 */
#include "ads/AdsMaster.h"

#include "ads/AdsWrapper.h"

namespace hg {

void AdsMaster::OnCreate() { SceneObject::KeepFirstInstance(Instance, *this); }

void AdsMaster::ShowBanner() {
    if (AdsWrapper::instance) AdsWrapper::instance->ShowBigBanner(AdSize::Banner(), AdPosition::Top);
}

void AdsMaster::ShowBigBanner() {
    if (AdsWrapper::instance) AdsWrapper::instance->ShowBigBanner(AdSize::MediumRectangle(), AdPosition::TopRight);
}

void AdsMaster::HideAllBanner() {
    if (!AdsWrapper::instance) return;
    // Calls the two hides directly, without the pause that the wrapper's own HideAllBanner puts
    // between them.
    AdsWrapper::instance->HideBanner();
    AdsWrapper::instance->HideBigBanner();
}

void AdsMaster::ShowInterstitia() {
    if (AdsWrapper::instance) AdsWrapper::instance->ShowInterstitial();
}

void AdsMaster::ShowReward() {}

void AdsMaster::GiveReward() {}

void AdsMaster::Describe(TypeInfo<AdsMaster>& t) {
    t.base<Behaviour>()
        .method("ShowBanner", &AdsMaster::ShowBanner)
        .method("ShowBigBanner", &AdsMaster::ShowBigBanner)
        .method("HideAllBanner", &AdsMaster::HideAllBanner)
        .method("ShowInterstitia", &AdsMaster::ShowInterstitia)
        .method("ShowReward", &AdsMaster::ShowReward)
        .method("GiveReward", &AdsMaster::GiveReward)
        .staticField("Instance", &AdsMaster::Instance);
}

HG_REGISTER_TYPE(AdsMaster)

}  // namespace hg
