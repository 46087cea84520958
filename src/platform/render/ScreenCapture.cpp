#include "platform/render/ScreenCapture.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace hg::ScreenCapture {

namespace {
constexpr size_t kLongestName = 255;  // bytes: what file systems take for one name

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// A refused name goes to the log only in a printable, shortened form.
std::string Printable(std::string_view name) {
    std::string out;
    for (char c : name.substr(0, 80)) out += IsControl(c) ? '?' : c;
    if (name.size() > 80) out += "...";
    return out;
}
}  // namespace

Result<void> CheckFileName(std::string_view fileName) {
    if (fileName.empty()) return Error{"the file name is empty"};
    if (fileName.size() > kLongestName) return Error{"the file name is longer than 255 bytes"};
    for (char c : fileName) {
        if (c == '/' || c == '\\') return Error{"\"" + Printable(fileName) + "\" names a folder; only a file name is taken"};
        if (IsControl(c)) return Error{"\"" + Printable(fileName) + "\" holds a control character"};
    }
    if (fileName.find("..") != std::string_view::npos || fileName == ".") {
        return Error{"\"" + Printable(fileName) + "\" holds \"..\""};
    }
    // The data folder also holds the store and the log; only a picture's name cannot be theirs.
    constexpr std::string_view kPicture = ".png";
    if (fileName.size() <= kPicture.size() || fileName.substr(fileName.size() - kPicture.size()) != kPicture) {
        return Error{"\"" + Printable(fileName) + "\" is not a picture's name: it must end in .png"};
    }
    return Success();
}

bool CaptureScreenshot(std::string_view fileName, int superSize) {
    RenderSystem* system = RenderSystem::Current();
    auto taken = system ? system->RequestScreenshot(fileName, superSize) : Result<void>(Error{"no game is running"});
    if (!taken) Log::Warning("screenshot \"" + Printable(fileName) + "\" refused: " + taken.ErrorMessage());
    return taken.Ok();
}

}  // namespace hg::ScreenCapture
