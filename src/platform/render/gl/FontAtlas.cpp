/*
 * Turns characters into distance-field glyphs on demand and places them as quads. Load reads and
 * checks the font, then bakes '?' and the space, which later calls count on. Layout and LineWidth
 * decode UTF-8 and fetch each glyph through GlyphOf, which bakes it on first use and remembers the
 * outcome. Glyph measures are held at the 32-pixel baked size and scaled to the wanted size at the
 * end.
 */
#include "platform/render/gl/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "platform/assets/Content.h"
#include "platform/render/gl/FontCheck.h"

namespace hg {

namespace {
constexpr float kBakedPixelHeight = 32;  // ascender to descender of the baked glyphs
constexpr int kPadding = 5;              // pixels of distance field around each glyph
// The field falls by 180 / 5 = 36 per pixel, so it reaches 0 just at the edge of the padding.
constexpr float kDistanceScale = static_cast<float>(FontAtlas::kEdgeValue) / kPadding;
constexpr int kAtlasSide = 1024;
constexpr uint32_t kFallback = '?';

// Decodes one UTF-8 character at `i`, moving past it; a broken sequence gives U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    // Only the lead byte has been consumed here, so decoding always moves on, and a sequence cut
    // off by the end of the text is not read past it.
    if (extra < 0 || i + static_cast<size_t>(extra) > s.size()) return 0xFFFD;
    // Keeps the lead byte's payload bits: 5, 4 or 3 of them for 1, 2 or 3 extra bytes. For C3 A9
    // that is 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed; it starts the next character.
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}
}  // namespace

struct FontAtlas::Glyph {
    float advance = 0;       // baked pixels
    Vec2 offset{0};          // of the bitmap's top-left from the pen on the baseline, baked pixels
    Vec2 size{0};            // of the bitmap, baked pixels; 0 for blanks
    Vec2 uv0{0}, uv1{0};
};

struct FontAtlas::Impl {
    // The stb library's font info points into these bytes, so they must stay unchanged for as long
    // as glyphs can be baked.
    std::vector<uint8_t> fontFile;
    stbtt_fontinfo info{};
    float scale = 1;       // font units to baked pixels
    float ascent = 0;      // baked pixels above the baseline
    float lineHeight = 0;  // baked pixels
    std::unordered_map<uint32_t, Glyph> glyphs;
    // Shelf packing: glyphs left to right in rows as tall as their tallest.
    int penX = 1, penY = 1, rowHeight = 0;
    // Layout's lines, reused so laying out a frame's labels does not allocate.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
};

FontAtlas::FontAtlas() : impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to destroy it.
FontAtlas::~FontAtlas() = default;

Result<std::unique_ptr<FontAtlas>> FontAtlas::Load(std::string_view contentPath) {
    const std::string label = Content::Label(contentPath);
    auto bytes = Content::ReadBytes(contentPath);
    if (!bytes) return Error{label + ": " + bytes.ErrorMessage()};
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    Impl& f = *atlas->impl;
    f.fontFile = std::move(bytes.Value());
    // Must come before any stb call: that library follows the file's offsets without checking them
    // against its length.
    if (auto checked = CheckFontFile(f.fontFile); !checked) return Error{label + ": " + checked.ErrorMessage()};
    const int offset = stbtt_GetFontOffsetForIndex(f.fontFile.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, f.fontFile.data(), offset)) {
        return Error{label + ": not a TrueType font this build can read"};
    }
    f.scale = stbtt_ScaleForPixelHeight(&f.info, kBakedPixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &lineGap);
    f.ascent = static_cast<float>(ascent) * f.scale;
    // The descent is negative below the baseline, so subtracting it adds to the height.
    f.lineHeight = static_cast<float>(ascent - descent + lineGap) * f.scale;
    atlas->width = atlas->height = kAtlasSide;
    atlas->pixels.assign(static_cast<size_t>(kAtlasSide) * kAtlasSide, 0);
    if (!atlas->Bake(kFallback) || !atlas->Bake(' ')) return Error{label + ": the font has no '?' or space"};
    return atlas;
}

// Draws one glyph into the next free place of the atlas and records its measures. False means that
// the font has no glyph for the character or that the atlas has no room, and nothing is recorded.
// Index 0 stands for a missing glyph and is refused for all but the space.
bool FontAtlas::Bake(uint32_t codepoint) {
    Impl& f = *impl;
    const int index = stbtt_FindGlyphIndex(&f.info, static_cast<int>(codepoint));
    // A character map may name glyphs past the font's last; the library would read beyond it.
    if (index >= f.info.numGlyphs || (index == 0 && codepoint != ' ')) return false;
    Glyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * f.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* bitmap = stbtt_GetGlyphSDF(&f.info, f.scale, index, kPadding, kEdgeValue, kDistanceScale, &w, &h,
                                              &xoff, &yoff);
    // A glyph without an outline gives no bitmap; it is recorded with its advance and size 0, and
    // takes no room.
    if (bitmap) {
        // The spare pixel between glyphs keeps a filtered lookup at one glyph's edge from picking
        // up its neighbour.
        if (f.penX + w + 1 > width) {
            f.penX = 1;
            f.penY += f.rowHeight + 1;
            f.rowHeight = 0;
        }
        if (f.penY + h + 1 > height) {
            stbtt_FreeSDF(bitmap, nullptr);
            return false;
        }
        for (int row = 0; row < h; ++row) {
            std::copy_n(bitmap + row * w, w, pixels.begin() + static_cast<std::ptrdiff_t>((f.penY + row) * width + f.penX));
        }
        stbtt_FreeSDF(bitmap, nullptr);
        const Vec2 atlasSize(static_cast<float>(width), static_cast<float>(height));
        g.offset = Vec2(static_cast<float>(xoff), static_cast<float>(yoff));
        g.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        g.uv0 = Vec2(static_cast<float>(f.penX), static_cast<float>(f.penY)) / atlasSize;
        g.uv1 = g.uv0 + g.size / atlasSize;
        f.penX += w + 1;
        f.rowHeight = std::max(f.rowHeight, h);
        ++version;
    }
    f.glyphs.emplace(codepoint, g);
    return true;
}

// The reference stays valid while later glyphs are baked, because an unordered_map does not move
// its elements when it grows.
const FontAtlas::Glyph& FontAtlas::GlyphOf(uint32_t codepoint) {
    auto& glyphs = impl->glyphs;
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return it->second;
    if (Bake(codepoint)) return glyphs.at(codepoint);
    // Remembered, so a character that cannot be drawn is not tried again every frame.
    return glyphs.emplace(codepoint, glyphs.at(kFallback)).first->second;
}

float FontAtlas::LineHeight(float pixelSize) const { return impl->lineHeight * pixelSize / kBakedPixelHeight; }

float FontAtlas::LineWidth(std::string_view utf8, float pixelSize) {
    float width = 0;
    for (size_t i = 0; i < utf8.size();) width += GlyphOf(NextCodepoint(utf8, i)).advance;
    return width * pixelSize / kBakedPixelHeight;
}

void FontAtlas::Layout(std::string_view utf8, float pixelSize, Vec2 box, TextAlignment alignment, bool wrap,
                       std::vector<GlyphQuad>& out) {
    if (!(pixelSize > 0) || utf8.empty()) return;
    const float scale = pixelSize / kBakedPixelHeight;

    // Lines as spans of the text, broken at newlines and (wrapping) at spaces.
    using Line = Impl::Line;
    std::vector<Line>& lines = impl->lines;
    lines.clear();
    size_t lineStart = 0, lastSpace = std::string_view::npos;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < utf8.size();) {
        const size_t at = i;
        const uint32_t cp = NextCodepoint(utf8, i);
        if (cp == '\n') {
            lines.push_back({lineStart, at, width});
            lineStart = i;
            width = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        const float advance = GlyphOf(cp).advance * scale;
        // A space itself never forces a break, and without an earlier space on the line an
        // overlong word runs on.
        if (wrap && cp != ' ' && width + advance > box.x && lastSpace != std::string_view::npos) {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            // What follows the space moves to the new line. In a box 100 wide, with 60 before the
            // space, a space of 5 and 95 so far, a character of 10 breaks the line: 60 is stored
            // and 95 - 65 = 30 carried over.
            width -= widthAtSpace + GlyphOf(' ').advance * scale;
            lineStart = lastSpace + 1;
            lastSpace = std::string_view::npos;
        }
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += advance;
    }
    // The last line has no break after it. Text ending in a newline gets an empty line here, which
    // counts towards the height.
    lines.push_back({lineStart, utf8.size(), width});

    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 top, 1 middle, 2 bottom
    const float lineHeight = impl->lineHeight * scale;
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    // Text taller than a box it is centred in gets a negative top, so it overflows equally above
    // and below.
    float top = row == 0 ? 0 : row == 1 ? (box.y - textHeight) / 2 : box.y - textHeight;
    for (const Line& line : lines) {
        float pen = column == 0 ? 0 : column == 1 ? (box.x - line.width) / 2 : box.x - line.width;
        const float baseline = top + impl->ascent * scale;
        for (size_t i = line.begin; i < line.end;) {
            const Glyph& g = GlyphOf(NextCodepoint(utf8, i));
            if (g.size.x > 0) {
                const Vec2 origin(pen + g.offset.x * scale, baseline + g.offset.y * scale);
                out.push_back({origin, origin + g.size * scale, g.uv0, g.uv1});
            }
            pen += g.advance * scale;
        }
        top += lineHeight;
    }
}

}  // namespace hg
