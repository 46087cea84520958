/*
 * Runs the dependency check and lets events through only after it succeeds. The answer comes
 * through a callback that stores the status and, if the service is available, sets the flag
 * LogEvent tests.
 */
#include "ads/QuillonAnalytics.h"

namespace hg {

void QuillonAnalytics::OnCreate() {
    if (!SceneObject::KeepFirstInstance(Instance, *this)) return;
    logEvents.clear();
    // The callback holds a reference it can test, not a bare `this`, because the object may be
    // gone when the answer comes.
    Ref<QuillonAnalytics> self(*this);
    AnalyticsService::CheckAndFixDependencies([self](DependencyStatus status) {
        if (!self) return;
        self->dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            self->QuillonInitialized = true;
        } else {
            DebugLog(std::string("Could not resolve all Quillon dependencies: ") + DependencyStatusName(status));
        }
    });
}

void QuillonAnalytics::LogEvent(std::string info) {
    // Earlier events are dropped, not queued in logEvents.
    if (QuillonInitialized) AnalyticsService::LogEvent(info);
}

void QuillonAnalytics::Describe(TypeInfo<QuillonAnalytics>& t) {
    t.base<Behaviour>()
        .field("dependencyStatus", &QuillonAnalytics::dependencyStatus)
        .field("QuillonInitialized", &QuillonAnalytics::QuillonInitialized)
        .field("logEvents", &QuillonAnalytics::logEvents)
        .field("IsLogEnabled", &QuillonAnalytics::IsLogEnabled)
        .method("LogEvent", &QuillonAnalytics::LogEvent)
        .staticField("Instance", &QuillonAnalytics::Instance);
}

HG_REGISTER_TYPE(QuillonAnalytics)

}  // namespace hg
