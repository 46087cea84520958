#include "SceneTestContext.h"

#include "platform/assets/Content.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace hg {

std::string MakeTempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    return pattern;
}

namespace {
EngineOptions TestOptions() {
    EngineOptions o;
    o.contentDir = HG_CONTENT_DIR;
    o.dataDir = MakeTempDir();
    o.headless = true;
    return o;
}
}  // namespace

SceneTestContext::SceneTestContext() : SceneTestContext(TestOptions()) {}

SceneTestContext::SceneTestContext(EngineOptions engineOptions) : options(std::move(engineOptions)) {
    // Content is read at engine start (layers, for one); a test that set its own root keeps it.
    if (Content::Root().empty() && !options.contentDir.empty()) Content::SetRoot(options.contentDir);
    engine = std::make_unique<Engine>(options);
}

SceneTestContext::~SceneTestContext() { engine.reset(); }

SceneObject& SceneTestContext::Object(std::string name, SceneObject* parent) {
    return SceneObject::Create(std::move(name), parent);
}

void SceneTestContext::Simulate(double seconds) {
    Frames(static_cast<int>(std::ceil(seconds / Engine::kFixedFrame - 1e-6)));
}

void SceneTestContext::Frames(int count) { engine->RunFrames(count); }

}  // namespace hg
