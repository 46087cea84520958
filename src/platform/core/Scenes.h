#pragma once
// Scenes by build index: content/build.json maps each index to a scene file.
// A load replaces every object not kept across loads; it takes effect at the end
// of the frame that asked for it (synchronous) or of a later frame (asynchronous,
// while the old scene keeps running).
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace hg {

class SceneLoad {
public:
    bool IsDone() const { return done; }
    float Progress() const { return progress; }  // 0..1
    int BuildIndex() const { return buildIndex; }
    bool Failed() const { return failed; }

private:
    friend struct EngineAccess;
    int buildIndex = -1;
    float progress = 0;
    bool done = false;
    bool failed = false;
};

namespace Scenes {
// Requests build index `index`; a bad index (logged with the scene that asked) or a
// broken scene file is logged and the current scene stays.
void Load(int index);
std::shared_ptr<const SceneLoad> LoadAsync(int index);
// Loads build index `index` at once, outside a frame (launch, tools, tests); a bad
// index or a broken scene file is the error, for the caller to report with its place.
Result<void> LoadNow(int index);
int CurrentIndex();  // -1 before the first load
std::string CurrentName();
std::string CurrentLabel();  // how messages name the current scene: its file; empty before the first load
int Count();         // scenes in the build
}  // namespace Scenes

}  // namespace hg
