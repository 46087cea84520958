#include "SceneTestContext.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace hg {

namespace {
// Every folder MakeTempDir made in this process, removed when the process ends.
class MadeFolders {
public:
    ~MadeFolders() {
        std::error_code ignored;
        for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);
    }
    void Add(std::string folder) { folders.push_back(std::move(folder)); }

private:
    std::vector<std::string> folders;
};
}  // namespace

std::string MakeTempDir(const std::string& prefix) {
    static MadeFolders made;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    made.Add(pattern);
    return pattern;
}

EngineOptions TestEngineOptions() {
    EngineOptions o;
    o.dataDir = MakeTempDir();
    o.headless = true;
    return o;
}

EngineOptions ShippedContentOptions() {
    EngineOptions o = TestEngineOptions();
    o.contentDir = HG_CONTENT_DIR;
    return o;
}

SceneTestContext::SceneTestContext() : SceneTestContext(TestEngineOptions()) {}

SceneTestContext::SceneTestContext(EngineOptions engineOptions)
    : options(std::move(engineOptions)), engine(std::make_unique<Engine>(options)) {}

SceneTestContext::~SceneTestContext() { engine.reset(); }

SceneObject& SceneTestContext::Object(std::string name, SceneObject* parent) {
    return SceneObject::Create(std::move(name), parent);
}

void SceneTestContext::Simulate(double seconds) {
    Frames(static_cast<int>(std::ceil(seconds / Engine::kFixedFrame - 1e-6)));
}

void SceneTestContext::Frames(int count) { engine->RunFrames(count); }

}  // namespace hg
