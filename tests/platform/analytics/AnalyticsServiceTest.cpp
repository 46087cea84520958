/*
 * Checks the analytics service and the two scenario checks that read its events, eventcount and
 * event. Each test writes config/analytics.json into its own content folder and starts an engine
 * on it. The dependency check takes its answer from that file and delivers it through a callback
 * in a later frame. LogEvent both appends to analytics.jsonl in the data folder and adds to the
 * list SentEvents returns, which begins empty at each launch. Expect() passes a line directly to a
 * scenario handler, so a test sees its result or its error without running a scenario.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Core.h"
#include "platform/core/ScenarioCommands.h"

namespace hg {
namespace {

// A content folder holding only config/analytics.json with `json`.
class AnalyticsContent : public TempContent {
public:
    // The folder has to be written before the engine starts, so tests declare this object ahead of
    // their SceneTestContext.
    explicit AnalyticsContent(const std::string& json = R"({ "dependencyStatus": "Available" })")
        : TempContent("hg-analytics-content") {
        Write("config/analytics.json", json);
    }
};

// Stands in for a running scenario: the event checks need neither objects nor frames, so Resolve
// answers with an error and RunFrames does nothing.
class NoRunner final : public ScenarioContext {
public:
    Result<Object*> Resolve(std::string_view) override { return Error{"no objects here"}; }
    void RunFrames(int) override {}
    int Line() const override { return 1; }
};

// Looks up the handler under "expect " plus the form, such as "expect event". An error in the
// result means the line could not be read; a check that was read but did not hold comes back as a
// value with passed set to false.
Result<std::optional<ScenarioCheck>> Expect(const std::string& form, const std::string& rest) {
    NoRunner runner;
    const ScenarioCommandHandler* handler = ScenarioCommands::Find("expect " + form);
    if (!handler) return Error{"no expect " + form};
    return (*handler)(rest, runner);
}

TEST(AnalyticsService, TheDependencyCheckAnswersOnALaterFrameWithTheConfiguredStatus) {
    struct Case {
        const char* json;
        DependencyStatus status;
    };
    // A status name that is not known, such as "Sometimes", is answered as UnavailableOther
    // instead of leaving the caller without an answer.
    const Case cases[] = {
        {R"({ "dependencyStatus": "Available" })", DependencyStatus::Available},
        {R"({ "dependencyStatus": "UnavailableMissing" })", DependencyStatus::UnavailableMissing},
        {R"({ "dependencyStatus": "Sometimes" })", DependencyStatus::UnavailableOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AnalyticsContent content(c.json);
        SceneTestContext s(content.Options());
        std::optional<DependencyStatus> answer;
        std::optional<uint64_t> answeredInFrame;
        s.Frames(1);
        const uint64_t askedInFrame = Time::FrameCount();
        // The callback writes to locals of this loop pass by reference, so it has to run before
        // the pass ends; the two frames below see to that.
        AnalyticsService::CheckAndFixDependencies([&](DependencyStatus status) {
            answer = status;
            answeredInFrame = Time::FrameCount();
        });
        EXPECT_FALSE(answer.has_value());
        s.Frames(2);
        // Stops here if no answer came, because both optionals are dereferenced next.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.status);
        EXPECT_GT(*answeredInFrame, askedInFrame);
    }
}

TEST(AnalyticsService, ACheckAskedDuringAFrameAnswersInTheNextOne) {
    AnalyticsContent content;
    SceneTestContext s(content.Options());
    // Asks from inside a frame, where an answer in the same frame would be possible. The frame
    // numbers of question and answer are kept to show that exactly one frame lies between them.
    struct Asker final : Behaviour {
        bool answered = false;
        uint64_t askedIn = 0, answeredIn = 0;
        void OnFirstFrame() override {
            askedIn = Time::FrameCount();
            AnalyticsService::CheckAndFixDependencies([this](DependencyStatus) {
                answered = true;
                answeredIn = Time::FrameCount();
            });
        }
    };
    Asker& asker = s.Add<Asker>();
    // The first frame runs OnFirstFrame, which asks the question; the answer must wait for the
    // second.
    s.Frames(1);
    EXPECT_FALSE(asker.answered);
    s.Frames(1);
    EXPECT_TRUE(asker.answered);
    EXPECT_EQ(asker.answeredIn, asker.askedIn + 1);
}

TEST(AnalyticsService, EventsGoToTheDataFolderOneJsonObjectALine) {
    AnalyticsContent content;
    SceneTestContext s(content.Options());
    AnalyticsService::LogEvent("LevelProgression", "Pause", "Level7");
    // The quotes in the name must be escaped in the file, or parsing the line below would throw.
    // With no parameter given, the key is left out instead of written empty.
    AnalyticsService::LogEvent("Quit \"now\"");
    // Read while the engine is still running, so the events must already be in the file when
    // LogEvent returns.
    std::ifstream file(s.DataDir() + "/analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "LevelProgression");
    EXPECT_EQ(lines[0]["parameter"], "Pause");
    EXPECT_EQ(lines[0]["value"], "Level7");
    EXPECT_EQ(lines[1]["event"], "Quit \"now\"");
    EXPECT_FALSE(lines[1].contains("parameter"));
}

TEST(AnalyticsService, EachLaunchStartsWithNoEventsSent) {
    AnalyticsContent content;
    {
        // The inner block ends this launch before the next one starts. The event is confirmed as
        // sent first, so the empty list afterwards means it was cleared.
        SceneTestContext s(content.Options());
        AnalyticsService::LogEvent("LevelProgression", "Started", "Level1");
        EXPECT_EQ(AnalyticsService::SentEvents(),
                  (std::vector<AnalyticsEvent>{{"LevelProgression", "Started", "Level1"}}));
    }
    SceneTestContext next;
    EXPECT_TRUE(AnalyticsService::SentEvents().empty());
}

TEST(AnalyticsScenario, ExpectEventFindsAnEventByNameParameterAndValue) {
    AnalyticsContent content;
    SceneTestContext s(content.Options());
    AnalyticsService::LogEvent("LevelProgression", "Pause", "Level1");
    AnalyticsService::LogEvent("LevelProgression", "Complete", "Level1");
    AnalyticsService::LogEvent("LevelProgression", "Complete", "Level1");
    struct Case {
        const char* rest;
        bool passed;
        const char* actual;
    };
    // The text in actual depends on how close the line came. A full match gives the number of
    // times sent; a known name with other values lists the events sent, in order and with repeats;
    // an unknown name says that no such event was sent.
    const Case cases[] = {
        {"LevelProgression Pause Level1", true, "sent 1 time(s)"},
        {"LevelProgression Pause Level2", false,
         "sent: LevelProgression Pause Level1, LevelProgression Complete Level1, LevelProgression Complete Level1"},
        {"Playbutton Started Level", false, "no Playbutton event sent"},
    };
    for (const Case& c : cases) {
        auto check = Expect("event", c.rest);
        // Both layers must hold a value before the check is read: the line was understood, and it
        // produced a check.
        ASSERT_TRUE(check.Ok() && check->has_value()) << c.rest;
        EXPECT_EQ((*check)->passed, c.passed) << c.rest;
        EXPECT_EQ((*check)->actual, c.actual);
    }
}

TEST(AnalyticsScenario, ExpectEventCountComparesHowManyWereSent) {
    AnalyticsContent content;
    SceneTestContext s(content.Options());
    AnalyticsService::LogEvent("LevelProgression", "Complete", "Level1");
    AnalyticsService::LogEvent("LevelProgression", "Complete", "Level1");
    AnalyticsService::LogEvent("LevelProgression", "Complete", "Level2");
    struct Case {
        const char* rest;
        bool passed;
    };
    // Level1 was completed 2 times, Level2 once and Level3 not at all. The false rows sit at the
    // limits: 2 < 2 and 1 != 1 do not hold. An event that was never sent counts as 0 and is not an
    // error.
    const Case cases[] = {
        {"LevelProgression Complete Level1 == 2", true}, {"LevelProgression Complete Level1 == 1", false},
        {"LevelProgression Complete Level3 == 0", true}, {"LevelProgression Complete Level1 >= 2", true},
        {"LevelProgression Complete Level1 < 2", false}, {"LevelProgression Complete Level2 != 1", false},
    };
    for (const Case& c : cases) {
        auto check = Expect("eventcount", c.rest);
        ASSERT_TRUE(check.Ok() && check->has_value()) << c.rest;
        EXPECT_EQ((*check)->passed, c.passed) << c.rest << ": " << (*check)->actual;
    }
}

TEST(AnalyticsScenario, RefusesFormsItCannotRead) {
    AnalyticsContent content;
    SceneTestContext s(content.Options());
    // The rows are a missing value, one word too many, a count without a comparison, a count that
    // is not a number, and an unknown operator. Each must be refused with the expected form in the
    // message, not reported as a failed check.
    for (auto [form, rest] : {std::pair{"event", "LevelProgression Pause"},
                              std::pair{"event", "LevelProgression Pause Level1 extra"},
                              std::pair{"eventcount", "LevelProgression Pause Level1"},
                              std::pair{"eventcount", "LevelProgression Pause Level1 == two"},
                              std::pair{"eventcount", "LevelProgression Pause Level1 ~= 1"}}) {
        auto check = Expect(form, rest);
        ASSERT_FALSE(check.Ok()) << rest;
        EXPECT_NE(check.ErrorMessage().find("<Name> <Parameter> <Value>"), std::string::npos) << check.ErrorMessage();
    }
}

TEST(AnalyticsConfig, ProblemsNameTheFileAndThePlace) {
    struct Case {
        std::string json;
        const char* mentions;
    };
    // Columns count from 1: in "nope" the second letter already differs from null. In the row of
    // opening braces the second one stands where a key is expected, so the syntax error at column
    // 2 comes long before the depth limit. With square brackets the 1001st opens one level more
    // than the 1000 allowed, at column 1001. The number -1e309 does not fit in a double and is
    // refused while parsing.
    const Case cases[] = {
        {"nope", "config/analytics.json: line 1, column 2: syntax error"},
        {"[1]", "config/analytics.json: /: expects a JSON object, got [1]"},
        {R"({ "dependencyStatus": -1e309 })", "config/analytics.json: line 1, column"},
        {std::string(100000, '{') , "config/analytics.json: line 1, column 2: syntax error"},
        {std::string(100000, '[') + std::string(100000, ']'), "config/analytics.json: line 1, column 1001: nests deeper"},
        {R"({ "dependencyStatus": 3 })", "config/analytics.json: /dependencyStatus: expects a status name"},
        {R"({})", "\"dependencyStatus\" is missing"},
    };
    for (const Case& c : cases) {
        AnalyticsContent content(c.json);
        SceneTestContext s(content.Options());
        // The result is dropped, since the test is about the wording of the problems. They are
        // joined into one text so that the expected part is found whatever its position in the
        // list.
        std::vector<std::string> problems;
        (void)ValidateContent(problems);
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace hg
