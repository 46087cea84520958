#pragma once
// The parsed form of a scenario script (see ScenarioRunner.h): one Command per line
// that is not blank or a comment. Parsing checks the syntax and the names of types and
// statics; objects, fields and operations are looked up when the line runs.
// Lines end at LF, CRLF or a lone CR; a UTF-8 byte-order mark before the first line is
// skipped. Lists nest at most 16 deep. A script without a command is an error.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/ScenarioCommands.h"
#include "platform/core/Value.h"

namespace hg {

class TypeDesc;
struct StaticDesc;

// A value written in a script: true/false, a number, a "string", none, a [list], or a
// bare word (an enumeration member's name, or a path naming an object).
struct ScenarioLiteral {
    Value value;
    bool word = false;  // a bare word: `text` holds it, `value` is its text as a string
    std::string text;   // as written
};

// A path to an object, a component, a field, an element or a static:
//   Root/Child, Name, :Type, Path:Type, Type.static, then .field, [index], /Child, :Type.
struct PathStep {
    enum class Kind { Named, Root, Child, AnyComponent, Component, Member, Index, Static };
    Kind kind = Kind::Named;
    std::string name;                 // object, child, member or static name
    const TypeDesc* type = nullptr;   // AnyComponent, Component, Static
    const StaticDesc* staticField = nullptr;
    int index = 0;
    size_t end = 0;                   // where the step ends in the path's text
};

struct ScenarioPath {
    std::string text;
    std::vector<PathStep> steps;
    std::string Prefix(const PathStep& step) const { return text.substr(0, step.end); }
};

Result<ScenarioPath> ParseScenarioPath(std::string_view text);
Result<ScenarioLiteral> ParseScenarioLiteral(std::string_view text);

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Near };
const char* CompareOpText(CompareOp op);

enum class ExpectForm { Value, Text, Active, Interactable, Prefs, Scene, TimeScale, Log, LogCount, Quit, Opened };

struct ScenarioCommand {
    enum class Kind { Fresh, Restart, Start, Load, Wait, Frames, Prefs, Call, Routine, Set, Expect, Replay, Module };
    Kind kind = Kind::Fresh;
    int line = 0;
    std::string text;  // the line as written, comment and ends trimmed

    int count = 0;        // Load: build index; Wait and Frames: frames to run
    std::string key;      // Prefs, expect prefs/log/logcount/opened: the key or line; Replay: the file
    ScenarioPath path;    // Call, Routine, Set, expect on a path
    std::string member;   // Call, Routine: the operation or routine
    std::vector<ScenarioLiteral> args;
    ScenarioLiteral value;  // Prefs, Set, Expect: the value
    ExpectForm form = ExpectForm::Value;
    CompareOp op = CompareOp::Equal;
    std::string subject;  // Expect: what is measured, for the output line

    const ScenarioCommandHandler* handler = nullptr;  // Module: a module's command or expect form
    std::string rest;                                 // Module: the line after its keyword
    bool isCheck = false;                             // Module: an expect form
};

struct ScenarioParseError {
    int line = 0;
    std::string message;
};

// The commands of `script` in order, and every line that cannot be run.
struct ParsedScenario {
    std::vector<ScenarioCommand> commands;
    std::vector<ScenarioParseError> errors;
};
ParsedScenario ParseScenario(std::string_view script);

}  // namespace hg
