#pragma once
// Code-built scenes for a launch that makes its own engine (App's LaunchOptions).
#include <memory>
#include <vector>

#include "SceneTestContext.h"
#include "platform/core/EngineAccess.h"

namespace hg {

// Build index i builds scenes[i].
std::unique_ptr<EngineAccess::SceneSource> MakeCodeScenes(std::vector<CodeScene> scenes);

}  // namespace hg
