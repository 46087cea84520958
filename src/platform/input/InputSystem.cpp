// The input module's part in the frame loop, and its scenario commands:
//   axis <Name> <value>      a scripted axis value (-1..1) that holds until changed
//   key down <Key> / key up <Key>   a key event, then one frame so behaviours see it
#include <charconv>
#include <string>

#include "platform/core/ScenarioCommands.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Input.h"

namespace hg {
namespace {

class InputSystem final : public Subsystem {
public:
    explicit InputSystem(Engine&) { Input::Reset(); }
    ~InputSystem() override { Input::Reset(); }

    void PollInput() override { Input::BeginFrame(); }
};

HG_REGISTER_SUBSYSTEM(InputSystem)

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Splits "word rest" at the first blank.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view s) {
    s = Trim(s);
    size_t blank = s.find_first_of(" \t");
    if (blank == std::string_view::npos) return {s, {}};
    return {s.substr(0, blank), Trim(s.substr(blank))};
}

using CommandResult = Result<std::optional<ScenarioCheck>>;

CommandResult AxisCommand(std::string_view rest, ScenarioContext&) {
    auto [name, number] = FirstWord(rest);
    if (name.empty() || number.empty()) {
        return Error{"axis: expected \"axis <Name> <value>\", got \"" + std::string(rest) + "\""};
    }
    float value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size()) {
        return Error{"axis " + std::string(name) + ": \"" + std::string(number) + "\" is not a number"};
    }
    if (value < -1 || value > 1) {
        return Error{"axis " + std::string(name) + ": " + std::string(number) + " is outside -1..1"};
    }
    Input::SetAxisOverride(name, value);
    return std::optional<ScenarioCheck>{};
}

CommandResult KeyCommand(std::string_view rest, ScenarioContext& context) {
    auto [direction, name] = FirstWord(rest);
    if ((direction != "down" && direction != "up") || name.empty()) {
        return Error{"key: expected \"key down <Key>\" or \"key up <Key>\", got \"" + std::string(rest) + "\""};
    }
    auto key = Input::KeyFromName(name);
    if (!key) return Error{"key: unknown key \"" + std::string(name) + "\""};
    Input::InjectKey(*key, direction == "down");
    context.RunFrames(1);
    return std::optional<ScenarioCheck>{};
}

const ScenarioCommandRegistrar kAxisCommand("axis", AxisCommand);
const ScenarioCommandRegistrar kKeyCommand("key", KeyCommand);

}  // namespace
}  // namespace hg
