/*
 * Sets up small UI scenes and drives them through the real input path. Constructing a UiScene
 * prepares the screen, the shared event log and a canvas; Element then hangs rectangles on it, and
 * the pointer helpers inject one pointer phase and run one frame, so a test can check the result
 * as soon as a helper returns. The scenario half looks objects up by name and runs registered
 * commands against the same kind of scene.
 */
#include "UiTestScene.h"

#include <gtest/gtest.h>


namespace hg::test {

void Counter::Describe(TypeInfo<Counter>& t) {
    t.base<Behaviour>()
        .method("Tap", &Counter::Tap)
        .method("Press", &Counter::Press)
        .method("Release", &Counter::Release)
        .method("Changed", &Counter::Changed);
}
HG_REGISTER_TYPE(Counter)
HG_REGISTER_TYPE(EventRecorder)

std::vector<std::string> EventRecorder::log;

EventEntry CallOn(Counter& counter, std::string call) {
    return EventEntry{counter.Owner().Id(), "Counter", std::move(call), {}};
}

UiScene::UiScene(EngineOptions options) : s(std::move(options)) {
    Input::SetScreenSize(Vec2(1024, 576));
    // The log is static and outlives each scene, so entries from an earlier test would otherwise
    // still be in it.
    EventRecorder::log.clear();
    canvas = &s.Add<Canvas>("Canvas");
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
}

SceneObject& UiScene::Element(const std::string& name, Vec2 topLeft, Vec2 size, SceneObject* parent, bool image) {
    SceneObject& o = s.Object(name, parent ? parent : &canvas->Owner());
    UIRect& r = o.Add<UIRect>();
    // With both anchors and the pivot at zero, the anchored position is the offset of the top-left
    // corner and the size delta is the full size.
    r.SetAnchorMin(Vec2(0));
    r.SetAnchorMax(Vec2(0));
    r.SetPivot(Vec2(0));
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(topLeft);
    if (image) o.Add<UIImage>();
    return o;
}

void UiScene::Down(Vec2 p, int id) {
    Input::InjectPointer(id, PointerPhase::Began, p);
    s.Frames(1);
}

void UiScene::Move(Vec2 p, int id) {
    Input::InjectPointer(id, PointerPhase::Moved, p);
    s.Frames(1);
}

void UiScene::Up(Vec2 p, int id) {
    Input::InjectPointer(id, PointerPhase::Ended, p);
    s.Frames(1);
}

void UiScene::Tap(Vec2 p, int id) {
    Down(p, id);
    Up(p, id);
}

void UiScene::DragFromTo(Vec2 from, Vec2 to, int steps, int id) {
    Down(from, id);
    // Going from x 170 to -30 in 4 steps visits 120, 70, 20 and -30. The last move already lands
    // on the end point, so the release adds no travel.
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps), id);
    Up(to, id);
}

Result<Object*> TestScenarioContext::Resolve(std::string_view path) {
    // Names need not be unique: the first match in AllObjects order wins.
    for (SceneObject* o : SceneTestContext::AllObjects()) {
        if (o->Name() == path) return static_cast<Object*>(o);
    }
    return Error{"no object named \"" + std::string(path) + "\""};
}

// An empty result means success; an unknown keyword and a failing handler both come back as text.
std::optional<std::string> RunCommand(const std::string& keyword, const std::string& rest,
                                      ScenarioContext& context) {
    const ScenarioCommandHandler* handler = ScenarioCommands::Find(keyword);
    if (!handler) return "no handler for \"" + keyword + "\"";
    auto result = (*handler)(rest, context);
    if (!result) return result.ErrorMessage();
    return std::nullopt;
}

}  // namespace hg::test
