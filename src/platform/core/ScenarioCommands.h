#pragma once
// Scenario commands that engine modules add to the scenario runner (input, UI, ads,
// analytics, screenshots). The runner parses each line; a line whose keyword (or
// "expect <form>") has a registered handler goes to it with the rest of the line.
// A keyword the language knows but no module has registered yet answers
// "not available yet".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Result.h"

namespace hg {

// What a handler may ask of the runner.
class ScenarioContext {
public:
    virtual ~ScenarioContext() = default;
    // An object or component by scenario path (`Root/Child`, `Name`, `:Type`,
    // `Path:Type`, `:Type.field/Child`); an error names what was not found.
    virtual Result<Object*> Resolve(std::string_view path) = 0;
    // Runs frames of the running engine (fixed 1/60 s each).
    virtual void RunFrames(int count) = 0;
    virtual int Line() const = 0;
};

// The result of an `expect` handler: whether it held, and both sides as text.
struct ScenarioCheck {
    bool passed = false;
    std::string expected;
    std::string actual;
};

// `rest` is the line after the keyword, trimmed. A command returns nothing on
// success; an expect form returns its check.
using ScenarioCommandHandler =
    std::function<Result<std::optional<ScenarioCheck>>(std::string_view rest, ScenarioContext& context)>;

namespace ScenarioCommands {
// `keyword` is a command ("click", "key", "ads") or an expect form ("expect event").
void Register(std::string keyword, ScenarioCommandHandler handler);
const ScenarioCommandHandler* Find(std::string_view keyword);
// Called by the runner before a script's first line: a module puts what it fakes
// for scenarios into its scenario state (the test ad networks serve nothing).
void OnRunStart(std::function<void()> hook);
void RunStartHooks();
}  // namespace ScenarioCommands

struct ScenarioRunStartRegistrar {
    explicit ScenarioRunStartRegistrar(std::function<void()> hook) { ScenarioCommands::OnRunStart(std::move(hook)); }
};

// Registers a handler from a module's .cpp at start-up.
struct ScenarioCommandRegistrar {
    ScenarioCommandRegistrar(std::string keyword, ScenarioCommandHandler handler) {
        ScenarioCommands::Register(std::move(keyword), std::move(handler));
    }
};

}  // namespace hg
