#pragma once
// ScreenCapture: screenshots of the game's frames as PNG files in the data folder
// (Engine::Current().Options().dataDir), where the store and the log live.
#include <string_view>

#include "platform/core/Result.h"

namespace hg::ScreenCapture {

// Pictures larger than this are refused (a supersized frame is held in memory).
constexpr int kLargestSide = 16384;           // pixels
constexpr long long kLargestPixelCount = 1 << 26;

// Asks for this frame as a PNG of `superSize` times the screen's size (below 1
// counts as 1), written as `fileName` in the data folder when the frame's render
// step ends; a request between frames is written at the end of the next one.
// `fileName` must be a plain file name such as "Screenshot3.png". A bad name, a
// picture over the limits above, or no running game is refused with a logged
// reason. True when the request was taken.
bool CaptureScreenshot(std::string_view fileName, int superSize = 1);

// Whether `fileName` is a plain picture name: at most 255 bytes, no folder separator,
// no "..", no control character, ending in ".png" after at least one character.
Result<void> CheckFileName(std::string_view fileName);

}  // namespace hg::ScreenCapture
