/*
 * Records analytics events in memory and in a JSON-lines file, and answers dependency checks with
 * a status read from the configuration when the launch starts. LogEvent hands each event to the
 * running system for the file and then stores it in a process-wide list, which SentEvents and
 * Count read. Dependency checks wait in a queue stamped with the frame that asked, and LateUpdate
 * answers them on a later frame. Configuration problems are logged and do not stop events from
 * being taken.
 */
#include "platform/analytics/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/analytics/internal/AnalyticsSystem.h"
#include "platform/assets/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace hg {
namespace {

// The list belongs to the process rather than to AnalyticsSystem, so events stay readable after a
// launch has ended.
std::vector<AnalyticsEvent>& MemorySink() {
    static std::vector<AnalyticsEvent> events;
    return events;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    if (const std::string* name = EnumNames<DependencyStatus>::Get()->NameOf(static_cast<int>(status))) {
        return name->c_str();
    }
    return "UnavailableOther";
}

// Whenever no valid status can be read, the result is UnavailableOther plus an entry in problems;
// callers that must tell this from a configured "UnavailableOther" have to look at problems.
DependencyStatus ParseAnalyticsConfig(std::string_view text, std::vector<std::string>& problems) {
    const std::string file = Content::Label(kAnalyticsConfigPath);
    auto parsed = Content::ParseJson(text, file);
    if (!parsed) {
        problems.push_back(parsed.ErrorMessage());
        return DependencyStatus::UnavailableOther;
    }
    const Value& root = parsed.Value();
    if (root.Kind() != ValueKind::Record) {
        problems.push_back(file + ": /: expects a JSON object, got " + root.Describe());
        return DependencyStatus::UnavailableOther;
    }
    // Unknown keys are reported without returning, so a valid dependencyStatus beside them still
    // takes effect.
    for (const auto& [key, value] : **root.ToRecord()) {
        if (key != "dependencyStatus") {
            problems.push_back(file + ": /" + Content::PointerPart(key) + ": is not an analytics setting");
        }
    }
    const Value* status = root.Field("dependencyStatus");
    if (!status) {
        problems.push_back(file + ": /: \"dependencyStatus\" is missing");
        return DependencyStatus::UnavailableOther;
    }
    // A value that yields no string and a string that names no status both fall through to the
    // same message below.
    if (auto name = status->ToString()) {
        if (auto member = EnumNames<DependencyStatus>::Get()->Find(name.Value())) {
            return static_cast<DependencyStatus>(*member);
        }
    }
    problems.push_back(file + ": /dependencyStatus: expects a status name such as \"Available\" or " +
                       "\"UnavailableMissing\", got " + status->Describe());
    return DependencyStatus::UnavailableOther;
}

DependencyStatus LoadAnalyticsConfig(std::vector<std::string>& problems) {
    auto text = Content::ReadText(kAnalyticsConfigPath);
    if (!text) {
        problems.push_back(text.ErrorMessage());
        return DependencyStatus::UnavailableOther;
    }
    return ParseAnalyticsConfig(text.Value(), problems);
}

// ---- The launch's service ---------------------------------------------------------

AnalyticsSystem::AnalyticsSystem(Engine& engine) : dataDir(engine.Options().dataDir) {
    // Clearing happens at the start of a launch, not at its end; this also drops events logged
    // between launches.
    MemorySink().clear();
    std::vector<std::string> problems;
    status = LoadAnalyticsConfig(problems);
    for (const std::string& problem : problems) Log::Error(problem);
}

AnalyticsSystem* AnalyticsSystem::CurrentOrNull() { return Engine::Find<AnalyticsSystem>(); }

void AnalyticsSystem::Ask(std::function<void(DependencyStatus)> done) {
    checks.push_back(PendingCheck{Time::FrameCount(), std::move(done)});
}

// A check asked in frame 10 stays queued during frame 10 and is answered in frame 11, so the
// caller never hears back within the call or frame that asked.
void AnalyticsSystem::LateUpdate(float) {
    if (checks.empty()) return;
    const uint64_t frame = Time::FrameCount();
    std::vector<PendingCheck> due;
    // Checks to keep go to the front and due ones to the back; the stable form preserves the order
    // of asking in both groups.
    auto later = std::stable_partition(checks.begin(), checks.end(),
                                       [frame](const PendingCheck& c) { return c.askedInFrame >= frame; });
    // Due checks leave the queue before any callback runs, because a callback may call Ask again
    // and change the vector.
    std::move(later, checks.end(), std::back_inserter(due));
    checks.erase(later, checks.end());
    for (PendingCheck& c : due) {
        if (c.done) c.done(status);
    }
}

void AnalyticsSystem::Write(const AnalyticsEvent& event) {
    // With no data directory the file sink is off, and events live in memory only.
    if (dataDir.empty()) return;
    if (!fileOpened) {
        // Set before the attempt, so a failed open is logged once and not retried for every event.
        fileOpened = true;
        // Append mode keeps the lines of earlier launches, unlike the memory list.
        file.open(dataDir + "/analytics.jsonl", std::ios::app);
        if (!file) Log::Error("cannot open " + dataDir + "/analytics.jsonl: analytics events are kept in memory only");
    }
    if (!file) return;
    nlohmann::json line{{"event", event.name}};
    // The parameter name alone decides: with an empty one, a value that was passed is left out of
    // the line too, though memory keeps it.
    if (!event.parameter.empty()) {
        line["parameter"] = event.parameter;
        line["value"] = event.value;
    }
    line["realSeconds"] = Time::RealTime();
    file << line.dump() << '\n';
    file.flush();
}

HG_REGISTER_SUBSYSTEM(AnalyticsSystem)

// ---- What the game calls ------------------------------------------------------------

void AnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    AnalyticsSystem* system = AnalyticsSystem::CurrentOrNull();
    // Asking needs a running launch to answer later, whereas LogEvent also works without one.
    HG_ASSERT(system != nullptr);
    system->Ask(std::move(done));
}

void AnalyticsService::LogEvent(std::string_view name) { LogEvent(name, {}, {}); }

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
    AnalyticsEvent event{std::string(name), std::string(parameter), std::string(value)};
    // Writing comes first because the event is moved into the list afterwards. With no launch
    // running, only the list receives it.
    if (AnalyticsSystem* system = AnalyticsSystem::CurrentOrNull()) system->Write(event);
    MemorySink().push_back(std::move(event));
}

const std::vector<AnalyticsEvent>& AnalyticsService::SentEvents() { return MemorySink(); }

// All three strings must be equal; empty parameter and value count the events logged by name
// alone.
std::size_t AnalyticsService::Count(std::string_view name, std::string_view parameter, std::string_view value) {
    const auto& events = MemorySink();
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const AnalyticsEvent& e) {
        return e.name == name && e.parameter == parameter && e.value == value;
    }));
}

}  // namespace hg
