/*
 * Hands three fixed strings straight to the analytics service, so the event reads the same
 * whichever scene object or level triggers it.
 */
#include "ads/QuillonCustomCallings.h"

#include "platform/analytics/AnalyticsService.h"

namespace hg {

void QuillonCustomCallings::LevelStartCall() {
    DebugLog("Calling Quillon");
    AnalyticsService::LogEvent("LevelProgression", "Started", "Level1");
}

void QuillonCustomCallings::Describe(TypeInfo<QuillonCustomCallings>& t) {
    t.base<Behaviour>().method("LevelStartCall", &QuillonCustomCallings::LevelStartCall);
}

HG_REGISTER_TYPE(QuillonCustomCallings)

}  // namespace hg
