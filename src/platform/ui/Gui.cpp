/*
 * Collects texture draws in one shared list: RunGuiPass empties it and raises inPass around the
 * OnGuiPass calls, and DrawTexture appends only while that flag is up.
 */
#include "platform/ui/Gui.h"

#include "platform/core/EngineAccess.h"
#include "platform/core/Log.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {
namespace {

std::vector<Gui::TextureDraw> records;
bool inPass = false;

}  // namespace

void RunGuiPass() {
    records.clear();
    inPass = true;
    EngineAccess::ForEachLive(kHookGuiPass, [](Behaviour& b) { b.OnGuiPass(); });
    inPass = false;
}

namespace Gui {

void DrawTexture(ScreenRect rect, ObjectId texture, ObjectId material) {
    if (!inPass) {
        Log::WarningOnce("Gui::DrawTexture outside", "Gui::DrawTexture is only drawn from OnGuiPass; ignored");
        return;
    }
    records.push_back({rect, texture, material});
}

// This is the live list, not a copy: the next pass changes what the caller holds.
const std::vector<TextureDraw>& Records() { return records; }

}  // namespace Gui
}  // namespace hg
