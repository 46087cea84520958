// The render module's scenario command:
//   screenshot <file>   writes the current frame (the window's, or the null backend's)
//                       as <file>, a plain file name ending in .png, in the data folder
#include <optional>
#include <string>

#include "platform/core/ScenarioCommands.h"
#include "platform/render/RenderSystem.h"

namespace hg {
namespace {

Result<std::optional<ScenarioCheck>> ScreenshotCommand(std::string_view rest, ScenarioContext&) {
    if (rest.empty()) return Error{"screenshot expects a file name, as in \"screenshot out.png\""};
    RenderSystem* system = RenderSystem::Current();
    if (!system) return Error{"screenshot: no game is running (start it first)"};
    auto written = system->WriteScreenshot(rest, 1);
    if (!written) return Error{"screenshot: " + written.ErrorMessage()};
    return std::optional<ScenarioCheck>{};
}

const ScenarioCommandRegistrar kScreenshotCommand("screenshot", ScreenshotCommand);

}  // namespace
}  // namespace hg
