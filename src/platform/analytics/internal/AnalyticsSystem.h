#pragma once
// Inside the analytics module: the launch's service with its file sink and pending
// dependency checks. Only the module's .cpp files include this.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Subsystem.h"

namespace hg {

inline constexpr const char* kAnalyticsConfigPath = "config/analytics.json";

// Reads analytics.json; every problem is appended naming the file and the JSON place,
// and the status is then UnavailableOther.
DependencyStatus ParseAnalyticsConfig(std::string_view text, std::vector<std::string>& problems);
DependencyStatus LoadAnalyticsConfig(std::vector<std::string>& problems);

class AnalyticsSystem final : public Subsystem {
public:
    explicit AnalyticsSystem(Engine& engine);

    static AnalyticsSystem* CurrentOrNull();

    void Ask(std::function<void(DependencyStatus)> done);
    void Write(const AnalyticsEvent& event);
    void LateUpdate(float realSeconds) override;

private:
    struct PendingCheck {
        uint64_t askedInFrame = 0;
        std::function<void(DependencyStatus)> done;
    };
    DependencyStatus status = DependencyStatus::UnavailableOther;
    std::string dataDir;
    std::ofstream file;
    bool fileOpened = false;  // opening was tried
    std::vector<PendingCheck> checks;
};

}  // namespace hg
