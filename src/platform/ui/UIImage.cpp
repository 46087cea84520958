/*
 * Limits the fill amount and sizes an image's rectangle to its picture. SetNativeSize loads the
 * active sprite's bytes, reads the dimensions from them and passes these to the UIRect; each
 * failure on the way returns before the size is touched.
 */
#include "platform/ui/UIImage.h"

#include <algorithm>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

// Only the header reader of stb_image is used; its decoders stay private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace hg {

void UIImage::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void UIImage::SetNativeSize() {
    UIRect* rect = Get<UIRect>();
    const std::string& path = ActiveSprite();
    // An empty path means a plain rectangle, which has no pixel size to take.
    if (!rect || path.empty()) return;
    auto bytes = Content::ReadBytes(path);
    if (!bytes) {
        // Both warnings share a key made from the path, not the object, so images with the same
        // unreadable sprite do not each log it.
        Log::WarningOnce("native size " + path, "UIImage on \"" + Owner().Name() + "\": " + bytes.ErrorMessage());
        return;
    }
    int width = 0, height = 0, channels = 0;
    const auto& data = bytes.Value();
    // Reads width and height without decoding the pixels.
    if (!stbi_info_from_memory(data.data(), static_cast<int>(data.size()), &width, &height, &channels)) {
        Log::WarningOnce("native size " + path, "UIImage on \"" + Owner().Name() + "\": content/" + path +
                                                    " is not a picture this build can read (" +
                                                    stbi_failure_reason() + ")");
        return;
    }
    // A 256 by 128 picture gives a rectangle of 256 by 128 canvas units.
    rect->SetSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
}

void UIImage::Describe(TypeInfo<UIImage>& t) {
    // fillAmount is a property, so values set through it are clamped too.
    t.base<UIGraphic>()
        .field("sprite", &UIImage::sprite)
        .field("overrideSprite", &UIImage::overrideSprite)
        .field("type", &UIImage::type)
        .field("fillMethod", &UIImage::fillMethod)
        .field("fillOrigin", &UIImage::fillOrigin)
        .field("fillClockwise", &UIImage::fillClockwise)
        .property("fillAmount", &UIImage::FillAmount, &UIImage::SetFillAmount)
        .method("SetNativeSize", &UIImage::SetNativeSize);
}
HG_REGISTER_TYPE(UIImage)

}  // namespace hg
