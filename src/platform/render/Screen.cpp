#include "platform/render/Screen.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Display.h"
#include "platform/input/Input.h"

namespace hg {

int Screen::Width() { return static_cast<int>(Input::ScreenSize().x); }

int Screen::Height() { return static_cast<int>(Input::ScreenSize().y); }

void Screen::SetResolution(int width, int height, bool fullScreenWanted) {
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        Log::Warning("Screen::SetResolution(" + std::to_string(width) + ", " + std::to_string(height) +
                     ") ignored: each side must be 1 to " + std::to_string(kLargestSide) + " pixels");
        return;
    }
    requestedWidth = width;
    requestedHeight = height;
    fullScreen = fullScreenWanted;
    // With no window to honour the request, the frame takes the size as a phone's would;
    // a display whose shape is fixed keeps it.
    const Engine* engine = Engine::CurrentOrNull();
    if ((!engine || engine->Options().headless) && !Display::SizeFixed()) {
        Input::SetScreenSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
    }
}

void Screen::Describe(TypeInfo<Screen>& t) {
    t.staticField("requestedWidth", &Screen::requestedWidth)
        .staticField("requestedHeight", &Screen::requestedHeight)
        .staticField("fullScreen", &Screen::fullScreen);
}
HG_REGISTER_TYPE(Screen)

}  // namespace hg
