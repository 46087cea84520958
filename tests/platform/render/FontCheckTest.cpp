// A damaged font file is refused, naming the file, before the font library reads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/ContentChecks.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/FontCheck.h"

namespace hg {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// The file is read on the first call and kept for the whole run. Callers get a const reference, so
// a test that wants to damage the font has to copy it first.
const Bytes& GoodFont() {
    static const Bytes font = [] {
        std::ifstream in(std::string(HG_CONTENT_DIR) + "/" + std::string(kDefaultFontPath), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return font;
}

// TrueType stores its numbers high byte first, so the bytes 00 01 00 00 read as 65536. The caller
// must keep at + 3 inside the font, since nothing here checks it.
uint32_t U32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
// Overwrites two bytes in place, high byte first, so the file keeps its length and every other
// offset stays true.
void Put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, static_cast<uint16_t>(v >> 16));
    Put16(b, at + 2, static_cast<uint16_t>(v));
}

// Where the directory record of table `tag` lies.
size_t RecordOf(const Bytes& font, const char* tag) {
    const size_t count = size_t{font[4]} << 8 | font[5];
    // Records of 16 bytes follow the 12-byte header: the tag, a checksum, then the table's offset
    // at +8 and its length at +12. The damages below write to those last two fields.
    for (size_t i = 0; i < count; ++i) {
        if (std::memcmp(&font[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    }
    ADD_FAILURE() << "the test font has no " << tag << " table";
    // ADD_FAILURE marks the test failed but lets it run on, so the caller still needs an offset
    // that lies in the font; 12 is the first record.
    return 12;
}
size_t TableOf(const Bytes& font, const char* tag) { return U32(font, RecordOf(font, tag) + 8); }

// The first character map of format 4.
size_t Format4Map(const Bytes& font) {
    const size_t cmap = TableOf(font, "cmap");
    const size_t count = size_t{font[cmap + 2]} << 8 | font[cmap + 3];
    for (size_t i = 0; i < count; ++i) {
        // Each 8-byte record ends with the map's offset, counted from the start of the cmap table
        // and not from the start of the file.
        const size_t map = cmap + U32(font, cmap + 4 + 8 * i + 4);
        if (font[map] == 0 && font[map + 1] == 4) return map;
    }
    ADD_FAILURE() << "the test font has no format 4 map";
    return cmap;
}

// The first glyph with an outline, as an offset into the file.
size_t FirstOutline(const Bytes& font) {
    const size_t loca = TableOf(font, "loca"), glyf = TableOf(font, "glyf");
    // The head table keeps the glyph index format in bytes 50 and 51. A 1 means four-byte offsets
    // in loca, a 0 two-byte ones.
    const bool longOffsets = font[TableOf(font, "head") + 51] == 1;
    for (size_t g = 0;; ++g) {
        const auto at = [&](size_t i) {
            // The short form stores half the offset, so a stored 100 stands for byte 200 of glyf.
            return longOffsets ? U32(font, loca + 4 * i) : 2u * (uint32_t{font[loca + 2 * i]} << 8 | font[loca + 2 * i + 1]);
        };
        // A glyph's data ends where the next one's starts, so equal offsets mean a glyph without
        // an outline, such as a space. The loop has no other end and relies on the font having at
        // least one outline.
        if (at(g + 1) > at(g)) return glyf + at(g);
    }
}

struct Damage {
    const char* what;
    std::function<void(Bytes&)> inflict;
    const char* reason;
};
// Each entry spoils one thing in an otherwise good copy, so the reason in the message can be tied
// to that damage. For example, 40 bytes hold the header and one whole record (12 + 16 = 28), but
// the second record would end at 44.
const Damage kDamage[] = {
    {"empty", [](Bytes& f) { f.clear(); }, "shorter than a font's header"},
    {"cut after its header", [](Bytes& f) { f.resize(40); }, "table directory runs past the end"},
    {"cut in half", [](Bytes& f) { f.resize(f.size() / 2); }, "runs past the end of the file"},
    {"a table placed past the end", [](Bytes& f) { Put32(f, RecordOf(f, "glyf") + 8, 0xfffffff0u); },
     "the table \"glyf\" runs past the end"},
    {"no glyph table", [](Bytes& f) { std::memcpy(&f[RecordOf(f, "glyf")], "gone", 4); },
     "the table \"glyf\" is missing"},
    {"a glyph offset past the glyph table", [](Bytes& f) { Put32(f, RecordOf(f, "glyf") + 12, 16); },
     "starts past the glyf table"},
    {"an unknown glyph index format", [](Bytes& f) { Put16(f, TableOf(f, "head") + 50, 7); },
     "unknown glyph index format"},
    {"no glyph metrics", [](Bytes& f) { Put16(f, TableOf(f, "hhea") + 34, 0); }, "gives no glyph metrics"},
    {"a search range beyond the map", [](Bytes& f) { Put16(f, Format4Map(f) + 8, 0xfff0); },
     "search values that do not match"},
    {"a range offset beyond the map", [](Bytes& f) {
         const size_t map = Format4Map(f);
         // Bytes 6 and 7 of the map hold twice the number of segments.
         const size_t segments = (size_t{f[map + 6]} << 8 | f[map + 7]) / 2;
         // The range offsets come after a 14-byte head, three arrays of two bytes per segment and
         // two bytes of padding. With 10 segments the first one is at map + 76.
         Put16(f, map + 16 + 6 * segments, 0xfff0);
     },
     "points outside itself"},
    {"an outline with more points than bytes", [](Bytes& f) {
         const size_t glyph = FirstOutline(f);
         const size_t contours = size_t{f[glyph]} << 8 | f[glyph + 1];
         // The last entry of the contour list is the index of the final point, so 0xfffe claims
         // 65535 points. This needs a simple glyph, whose contour count is above zero.
         Put16(f, glyph + 10 + 2 * (contours - 1), 0xfffe);
     },
     "run past the glyph"},
    {"a composite glyph made of itself", [](Bytes& f) {
         const size_t glyph = FirstOutline(f);
         Put16(f, glyph, 0xffff);     // composite
         Put16(f, glyph + 10, 0x0002);  // one part placed by offsets, no more parts
         const size_t loca = TableOf(f, "loca"), glyf = TableOf(f, "glyf");
         const bool longOffsets = f[TableOf(f, "head") + 51] == 1;
         uint16_t index = 0;
         // A part names its glyph by index, so the offset found above is turned back into an index
         // by walking loca.
         while ((longOffsets ? U32(f, loca + 4 * index) : 2u * (uint32_t{f[loca + 2 * index]} << 8 | f[loca + 2 * index + 1])) !=
                glyph - glyf)
             ++index;
         Put16(f, glyph + 12, index);
     },
     "contains itself"},
};

TEST(FontCheck, ADamagedFontIsRefusedWithTheFileAndTheReason) {
    // Stops here if the font could not be read, before any damage indexes into an empty vector.
    ASSERT_GT(GoodFont().size(), 100000u);
    EXPECT_TRUE(CheckFontFile(GoodFont()).Ok()) << CheckFontFile(GoodFont()).ErrorMessage();
    for (const Damage& d : kDamage) {
        Bytes font = GoodFont();
        d.inflict(font);
        TempContent content;
        content.Write("fonts/Broken.ttf", std::string(font.begin(), font.end()));
        SceneTestContext s(content.Options());
        // Loading through the atlas, not the check alone, shows that the message carries the
        // file's name as well as the reason.
        auto loaded = FontAtlas::Load("fonts/Broken.ttf");
        ASSERT_FALSE(loaded.Ok()) << d.what;
        EXPECT_THAT(loaded.ErrorMessage(), HasSubstr("fonts/Broken.ttf: not a usable TrueType font")) << d.what;
        EXPECT_THAT(loaded.ErrorMessage(), HasSubstr(d.reason)) << d.what;
    }
}

TEST(FontCheck, RandomlyDamagedFontsLoadWholeOrAreRefusedAndNeverReadOutsideTheFile) {
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failing run number can be tried again.
    std::mt19937 random(20261225);
    for (int run = 0; run < 60; ++run) {
        Bytes font = GoodFont();
        std::uniform_int_distribution<size_t> place(0, font.size() - 1);
        // Damage where the font library looks first: the header, the directory and the small tables.
        std::uniform_int_distribution<size_t> early(0, 4096);
        // Odd runs hit the whole file, even runs its first 4097 bytes. The value XORed in is 1 to
        // 255, never 0, so each flip changes its byte.
        for (int flip = 0; flip < 8; ++flip) font[run % 2 ? place(random) : early(random)] ^= static_cast<uint8_t>(1 + random() % 255);
        TempContent content;
        content.Write("fonts/Flipped.ttf", std::string(font.begin(), font.end()));
        SceneTestContext s(content.Options());
        auto loaded = FontAtlas::Load("fonts/Flipped.ttf");
        if (!loaded) {
            EXPECT_THAT(loaded.ErrorMessage(), HasSubstr("fonts/Flipped.ttf")) << run;
            continue;
        }
        std::vector<GlyphQuad> quads;
        // A font that was accepted must also survive use. The quads are not compared with
        // anything, because flipped bytes may change the metrics of a font that still loads.
        loaded.Value()->Layout("Hearthguard 0123 ?!", 24, Vec2(400, 40), TextAlignment::TopLeft, false, quads);
    }
}

TEST(FontCheck, TheValidatorNamesADamagedFontFile) {
    TempContent content;
    content.Write("build.json", R"({ "scenes": ["scenes/one.json"] })");
    content.Write("scenes/one.json", R"({ "name": "One", "objects": [ { "name": "Root" } ] })");
    // The first 5000 bytes keep the header but lose most of the file, so tables run past the end.
    content.Write("fonts/DejaVuSans.ttf", std::string(GoodFont().begin(), GoodFont().begin() + 5000));
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    EXPECT_FALSE(ValidateContent(problems).Ok());
    EXPECT_THAT(problems, ::testing::Contains(HasSubstr("fonts/DejaVuSans.ttf: not a usable TrueType font")));
}

}  // namespace
}  // namespace hg
