// The scenario expect forms `expect event` and `expect eventcount`, and the validator's
// check of content/config/analytics.json.
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics/internal/AnalyticsSystem.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/ScenarioCommands.h"

namespace hg {
namespace {

// Splits on whitespace with no quoting, so a name or value containing a space cannot be written in
// these checks. Blank text gives an empty list, which the word counts below turn away.
std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Triple(const std::string& name, const std::string& parameter, const std::string& value) {
    return name + " " + parameter + " " + value;
}

// What was sent under `name`, for a failing check to show.
std::string SentUnder(const std::string& name) {
    std::string sent;
    for (const AnalyticsEvent& e : AnalyticsService::SentEvents()) {
        // Only the event name has to match, so a failing check shows the parameters and values
        // that were really sent under it.
        if (e.name != name) continue;
        sent += (sent.empty() ? "" : ", ") + Triple(e.name, e.parameter, e.value);
    }
    return sent.empty() ? "no " + name + " event sent" : "sent: " + sent;
}

Result<std::optional<ScenarioCheck>> ExpectEvent(std::string_view rest, ScenarioContext&) {
    const std::vector<std::string> w = Words(rest);
    // Malformed text is an Error, while an event that was not sent is a check that did not pass.
    // As no word can be empty, an event logged without a parameter cannot be matched here.
    if (w.size() != 3) return Error{"expect event takes <Name> <Parameter> <Value>, got \"" + std::string(rest) + "\""};
    const std::size_t count = AnalyticsService::Count(w[0], w[1], w[2]);
    ScenarioCheck check;
    check.passed = count > 0;
    check.expected = "sent";
    check.actual = count > 0 ? "sent " + std::to_string(count) + " time(s)" : SentUnder(w[0]);
    return std::optional<ScenarioCheck>(check);
}

Result<std::optional<ScenarioCheck>> ExpectEventCount(std::string_view rest, ScenarioContext&) {
    const std::vector<std::string> w = Words(rest);
    // Built up front because a wrong word count, a bad number and an unknown operator all return
    // it.
    const Error usage{"expect eventcount takes <Name> <Parameter> <Value> == N (or !=, <, <=, >, >=), got \"" +
                      std::string(rest) + "\""};
    if (w.size() != 5) return usage;
    const std::string& op = w[3];
    int expected = 0;
    auto [end, ec] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), expected);
    // The number must use up the whole word: "3x" stops early, "-1" is negative and an overflowing
    // value sets ec, so each gets the usage error.
    if (ec != std::errc() || end != w[4].data() + w[4].size() || expected < 0) return usage;
    const int count = static_cast<int>(AnalyticsService::Count(w[0], w[1], w[2]));
    ScenarioCheck check;
    if (op == "==") check.passed = count == expected;
    else if (op == "!=") check.passed = count != expected;
    else if (op == "<") check.passed = count < expected;
    else if (op == "<=") check.passed = count <= expected;
    else if (op == ">") check.passed = count > expected;
    else if (op == ">=") check.passed = count >= expected;
    else return usage;
    // Equality shows the bare number, so "3" stands beside an actual "2"; other operators stay
    // visible, as in "<= 3".
    check.expected = op == "==" ? w[4] : op + " " + w[4];
    check.actual = std::to_string(count);
    return std::optional<ScenarioCheck>(check);
}

// These namespace-scope objects register the forms as they are constructed. The handlers receive
// only the text after the registered words.
const ScenarioCommandRegistrar eventCheck("expect event", ExpectEvent);
const ScenarioCommandRegistrar eventCountCheck("expect eventcount", ExpectEventCount);

// The returned status is dropped, since validation only needs the problems that loading appends.
const ContentCheckRegistrar analyticsConfig("analytics config", [](std::vector<std::string>& problems) {
    LoadAnalyticsConfig(problems);
});

}  // namespace
}  // namespace hg
