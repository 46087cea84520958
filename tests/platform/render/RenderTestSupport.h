#pragma once
// Small pieces the render tests share: cameras made in one line, behaviours that log
// their render and GUI hooks, the screen's size for one test, and a content folder
// of one test's own.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/Content.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"

namespace hg::test {

// Writes "pre <object>" and "post <object>" to `log`.
class RenderHookLog final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnPreRender() override { log->push_back("pre " + Owner().Name()); }
    void OnPostRender() override { log->push_back("post " + Owner().Name()); }
    static void Describe(TypeInfo<RenderHookLog>& t) { t.base<Behaviour>(); }
};

// Writes "gui <object>" to `log`.
class GuiLog final : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnGuiPass() override { log->push_back("gui " + Owner().Name()); }
    static void Describe(TypeInfo<GuiLog>& t) { t.base<Behaviour>(); }
};

inline Camera& AddCamera(SceneTestContext& s, const std::string& name, float depth) {
    Camera& camera = s.Object(name).Add<Camera>();
    camera.depth = depth;
    return camera;
}

// The null backend's camera passes of the latest frame.
inline const std::vector<CameraPass>& Passes() { return NullRenderBackend::Current()->Passes(); }

// The screen's pixel size while it lives.
class ScreenSize {
public:
    explicit ScreenSize(Vec2 size) : previous(Input::ScreenSize()) { Input::SetScreenSize(size); }
    ~ScreenSize() { Input::SetScreenSize(previous); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;

private:
    const Vec2 previous;
};

}  // namespace hg::test
