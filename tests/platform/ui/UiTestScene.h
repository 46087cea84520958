#pragma once
// Small UI scenes for the UI tests: a canvas of one unit per pixel on a 1024 x 576
// screen, elements placed by their top-left corner, and pointer helpers that go
// through the input module and real frames.
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "platform/core/Core.h"
#include "platform/core/ScenarioCommands.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"

namespace hg::test {

// Counts the calls an event list makes to it.
class Counter final : public Behaviour {
public:
    int taps = 0, presses = 0, releases = 0, changes = 0;
    void Tap() { ++taps; }
    void Press() { ++presses; }
    void Release() { ++releases; }
    void Changed() { ++changes; }
    static void Describe(TypeInfo<Counter>& t);
};

// An event list entry calling `call` on `counter`.
EventEntry CallOn(Counter& counter, std::string call);

// Records every pointer event it gets as "<object> <event>" in a shared log.
class EventRecorder final : public Behaviour,
                            public PointerDownHandler,
                            public PointerUpHandler,
                            public TapHandler,
                            public BeginDragHandler,
                            public DragHandler,
                            public EndDragHandler,
                            public DropHandler {
public:
    static std::vector<std::string> log;
    SceneObject* lastDropped = nullptr;  // the dragged object of the last drop
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    void OnPointerUp(const PointerEventData&) override { Note("up"); }
    void OnTap(const PointerEventData&) override { Note("tap"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin-drag"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("end-drag"); }
    void OnDrop(const PointerEventData& data) override {
        lastDropped = data.dragged;
        Note("drop");
    }

private:
    void Note(const char* what) { log.push_back(Owner().Name() + " " + what); }
};

class UiScene {
public:
    explicit UiScene(EngineOptions options = TestEngineOptions());
    SceneTestContext s;
    Canvas* canvas = nullptr;

    // A rectangle with its top-left corner at `topLeft` (pixels) inside `parent`
    // (the canvas when null); with an image unless `image` is false.
    SceneObject& Element(const std::string& name, Vec2 topLeft, Vec2 size, SceneObject* parent = nullptr,
                         bool image = true);

    // Pointer input through the input module; each call runs one frame.
    void Down(Vec2 p, int id = 1);
    void Move(Vec2 p, int id = 1);
    void Up(Vec2 p, int id = 1);
    void Tap(Vec2 p, int id = 1);
    // Down at `from`, `steps` moves to `to`, up there.
    void DragFromTo(Vec2 from, Vec2 to, int steps = 4, int id = 1);
};

// What a scenario handler needs from the runner: paths are object names, frames are
// the scene's.
class TestScenarioContext final : public ScenarioContext {
public:
    explicit TestScenarioContext(SceneTestContext& scene) : scene(scene) {}
    Result<Object*> Resolve(std::string_view path) override;
    void RunFrames(int count) override {
        framesRun += count;
        scene.Frames(count);
    }
    int Line() const override { return 1; }
    int framesRun = 0;

private:
    SceneTestContext& scene;
};

// Runs a registered scenario command; the error message when it fails.
std::optional<std::string> RunCommand(const std::string& keyword, const std::string& rest,
                                      ScenarioContext& context);

}  // namespace hg::test
