// The screen layer's geometry: text laid out in its box, and images with their fills.
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/UiGeometry.h"

namespace hg {
namespace {

// The atlas is loaded once and shared by the whole suite, so glyphs drawn into it by one test are
// still there for the next.
class Font : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // This context ends with the function: the font is loaded while it exists, and the tests
        // use the atlas after it is gone. A failed load returns from here and leaves the pointer
        // null.
        SceneTestContext shippedFont(ShippedContentOptions());
        auto loaded = FontAtlas::Load(kDefaultFontPath);
        ASSERT_TRUE(loaded) << loaded.ErrorMessage();
        font = std::move(loaded.Value());
    }
    static void TearDownTestSuite() { font.reset(); }

    // The glyphs' rows: the distinct tops, rounded to a pixel.
    static std::vector<GlyphQuad> Lay(std::string_view text, Vec2 box, TextAlignment alignment, bool wrap) {
        std::vector<GlyphQuad> out;
        // The size is fixed at 20, so expectations must ask LineHeight and LineWidth for 20 as
        // well.
        font->Layout(text, 20, box, alignment, wrap, out);
        return out;
    }
    static inline std::unique_ptr<FontAtlas> font;
};

// Glyph quads reach past the outlines by the distance field's margin.
constexpr float kMargin = 4;

// Y grows downward, so the lowest edge is the greatest bottom value. An empty list gives -1e9.
float Lowest(const std::vector<GlyphQuad>& g) {
    float y = -1e9f;
    for (const GlyphQuad& q : g) y = std::max(y, q.bottomRight.y);
    return y;
}
float Left(const std::vector<GlyphQuad>& g) {
    float x = 1e9f;
    for (const GlyphQuad& q : g) x = std::min(x, q.topLeft.x);
    return x;
}
float Right(const std::vector<GlyphQuad>& g) {
    float x = -1e9f;
    for (const GlyphQuad& q : g) x = std::max(x, q.bottomRight.x);
    return x;
}

TEST_F(Font, WrappingBreaksAtSpacesInsideTheBoxAndNewlinesAlwaysBreak) {
    const float line = font->LineHeight(20);
    // The narrow box holds "Knock him" with one pixel to spare, so "out" has to move to a second
    // row.
    const Vec2 wide(1000, 200), narrow(font->LineWidth("Knock him", 20) + 1, 200);
    const auto one = Lay("Knock him out", wide, TextAlignment::TopLeft, true);
    const auto wrapped = Lay("Knock him out", narrow, TextAlignment::TopLeft, true);
    const auto unwrapped = Lay("Knock him out", narrow, TextAlignment::TopLeft, false);
    // The letters alone make 5 + 3 + 3 quads.
    EXPECT_EQ(one.size(), 11u);  // spaces draw nothing
    EXPECT_EQ(wrapped.size(), one.size());
    EXPECT_LT(Lowest(one), line);
    // Rows are told apart by the lowest edge: above one line height means a single row, between
    // one and two means exactly two.
    EXPECT_GT(Lowest(wrapped), line);
    EXPECT_LT(Lowest(wrapped), 2 * line);
    EXPECT_LE(Right(wrapped), narrow.x + kMargin);
    // Without wrapping the row runs on past the box; it is neither cut nor broken.
    EXPECT_GT(Right(unwrapped), narrow.x + kMargin);
    EXPECT_LT(Lowest(unwrapped), line);
    // Wrapping is off and the box is wide, so only the newline can cause this second row.
    EXPECT_GT(Lowest(Lay("Knock\nhim", wide, TextAlignment::TopLeft, false)), line);
}

TEST_F(Font, AlignmentPlacesTheTextInItsBox) {
    const Vec2 box(400, 100);
    const auto left = Lay("500$", box, TextAlignment::TopLeft, false);
    const auto center = Lay("500$", box, TextAlignment::Center, false);
    const auto right = Lay("500$", box, TextAlignment::BottomRight, false);
    EXPECT_LT(Left(left), kMargin);
    // The middle of the text must lie within 3 pixels of x = 200, half of the 400 pixel box.
    EXPECT_NEAR((Left(center) + Right(center)) / 2, box.x / 2, 3);
    EXPECT_NEAR(Right(right), box.x, kMargin + 1);
    // The last row's quads need not end exactly on the box's bottom edge, so 0.4 of a line height
    // is allowed either way.
    EXPECT_NEAR(Lowest(right), box.y, font->LineHeight(20) * 0.4f);
    EXPECT_LT(Lowest(left), font->LineHeight(20) + kMargin);
}

TEST_F(Font, CharactersTheFontLacksShowAsAQuestionMarkAndBrokenBytesDoNotStopTheLine) {
    const auto known = Lay("a?b", Vec2(400, 50), TextAlignment::TopLeft, false);
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one: joined, it would become part of the escape.
    const auto unknown = Lay("a\xE4\xB8\xAD" "b", Vec2(400, 50), TextAlignment::TopLeft, false);  // a CJK character
    // 0xC3 opens a two-byte UTF-8 sequence, but "b" cannot continue it. The line must still give
    // three quads, as "a?b" does.
    const auto broken = Lay("a\xC3" "b", Vec2(400, 50), TextAlignment::TopLeft, false);
    ASSERT_EQ(unknown.size(), known.size());
    // Equal atlas coordinates show that the middle quad uses the same picture as the question
    // mark.
    EXPECT_FLOAT_EQ(unknown[1].uvTopLeft.x, known[1].uvTopLeft.x);
    EXPECT_EQ(broken.size(), known.size());
    EXPECT_TRUE(Lay("", Vec2(100, 50), TextAlignment::Center, true).empty());
}

TEST_F(Font, AGlyphIsDrawnIntoTheAtlasTheFirstTimeTextUsesItAndOnlyThen) {
    // The version must be read before the first layout. The check also relies on no earlier test
    // of this fixture using "é", because the atlas is shared and a glyph already drawn would not
    // raise the version.
    const uint32_t before = font->Version();
    const auto first = Lay("\xC3\xA9t\xC3\xA9", Vec2(400, 50), TextAlignment::TopLeft, false);  // "été"
    const uint32_t after = font->Version();
    EXPECT_GT(after, before);
    EXPECT_EQ(Lay("\xC3\xA9t\xC3\xA9", Vec2(400, 50), TextAlignment::TopLeft, false).size(), first.size());
    EXPECT_EQ(font->Version(), after);
    ASSERT_EQ(first.size(), 3u);
    // Both "é" quads point at one place in the atlas: a repeated character is not drawn twice.
    EXPECT_EQ(first[0].uvTopLeft, first[2].uvTopLeft);
}

// Reads the vertices as a plain triangle list and adds up half of each cross product. The absolute
// value makes winding irrelevant, and overlapping triangles count twice, so a fill that covers
// itself shows up as too much area.
float Area(const gl::UiGeometry& g) {
    float area = 0;
    const auto& v = g.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const Vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
        area += std::abs(a.x * b.y - a.y * b.x) / 2;
    }
    return area;
}

TEST(ScreenLayer, FilledImagesCoverTheirAmountFromTheirOrigin) {
    const gl::Corners box{Vec2(0, 0), Vec2(100, 0), Vec2(100, 50), Vec2(0, 50)};
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vec2 covered, uncovered;  // a point inside the shown part, one outside it
    };
    // The box is 100 by 50 with y growing downward. Vertical from origin 0 fills from the bottom:
    // 0.4 of 50 is 20, so y 30 to 50 is shown, with (50, 45) inside and (50, 10) outside.
    // Horizontal from origin 1 fills from the right: 0.3 of 100 leaves x 70 to 100.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.3f, {10, 25}, {50, 25}},
        {FillMethod::Horizontal, 1, 0.3f, {90, 25}, {50, 25}},
        {FillMethod::Vertical, 0, 0.4f, {50, 45}, {50, 10}},
        {FillMethod::Vertical, 1, 0.4f, {50, 5}, {50, 40}},
        {FillMethod::Radial360, 0, 0.25f, {75, 10}, {25, 10}},   // top, clockwise: the top-right quarter
        {FillMethod::Radial360, 1, 0.5f, {60, 45}, {40, 5}},     // right, clockwise: the bottom half
        {FillMethod::Radial360, 0, 1, {2, 2}, {200, 200}},
    };
    for (const Case& c : cases) {
        UIImage image;
        image.type = ImageType::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.SetFillAmount(c.amount);
        gl::UiGeometry g;
        g.AddImage(box, Vec4(1), 7, image);
        // The area proves how much is shown, for example 1500 for an amount of 0.3, and the two
        // points below prove which side it is on.
        EXPECT_NEAR(Area(g), 100 * 50 * c.amount, 1) << static_cast<int>(c.method) << " from " << c.origin;
        const auto inside = [&](Vec2 p) {
            const auto& v = g.Vertices();
            for (size_t i = 0; i + 2 < v.size(); i += 3) {
                const auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
                const float d1 = side(v[i].position, v[i + 1].position, p), d2 = side(v[i + 1].position, v[i + 2].position, p);
                const float d3 = side(v[i + 2].position, v[i].position, p);
                // A point is inside a triangle when it lies on the same side of all three edges.
                // Either sign is accepted, so winding does not matter, and a point on an edge
                // counts as inside.
                if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
            }
            return false;
        };
        EXPECT_TRUE(inside(c.covered)) << static_cast<int>(c.method) << " from " << c.origin;
        EXPECT_FALSE(inside(c.uncovered)) << static_cast<int>(c.method) << " from " << c.origin;
    }
}

TEST(ScreenLayer, DrawsBatchByPictureAndClipInOrder) {
    const gl::Corners box{Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
    gl::UiGeometry g;
    g.AddQuad(box, Vec4(1), 1);
    g.AddQuad(box, Vec4(1), 1);
    g.SetClip({0, 0, 5, 5});
    g.AddQuad(box, Vec4(1), 1);
    g.ClearClip();
    g.AddQuad(box, Vec4(1), 2);
    g.AddQuad(box, Vec4(1), 1);
    // Each quad adds six vertices. The first two share a picture and clip, so they merge into 12;
    // the clipped quad, picture 2 and the return to picture 1 each start a batch. The last begins
    // at 12 + 6 + 6 = 24 and does not join the first, since that would draw it before picture 2.
    ASSERT_EQ(g.Batches().size(), 4u);
    EXPECT_EQ(g.Batches()[0].count, 12u);
    EXPECT_TRUE(g.Batches()[1].clipped);
    EXPECT_EQ(g.Batches()[2].texture, 2u);
    EXPECT_EQ(g.Batches()[3].first, 24u);
}

}  // namespace
}  // namespace hg
