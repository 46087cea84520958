#pragma once
// AnalyticsService: the game reports named events, each with at most one string
// parameter. Every event sent in a launch goes to two sinks:
// - <data-dir>/analytics.jsonl, one JSON object a line, appended and flushed per event:
//     {"event":"LevelProgression","parameter":"Pause","value":"Level7","realSeconds":41.5}
//   ("parameter" and "value" are left out for an event without a parameter);
// - memory, for scenarios and tests: empty at each launch, readable until the next.
// Events are taken whether or not the dependency check has run or succeeded.
//
// The dependency check reports the status content/config/analytics.json names,
//   { "dependencyStatus": "Available" }
// on a later frame than the one that asked, on the main thread.
//
// Scenario expect forms (registered here), against the memory sink of this launch:
//   expect event <Name> <Parameter> <Value>              at least one such event was sent
//   expect eventcount <Name> <Parameter> <Value> == N    how many were (==, !=, <, <=, >, >=)
// <Name> is the event name, <Parameter> the parameter's name, <Value> its value:
// `expect event LevelProgression Pause Level1` holds after the event "LevelProgression"
// was sent with parameter "Pause" = "Level1". Words only; all three are compared exactly.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace hg {

// The outcome of the dependency check; the last value is the catch-all failure.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
HG_ENUM_NAMES(DependencyStatus, {"Available", 0}, {"UnavailableDisabled", 1}, {"UnavailableInvalid", 2},
              {"UnavailableMissing", 3}, {"UnavailablePermission", 4}, {"UnavailableUpdateRequired", 5},
              {"UnavailableUpdating", 6}, {"UnavailableOther", 7})
const char* DependencyStatusName(DependencyStatus status);  // "Available", "UnavailableMissing", ...

struct AnalyticsEvent {
    std::string name;
    std::string parameter;  // empty for an event without a parameter
    std::string value;
    friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class AnalyticsService final {
public:
    AnalyticsService() = delete;

    // Checks the service's platform dependencies; `done` runs with the status on a
    // later frame of the running launch (never when the launch ends first).
    static void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);

    // The memory sink: this launch's events, oldest first.
    static const std::vector<AnalyticsEvent>& SentEvents();
    static std::size_t Count(std::string_view name, std::string_view parameter, std::string_view value);
};

}  // namespace hg
