#pragma once
// Screen: the size of the frame the cameras draw, and the game's requests for it.
//
// Width and Height are the frame's pixels: the same size pointer positions and
// canvases use (Input::ScreenSize). Headless, SetResolution gives the null backend's
// frame that size at once; with a window, the window module honours the request its
// own way (resizing, or scaling the picture) and reports the size it got. A display
// whose shape is fixed (platform/input/Display.h) keeps its size. The sleep
// timeout and the cursor are the Application's (platform/app/Application.h).
#include "platform/core/TypeRegistry.h"

namespace hg {

class Screen final {
public:
    Screen() = delete;

    static constexpr int kLargestSide = 16384;  // pixels

    static int Width();
    static int Height();

    // A request for a frame of `width` × `height` pixels (each 1..kLargestSide;
    // anything else is ignored with a warning), full screen or in a window.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool FullScreen() { return fullScreen; }
    static void SetFullScreen(bool value) { fullScreen = value; }

    struct Resolution {
        int width = 0;  // 0 before the first request
        int height = 0;
    };
    // The latest request, for the window module.
    static Resolution Requested() { return {requestedWidth, requestedHeight}; }

    static void Describe(TypeInfo<Screen>& t);

private:
    static inline int requestedWidth = 0;
    static inline int requestedHeight = 0;
    static inline bool fullScreen = false;
};

}  // namespace hg
