/*
 * Feeds controller files written into a temporary content folder to ValidateController and to an
 * Animator. Two builders produce the JSON text, the folder stores it under animators/, and the
 * path it returns goes to the code being tested. Reports are compared by substring, so wording
 * outside the expected part may change without breaking a case. The context takes its options from
 * the folder, which is why the folder is declared first and destroyed last. The types ProbeState
 * and EventProbe, named in the JSON, are registered in AnimatorTest.cpp and must be linked into
 * the same test program.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimationTestSupport.h"
#include "SceneTestContext.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/Content.h"

namespace hg::animation_test {
namespace {

// One layer with states "A" and "B", parameters "Flag" (bool) and "Count" (int),
// and `extra` spliced into the first state and the transitions.
std::string Controller(const std::string& stateExtra, const std::string& transitions) {
    return R"({ "parameters": [ { "name": "Flag", "type": "bool" }, { "name": "Count", "type": "int" } ],
                "layers": [ { "name": "Base",
                  "states": [ { "name": "A")" +
           stateExtra + R"( }, { "name": "B" } ],
                  "transitions": [ )" +
           transitions + R"( ] } ] })";
}

TEST(AnimatorControllerValidation, ReportsWhatIsWrongAndWhere) {
    struct Case {
        const char* what;
        std::string json;
        const char* expected;  // a part of the one error
    };
    // Faults in well-formed JSON are located by a path of keys and zero-based indexes, while
    // faults that stop the parser give a line and column. The broken text is 14 characters long,
    // so its error is at column 15, where the input ends. In the nested text the 1001st bracket,
    // at column 1001, is the first beyond the limit of 1000.
    const Case cases[] = {
        {"unknown destination", Controller("", R"({ "from": "A", "to": "C", "exitTime": 1 })"),
         R"(/layers/0/transitions/0/to: unknown state "C")"},
        {"unknown source", Controller("", R"({ "from": "Z", "to": "B", "exitTime": 1 })"),
         R"(/layers/0/transitions/0/from: unknown state "Z")"},
        {"unknown parameter",
         Controller("", R"({ "from": "A", "to": "B", "conditions": [ { "parameter": "Flog" } ] })"),
         R"(/layers/0/transitions/0/conditions/0/parameter: unknown parameter "Flog")"},
        {"test of another kind",
         Controller("", R"({ "from": "A", "to": "B", "conditions": [ { "parameter": "Count", "test": "true" } ] })"),
         R"(test "true" does not apply to the int parameter "Count")"},
        {"number test without a value",
         Controller("", R"({ "from": "A", "to": "B", "conditions": [ { "parameter": "Count", "test": "less" } ] })"),
         R"(expects a number to compare "Count" with)"},
        {"never taken", Controller("", R"({ "from": "A", "to": "B" })"), "needs a condition or an exitTime"},
        {"misspelt key",
         Controller("", R"({ "from": "A", "to": "B", "condtions": [ { "parameter": "Flag" } ], "exitTime": 1 })"),
         R"(/layers/0/transitions/0: unknown key "condtions")"},
        {"unknown behaviour type", Controller(R"(, "behaviours": [ { "type": "NoSuchProbe" } ])", ""),
         R"(/layers/0/states/0/behaviours/0/type: unknown state behaviour type "NoSuchProbe")"},
        {"a component is no state behaviour", Controller(R"(, "behaviours": [ { "type": "Animator" } ])", ""),
         R"("Animator" is not a state behaviour type)"},
        {"unknown behaviour field",
         Controller(R"(, "behaviours": [ { "type": "ProbeState", "lable": "x" } ])", ""),
         R"(/layers/0/states/0/behaviours/0/lable: ProbeState has no field "lable")"},
        {"behaviour field of the wrong kind",
         Controller(R"(, "behaviours": [ { "type": "ProbeState", "label": 3 } ])", ""),
         "/layers/0/states/0/behaviours/0/label: "},
        {"event past the end", Controller(R"(, "events": [ { "time": 1.5, "call": "Ding" } ])", ""),
         "/layers/0/states/0/events/0/time: expects 0 to 1"},
        {"speed from a bool", Controller(R"(, "speedParameter": "Flag")", ""),
         R"(/layers/0/states/0/speedParameter: "Flag" is not a float parameter)"},
        {"two states of one name", Controller(R"(}, { "name": "B")", ""),
         R"(a second state named "B")"},
        {"broken JSON", R"({ "layers": [ )", "line 1, column 15: syntax error"},
        {"number overflow", Controller(R"(, "length": 1e999)", ""), "line 3, column 56: a number beyond a float's range"},
        {"nested without end", std::string(100000, '[') + std::string(100000, ']'),
         "line 1, column 1001: nests deeper than 1000 arrays and objects"},
    };
    TempContent content;
    SceneTestContext s(content.Options());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, case0, case1 and so on, keeps a result from coming out of an
        // earlier case's file.
        const std::string path = content.Controller("case" + std::to_string(n++), c.json);
        ControllerReport report = ValidateController(path);
        // Exactly one error is required, so a single mistake must not set off follow-up errors.
        // The message looks at errors[0] only after checking that there is one.
        ASSERT_EQ(report.errors.size(), 1u) << (report.errors.empty() ? "" : report.errors[0]);
        EXPECT_NE(report.errors[0].find(Content::Label(path) + ": "), std::string::npos) << report.errors[0];
        EXPECT_NE(report.errors[0].find(c.expected), std::string::npos) << report.errors[0];
    }
}

// `count` layers all named "Base", each with one state.
std::string EqualLayers(int count) {
    std::string layers;
    for (int i = 0; i < count; ++i) {
        layers += std::string(i ? ", " : "") + R"({ "name": "Base", "states": [ { "name": "A" } ] })";
    }
    return R"({ "layers": [ )" + layers + " ] }";
}

TEST(AnimatorControllerValidation, EachRepeatedLayerIsReportedOnceAndAFileReportsAtMostAHundred) {
    struct Case {
        int layers;
        size_t errors;           // lines reported
        const char* lastLine;    // a part of the last one
    };
    // The first "Base" is legitimate, so n layers hold n - 1 problems. 101 layers give 100
    // problems, which just fit. 4000 layers give 3999: 100 lines are listed and a 101st counts the
    // remaining 3899.
    const Case cases[] = {
        {2, 1, "/layers/1/name: a second layer named \"Base\""},
        {4, 3, "/layers/3/name: a second layer named \"Base\""},
        {101, 100, "/layers/100/name: a second layer named \"Base\""},
        {4000, 101, "3899 more problems not shown"},
    };
    TempContent content;
    SceneTestContext s(content.Options());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        const std::string path = content.Controller("equal" + std::to_string(c.layers), EqualLayers(c.layers));
        ControllerReport report = ValidateController(path);
        ASSERT_EQ(report.errors.size(), c.errors);
        EXPECT_NE(report.errors.back().find(c.lastLine), std::string::npos) << report.errors.back();
        // The closing summary line has to name the file too, not just the lines about single
        // layers.
        EXPECT_NE(report.errors.back().find(Content::Label(path) + ": "), std::string::npos) << report.errors.back();
    }
}

TEST(AnimatorControllerValidation, WarnsOfEventsNothingAnswers) {
    TempContent content;
    SceneTestContext s(content.Options());
    // Both events are well formed and differ in whether a registered type answers the call. "Ding"
    // is a method of EventProbe, so the one warning must point at index 1.
    const std::string path = content.Controller(
        "calls", Controller(R"(, "events": [ { "time": 0.5, "call": "Ding", "arg": 1 },
                                              { "time": 0.6, "call": "NobodyAnswersThis" } ])",
                            R"({ "from": "A", "to": "B", "exitTime": 1 })"));
    ControllerReport report = ValidateController(path);
    // An unanswered call is a warning, so the report still counts as Ok.
    EXPECT_TRUE(report.Ok());
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("/layers/0/states/0/events/1/call"), std::string::npos) << report.warnings[0];
    EXPECT_NE(report.warnings[0].find("\"NobodyAnswersThis\""), std::string::npos);
}

TEST(AnimatorControllerValidation, AnAnimatorWithABrokenControllerDoesNothing) {
    TempContent content;
    SceneTestContext s(content.Options());
    auto& a = s.Add<Animator>();
    ::testing::internal::CaptureStderr();
    // The capture starts before the controller is set, so the load error lands in the log. It is
    // read back before the first expectation, so a failed check cannot leave stderr captured.
    a.SetController(content.Controller("broken", Controller("", R"({ "from": "A", "to": "Nowhere", "exitTime": 1 })")));
    a.SetBool("Flag", true);
    a.Play("B");
    s.Frames(3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(R"(unknown state "Nowhere")"), std::string::npos) << log;
    // One bad transition rejects the whole file. State "B" and parameter "Flag" are valid in
    // themselves, yet there are no layers, no current state, and the bool set above reads false.
    EXPECT_EQ(a.LayerCount(), 0);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).name.empty());
    EXPECT_FALSE(a.GetBool("Flag"));
}

}  // namespace
}  // namespace hg::animation_test
