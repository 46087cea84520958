#pragma once
// Analytics start-up: once per run it checks that the analytics service's platform
// dependencies are there. One for the whole run.
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Core.h"

namespace hg {

class QuillonAnalytics : public Behaviour {
public:
    static inline Ref<QuillonAnalytics> Instance;

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool QuillonInitialized = false;  // the check found the service available
    std::vector<std::string> logEvents;
    bool IsLogEnabled = true;

    void OnCreate() override;

    // Sends an event without parameters, once the service is available.
    void LogEvent(std::string info);

    static void Describe(TypeInfo<QuillonAnalytics>& t);
};

}  // namespace hg
