// The UI module's scenario commands. Each drives the real input path: pointer events
// go into the input module and frames run, so the event system delivers them as it
// would a finger's.
//   click <path>              press and release at the element's centre (2 frames)
//   press <path>              press there and hold (1 frame)
//   release <path>            lift the pointer that pressed it (1 frame)
//   drag <path> to <path>     press on the first, move to the second in steps, release
//   tap <path>                a finger's tap where the element is, landing on whatever
//                             is there (a panel covering it takes it) (2 frames)
// A click, press or drag that would land on something else (a panel covering the
// element) is refused with the name of what covers it.
#include <string>
#include <vector>

#include "platform/core/ScenarioCommands.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiLayout.h"

namespace hg {
namespace {

constexpr int kFirstScenarioPointer = 100;  // clear of real fingers' ids
constexpr int kDragSteps = 6;               // frames of movement in a drag

struct HeldPress {
    ObjectId target;
    int pointer = 0;
    Vec2 point{0};
};

std::vector<HeldPress>& HeldPresses() {
    static std::vector<HeldPress> held;
    return held;
}

int NextPointer() {
    static int next = kFirstScenarioPointer;
    return next++;
}

using CommandResult = Result<std::optional<ScenarioCheck>>;

std::string Describe(Vec2 p) {
    return "(" + std::to_string(static_cast<int>(p.x)) + ", " + std::to_string(static_cast<int>(p.y)) + ")";
}

Result<SceneObject*> Target(std::string_view command, std::string_view path, ScenarioContext& context) {
    std::string where = std::string(command) + " " + std::string(path);
    if (path.empty()) return Error{std::string(command) + ": expected a path"};
    auto found = context.Resolve(path);
    if (!found) return Error{where + ": " + found.ErrorMessage()};
    SceneObject* object = dynamic_cast<SceneObject*>(found.Value());
    if (!object) {
        if (auto* component = dynamic_cast<Component*>(found.Value())) object = &component->Owner();
    }
    if (!object) return Error{where + ": not a scene object or component"};
    if (!object->ActiveInHierarchy()) return Error{where + ": \"" + object->Name() + "\" is inactive"};
    if (!UiLayout::RootCanvasOf(*object)) return Error{where + ": \"" + object->Name() + "\" is not on a canvas"};
    return object;
}

Vec2 CentreOf(const SceneObject& object) {
    UiPlacement p = UiLayout::PlacementOf(object);
    return p.toScreen.Apply(p.min + p.size * 0.5f);
}

// Where a press at the element's centre would land; an error unless it is the
// element itself, something inside it, or something it is inside.
Result<Vec2> Landing(std::string_view command, std::string_view path, SceneObject& target) {
    Vec2 point = CentreOf(target);
    SceneObject* hit = EventSystem::Raycast(point);
    std::string where = std::string(command) + " " + std::string(path);
    if (!hit) return Error{where + ": nothing at its centre " + Describe(point) + " takes pointer hits"};
    if (hit != &target && !hit->IsDescendantOf(target) && !target.IsDescendantOf(*hit)) {
        return Error{where + ": its centre " + Describe(point) + " is covered by \"" + hit->Name() + "\""};
    }
    return point;
}

CommandResult Click(std::string_view rest, ScenarioContext& context) {
    auto target = Target("click", rest, context);
    if (!target) return target.GetError();
    auto point = Landing("click", rest, *target.Value());
    if (!point) return point.GetError();
    int pointer = NextPointer();
    Input::InjectPointer(pointer, PointerPhase::Began, point.Value());
    context.RunFrames(1);
    Input::InjectPointer(pointer, PointerPhase::Ended, point.Value());
    context.RunFrames(1);
    return std::optional<ScenarioCheck>{};
}

CommandResult Tap(std::string_view rest, ScenarioContext& context) {
    auto target = Target("tap", rest, context);
    if (!target) return target.GetError();
    const Vec2 point = CentreOf(*target.Value());
    int pointer = NextPointer();
    Input::InjectPointer(pointer, PointerPhase::Began, point);
    context.RunFrames(1);
    Input::InjectPointer(pointer, PointerPhase::Ended, point);
    context.RunFrames(1);
    return std::optional<ScenarioCheck>{};
}

CommandResult Press(std::string_view rest, ScenarioContext& context) {
    auto target = Target("press", rest, context);
    if (!target) return target.GetError();
    ObjectId id = target.Value()->Id();
    for (const HeldPress& h : HeldPresses()) {
        if (h.target == id) return Error{"press " + std::string(rest) + ": already pressed"};
    }
    auto point = Landing("press", rest, *target.Value());
    if (!point) return point.GetError();
    HeldPress held{id, NextPointer(), point.Value()};
    HeldPresses().push_back(held);
    Input::InjectPointer(held.pointer, PointerPhase::Began, held.point);
    context.RunFrames(1);
    return std::optional<ScenarioCheck>{};
}

CommandResult Release(std::string_view rest, ScenarioContext& context) {
    auto found = context.Resolve(rest);
    if (!found) return Error{"release " + std::string(rest) + ": " + found.ErrorMessage()};
    Object* object = found.Value();
    if (auto* component = dynamic_cast<Component*>(object)) object = &component->Owner();
    auto& held = HeldPresses();
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].target != object->Id()) continue;
        HeldPress h = held[i];
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        Input::InjectPointer(h.pointer, PointerPhase::Ended, h.point);
        context.RunFrames(1);
        return std::optional<ScenarioCheck>{};
    }
    return Error{"release " + std::string(rest) + ": not pressed (press it first)"};
}

CommandResult Drag(std::string_view rest, ScenarioContext& context) {
    // Object names may hold spaces: the split is the first " to " whose both sides resolve.
    constexpr std::string_view kTo = " to ";
    std::optional<Error> firstError;
    for (size_t at = rest.find(kTo); at != std::string_view::npos; at = rest.find(kTo, at + 1)) {
        std::string_view fromPath = rest.substr(0, at), toPath = rest.substr(at + kTo.size());
        auto from = Target("drag", fromPath, context);
        auto to = from ? Target("drag", toPath, context) : from;
        if (!from || !to) {
            if (!firstError) firstError = from ? to.GetError() : from.GetError();
            continue;
        }
        auto start = Landing("drag", fromPath, *from.Value());
        if (!start) return start.GetError();
        Vec2 end = CentreOf(*to.Value());
        int pointer = NextPointer();
        Input::InjectPointer(pointer, PointerPhase::Began, start.Value());
        context.RunFrames(1);
        for (int step = 1; step <= kDragSteps; ++step) {
            float t = static_cast<float>(step) / kDragSteps;
            Input::InjectPointer(pointer, PointerPhase::Moved, start.Value() + (end - start.Value()) * t);
            context.RunFrames(1);
        }
        Input::InjectPointer(pointer, PointerPhase::Ended, end);
        context.RunFrames(1);
        return std::optional<ScenarioCheck>{};
    }
    if (firstError) return *firstError;
    return Error{"drag: expected \"drag <path> to <path>\", got \"" + std::string(rest) + "\""};
}

const ScenarioCommandRegistrar kClick("click", Click);
const ScenarioCommandRegistrar kPress("press", Press);
const ScenarioCommandRegistrar kRelease("release", Release);
const ScenarioCommandRegistrar kDrag("drag", Drag);
const ScenarioCommandRegistrar kTap("tap", Tap);

}  // namespace
}  // namespace hg
