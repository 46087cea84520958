#pragma once
// FontAtlas: the glyphs of one TrueType font as signed distance fields packed into
// one single-channel picture, so labels of any size draw sharp from it, and the
// layout of text into a label's rectangle.
//
// A glyph is drawn into the atlas the first time text uses it (Version() then
// changes, so the picture on the GPU can be refreshed). A character the font lacks,
// or one that no longer fits in the full atlas, shows as '?'.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/ui/UILabel.h"

namespace hg {

// One glyph of laid-out text: a rectangle in pixels from the box's top-left corner
// (x right, y down) and its place in the atlas (0..1, row 0 at v = 0).
struct GlyphQuad {
    Vec2 topLeft{0}, bottomRight{0};
    Vec2 uvTopLeft{0}, uvBottomRight{0};
};

class FontAtlas {
public:
    // The distance field's value on a glyph's outline, out of 255; inside is larger.
    static constexpr int kEdgeValue = 180;

    // The font at a content path; an error names the file when it cannot be read
    // or is not a TrueType font whose structure passes CheckFontFile.
    static Result<std::unique_ptr<FontAtlas>> Load(std::string_view contentPath);
    ~FontAtlas();

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }  // rows from the top
    // Counts the changes to Pixels().
    uint32_t Version() const { return version; }

    // Lines of text `pixelSize` tall (ascender to descender) follow each other this far apart.
    float LineHeight(float pixelSize) const;
    // The width of one line of text (no line breaks), in pixels.
    float LineWidth(std::string_view utf8, float pixelSize);

    // Lays `utf8` out in a box of `box` pixels: lines break at '\n' and, with `wrap`,
    // at spaces before a line would pass the box's width (a word wider than the box
    // keeps a line of its own); lines are placed by `alignment`. Text that does not
    // fit runs past the box. Appends one quad per visible glyph.
    void Layout(std::string_view utf8, float pixelSize, Vec2 box, TextAlignment alignment, bool wrap,
                std::vector<GlyphQuad>& out);

private:
    FontAtlas();
    struct Glyph;
    struct Impl;
    const Glyph& GlyphOf(uint32_t codepoint);
    bool Bake(uint32_t codepoint);

    int width = 0;
    int height = 0;
    uint32_t version = 0;
    std::vector<uint8_t> pixels;
    std::unique_ptr<Impl> impl;
};

// The font labels use when they name none.
inline constexpr std::string_view kDefaultFontPath = "fonts/DejaVuSans.ttf";

}  // namespace hg
