/*
 * Checks how UIImage sizes itself from its sprite file and how it limits its fill amount. The
 * sprites come from a temporary content folder whose options are handed to the UI scene, so the
 * image looks them up there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "TempContent.h"
#include "UiTestScene.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hg::test {
namespace {

// A content folder of its own with a 37 x 21 picture and a file that only claims to be one.
class PictureFolder : public TempContent {
public:
    PictureFolder() : TempContent("hg-ui-images") {
        // Four bytes for each of the 37 x 21 pixels; the last argument below is the row length, 37
        // * 4 = 148 bytes.
        std::vector<unsigned char> pixels(37 * 21 * 4, 200);
        stbi_write_png((root + "/badge.png").c_str(), 37, 21, 4, pixels.data(), 37 * 4);
        Write("broken.png", "not a picture");
    }
};

TEST(Image, NativeSizeComesFromTheSpritesPixelsAndUnreadableSpritesLeaveTheSize) {
    PictureFolder pictures;
    // The folder is declared before the scene, so it is destroyed after it.
    UiScene u(pictures.Options());
    struct Case {
        const char* sprite;
        Vec2 size;
    };
    // The three sprites that yield no picture must leave the element's 50 x 50 as it was.
    const Case cases[] = {{"badge.png", {37, 21}}, {"missing.png", {50, 50}}, {"broken.png", {50, 50}},
                          {"../escape.png", {50, 50}}};
    for (const Case& c : cases) {
        SceneObject& o = u.Element(c.sprite, Vec2(0), Vec2(50, 50));
        UIImage& image = *o.Get<UIImage>();
        image.sprite = c.sprite;
        image.SetNativeSize();
        EXPECT_EQ(o.Get<UIRect>()->Size(), c.size) << c.sprite;
    }
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    UiScene u;
    UIImage& image = *u.Element("Bar", Vec2(0), Vec2(100, 10)).Get<UIImage>();
    const std::pair<float, float> cases[] = {{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}};
    for (auto [set, read] : cases) {
        image.SetFillAmount(set);
        EXPECT_FLOAT_EQ(image.FillAmount(), read);
    }
}

}  // namespace
}  // namespace hg::test
