/*
 * Gives tests a headless engine with its own temporary data folder, plus scenes built from code in
 * place of scene files. A test's scene list is wrapped in a source that the engine asks to build
 * by index; during a build, a file-wide pointer connects the test's build function to the list of
 * roots being gathered. Because that pointer is shared, builds must not overlap. The remaining
 * methods pass object creation, lookup and frame stepping on to the engine.
 */
#include "SceneTestContext.h"

#include "CodeSceneSource.h"
#include "platform/assets/SceneFiles.h"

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
        // With the error code, a folder that cannot be removed does not throw out of the
        // destructor, and the loop goes on to the rest.
        std::error_code ignored;
        for (const std::string& folder : folders) std::filesystem::remove_all(folder, ignored);
    }
    void Add(std::string folder) { folders.push_back(std::move(folder)); }

private:
    std::vector<std::string> folders;
};
}  // namespace

std::string MakeTempDir(const std::string& prefix) {
    // Built on the first call and destroyed at normal process exit, so the folders outlast the
    // tests that use them. A process that aborts leaves them behind.
    static MadeFolders made;
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset and falls back to /tmp.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp creates the folder and replaces the X's in place, so from here on the pattern holds
    // the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    made.Add(pattern);
    return pattern;
}

namespace {

// The root list of the CodeScene being built, or null outside a build.
std::vector<SceneObject*>* buildingRoots = nullptr;

class CodeScenes final : public EngineAccess::SceneSource {
public:
    explicit CodeScenes(std::vector<CodeScene> scenes) : scenes(std::move(scenes)) {}
    int SceneCount() const override { return static_cast<int>(scenes.size()); }
    std::string SceneName(int index) const override { return scenes[index].name; }
    std::string ListLabel() const override { return "the test's code scenes"; }
    std::string SceneLabel(int index) const override { return "code scene " + std::to_string(index); }
    // The build function returns nothing; BuildAsleep reports each parentless object through
    // buildingRoots. A scene with no build function gives an empty root list.
    Result<std::vector<SceneObject*>> Build(int index) override {
        std::vector<SceneObject*> roots;
        buildingRoots = &roots;
        if (scenes[index].build) scenes[index].build();
        // The list is a local, so the pointer must not outlive it. Null also makes a BuildAsleep
        // call outside a build fail its assertion.
        buildingRoots = nullptr;
        return roots;
    }

private:
    std::vector<CodeScene> scenes;
};

}  // namespace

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

SceneObject& BuildAsleep(std::string name, SceneObject* parent, bool active) {
    HG_ASSERT(buildingRoots != nullptr);
    SceneObject& o = EngineAccess::CreateAsleep(std::move(name), parent);
    if (!active) EngineAccess::SetActiveSelfAsleep(o, false);
    // Children are left out, since they are reached through their parent.
    if (!parent) buildingRoots->push_back(&o);
    return o;
}

std::unique_ptr<EngineAccess::SceneSource> MakeCodeScenes(std::vector<CodeScene> scenes) {
    return std::make_unique<CodeScenes>(std::move(scenes));
}

SceneTestContext::SceneTestContext() : SceneTestContext(TestEngineOptions()) {}

SceneTestContext::SceneTestContext(EngineOptions engineOptions)
    : options(std::move(engineOptions)), engine(std::make_unique<Engine>(options)) {}

// Ends the engine before any member is destroyed, whatever order they are declared in.
SceneTestContext::~SceneTestContext() { engine.reset(); }

SceneObject& SceneTestContext::Object(std::string name, SceneObject* parent) {
    return SceneObject::Create(std::move(name), parent);
}

void SceneTestContext::UseScenes(std::vector<CodeScene> scenes) {
    EngineAccess::SetSceneSource(MakeCodeScenes(std::move(scenes)));
}

void SceneTestContext::UseContentScenes() { EngineAccess::SetSceneSource(MakeContentSceneSource()); }

std::vector<SceneObject*> SceneTestContext::AllObjects() { return EngineAccess::AllObjects(); }
std::vector<SceneObject*> SceneTestContext::RootObjects() { return EngineAccess::RootObjects(); }

void SceneTestContext::Simulate(double seconds) {
    // Rounds up to whole frames. The small subtraction stops rounding error from adding one: a
    // quotient of 60.0000000001 gives 60 frames, while 60.5 still gives 61.
    Frames(static_cast<int>(std::ceil(seconds / Engine::kFixedFrame - 1e-6)));
}

void SceneTestContext::Frames(int count) { engine->RunFrames(count); }

}  // namespace hg
