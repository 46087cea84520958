/*
 * Polls a key each frame and writes a numbered screenshot, with the number loaded in OnFirstFrame
 * and stored again after each shot.
 */
#include "world/CaptureScreen.h"

#include <string>

#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/ScreenCapture.h"

namespace hg {

namespace {
constexpr const char* kCounterKey = "Screenshot";
constexpr int kSuperSize = 4;
}  // namespace

void CaptureScreen::OnFirstFrame() { num = Prefs::GetInt(kCounterKey, 1); }

void CaptureScreen::OnFrame() {
    if (!Input::GetKeyDown(Key::K)) return;
    ScreenCapture::CaptureScreenshot("Screenshot" + std::to_string(num) + ".png", kSuperSize);
    // Raised before it is stored: after Screenshot1.png the store holds 2.
    ++num;
    Prefs::SetInt(kCounterKey, num);
}

void CaptureScreen::Describe(TypeInfo<CaptureScreen>& t) { t.base<Behaviour>().field("num", &CaptureScreen::num); }
HG_REGISTER_TYPE(CaptureScreen)

}  // namespace hg
