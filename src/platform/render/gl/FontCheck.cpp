/*
 * Proves, before the stb library sees a font, that the offsets and counts it follows stay inside
 * the file. CheckFontFile finds the tables, then checks the character maps, the metrics, the glyph
 * index and at last each glyph's outline, each step relying on the sizes settled before it.
 * Composite glyphs recurse through CheckGlyph, which shares its results through Outlines. The
 * first problem ends the check with an error. Content validation runs the same check over the font
 * folder and over fonts that labels name.
 */
#include "platform/render/gl/FontCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/ui/UILabel.h"

namespace hg {
namespace {

// Composite glyphs are drawn by recursion; real fonts nest them two or three deep.
constexpr int kDeepestComposite = 8;

// A range of the file with big-endian reads inside it.
struct Span {
    // The readers below do not check their range; a caller must have established it with Holds or
    // through a table's least length.
    std::span<const uint8_t> bytes;

    // Compares by subtraction because at + length could overflow. In 10 bytes, offset 8 holds a
    // length of 2 but not 3.
    bool Holds(uint64_t at, uint64_t length) const { return at <= bytes.size() && length <= bytes.size() - at; }
    uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]); }
    int16_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const { return static_cast<uint32_t>(U16(at)) << 16 | U16(at + 2); }
    Span Sub(uint64_t at, uint64_t length) const { return {bytes.subspan(at, length)}; }
};



std::string TagText(uint32_t tag) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xff);
    return text;
}

// The array of 5 counts the closing zero, so only names of exactly four characters compile.
constexpr uint32_t Tag(const char (&name)[5]) {
    return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
           static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}

// The tables the library reads, each within the file.
struct Tables {
    Span cmap, head, hhea, hmtx, maxp, loca, glyf;
};

// Reads the table directory: a 12-byte header, then 16 bytes per table with the tag at 0, the
// offset at 8 and the length at 12. Every listed table must lie within the file, even one that is
// not wanted here.
Result<Tables> FindTables(Span file) {
    if (!file.Holds(0, 12)) return Error{"the file is shorter than a font's header"};
    const uint32_t version = file.U32(0);
    if (version == Tag("ttcf")) return Error{"a font collection, not one font"};
    if (version != 0x00010000 && version != Tag("true")) return Error{"no TrueType outlines"};
    const uint16_t count = file.U16(4);
    if (!file.Holds(12, uint64_t{16} * count)) return Error{"the table directory runs past the end of the file"};
    Tables tables;
    struct Wanted {
        uint32_t tag;
        Span* table;
        // Covers the fixed fields read later without a Holds: the glyph count at 4 in maxp, the
        // metric count at 34 in hhea, the index format at 50 in head. A 0 marks tables whose
        // needed size depends on the font and is checked once that is known.
        uint32_t shortest;
    };
    const Wanted wanted[] = {
        {Tag("cmap"), &tables.cmap, 4}, {Tag("head"), &tables.head, 54}, {Tag("hhea"), &tables.hhea, 36},
        {Tag("hmtx"), &tables.hmtx, 0}, {Tag("maxp"), &tables.maxp, 6}, {Tag("loca"), &tables.loca, 0},
        {Tag("glyf"), &tables.glyf, 0},
    };
    std::vector<bool> found(std::size(wanted), false);
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t record = 12 + uint64_t{16} * i;
        const uint32_t tag = file.U32(record), offset = file.U32(record + 8), length = file.U32(record + 12);
        if (!file.Holds(offset, length))
            return Error{"the table \"" + TagText(tag) + "\" runs past the end of the file"};
        for (size_t w = 0; w < std::size(wanted); ++w) {
            // When a tag is listed twice, the first entry counts.
            if (wanted[w].tag != tag || found[w]) continue;
            if (length < wanted[w].shortest) return Error{"the table \"" + TagText(tag) + "\" is too short"};
            *wanted[w].table = file.Sub(offset, length);
            found[w] = true;
        }
    }
    for (size_t w = 0; w < std::size(wanted); ++w) {
        if (!found[w]) return Error{"the table \"" + TagText(wanted[w].tag) + "\" is missing"};
    }
    return tables;
}

// A character map of a format the library reads, with every lookup inside it.
Result<void> CheckCharacterMap(Span cmap, uint32_t at) {
    if (!cmap.Holds(at, 4)) return Error{"a character map lies outside the cmap table"};
    const uint16_t format = cmap.U16(at);
    const std::string where = "the character map of format " + std::to_string(format) + " ";
    switch (format) {
        case 0: {
            const uint16_t length = cmap.U16(at + 2);
            if (length < 6 || !cmap.Holds(at, length)) return Error{where + "runs past its table"};
            return Success();
        }
        case 4: {
            if (!cmap.Holds(at, 14)) return Error{where + "runs past its table"};
            const uint16_t length = cmap.U16(at + 2);
            if (!cmap.Holds(at, length)) return Error{where + "runs past its table"};
            Span map = cmap.Sub(at, length);
            // The field holds twice the segment count.
            const uint32_t segments = map.U16(6) / 2u;
            // Four arrays of 2 bytes per segment follow the 14-byte header, with 2 padding bytes
            // after the first, hence 16 + 8 * segments.
            if (segments == 0 || !map.Holds(16, uint64_t{8} * segments)) return Error{where + "has too few bytes for its segments"};
            // The library searches with the header's own search values; they must be the ones
            // that follow from the segment count.
            uint32_t power = 1, log = 0;
            while (power * 2 <= segments) power *= 2, ++log;
            // For 39 segments the largest power of two is 32, so the values must be 64, 5 and 78 -
            // 64 = 14.
            if (map.U16(8) != 2 * power || map.U16(10) != log || map.U16(12) != 2 * segments - 2 * power)
                return Error{where + "has search values that do not match its segments"};
            const uint64_t ends = 14, starts = 16 + 2 * uint64_t{segments}, rangeOffsets = 16 + 6 * uint64_t{segments};
            for (uint32_t s = 0; s < segments; ++s) {
                const uint16_t start = map.U16(starts + 2 * s), end = map.U16(ends + 2 * s);
                const uint16_t rangeOffset = map.U16(rangeOffsets + 2 * s);
                // With a zero range offset the glyph comes from the segment's delta alone and no
                // further array is read; a start above the end covers no character.
                if (rangeOffset == 0 || start > end) continue;
                // A range offset counts from its own position in the file. With 10 segments the
                // offsets begin at 76, so segment 3's is at 82; an offset of 20 and characters 65
                // to 90 put the last entry at 82 + 20 + 50 = 152. The segment's other entries lie
                // before it.
                const uint64_t last = rangeOffsets + 2 * s + rangeOffset + 2 * static_cast<uint64_t>(end - start);
                if (!map.Holds(last, 2)) return Error{where + "points outside itself for segment " + std::to_string(s)};
            }
            return Success();
        }
        case 6: {
            if (!cmap.Holds(at, 10)) return Error{where + "runs past its table"};
            if (!cmap.Holds(at + 10, uint64_t{2} * cmap.U16(at + 8))) return Error{where + "runs past its table"};
            return Success();
        }
        case 12:
        case 13: {
            if (!cmap.Holds(at, 16)) return Error{where + "runs past its table"};
            // The group count has 32 bits, so 12 bytes for each must be computed in 64: 400
            // million groups would already wrap in 32.
            if (!cmap.Holds(at + 16, uint64_t{12} * cmap.U32(at + 12))) return Error{where + "runs past its table"};
            return Success();
        }
        default: return Success();  // the library maps nothing through formats it does not read
    }
}

// Each 8-byte entry keeps its map's offset in its last 4 bytes. All maps are checked, whichever
// one the library goes on to choose.
Result<void> CheckCharacterMaps(Span cmap) {
    const uint16_t count = cmap.U16(2);
    if (!cmap.Holds(4, uint64_t{8} * count)) return Error{"the cmap table's list of maps runs past the table"};
    for (uint16_t i = 0; i < count; ++i) {
        if (auto ok = CheckCharacterMap(cmap, cmap.U32(4 + 8 * uint64_t{i} + 4)); !ok) return ok;
    }
    return Success();
}

// State shared by the glyph checks of one font. The heights serve both as a memory of finished
// glyphs and as the marks that reveal a cycle.
struct Outlines {
    Span glyf;
    std::vector<uint32_t> starts;  // numGlyphs + 1 offsets into glyf, non-decreasing
    // Per glyph: 0 unchecked, -1 being checked, else how deep its parts nest (1: no parts).
    std::vector<int> height;
};

// Walks the flags as a reader of the glyph would, adding up the coordinate bytes they call for,
// since the size of that data is stored nowhere.
Result<void> CheckSimpleGlyph(Span glyph, int contours) {
    const uint64_t endsAt = 10, instructionsAt = endsAt + 2 * uint64_t(contours);
    if (!glyph.Holds(instructionsAt, 2)) return Error{"its contour list runs past the glyph"};
    // Strictly rising ends make the last one the greatest, so the point count can be taken from
    // it.
    for (int c = 1; c < contours; ++c) {
        if (glyph.U16(endsAt + 2 * c) <= glyph.U16(endsAt + 2 * (c - 1))) return Error{"its contours overlap"};
    }
    const uint32_t points = 1u + glyph.U16(instructionsAt - 2);
    uint64_t at = instructionsAt + 2 + glyph.U16(instructionsAt);
    uint64_t coordinateBytes = 0;
    for (uint32_t point = 0; point < points;) {
        if (!glyph.Holds(at, 1)) return Error{"its points run past the glyph"};
        const uint8_t flags = glyph.bytes[at++];
        uint32_t repeat = 1;
        if (flags & 8) {
            if (!glyph.Holds(at, 1)) return Error{"its points run past the glyph"};
            repeat += glyph.bytes[at++];
        }
        // A repeat running past the last point is cut there, so that the coordinate sum covers
        // just the glyph's points.
        repeat = std::min(repeat, points - point);
        // A short coordinate takes 1 byte, one equal to the previous takes none, any other takes
        // 2. Flags 42 (2 + 8 + 32) with a repeat byte of 3 mean 4 points of 1 + 0 bytes, 4 in all.
        const uint64_t x = (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
        const uint64_t y = (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        coordinateBytes += (x + y) * repeat;
        point += repeat;
    }
    if (!glyph.Holds(at, coordinateBytes)) return Error{"its coordinates run past the glyph"};
    return Success();
}

// Declared ahead because composite glyphs and CheckGlyph call each other.
Result<int> CheckGlyph(Outlines& outlines, uint32_t index, int nesting);

// Gives how deep the parts nest.
Result<int> CheckCompositeGlyph(Outlines& outlines, Span glyph, int nesting) {
    int deepest = 0;
    uint64_t at = 10;
    for (bool more = true; more;) {
        if (!glyph.Holds(at, 4)) return Error{"its parts run past the glyph"};
        const uint16_t flags = glyph.U16(at), part = glyph.U16(at + 2);
        at += 4;
        // The library places parts by offsets only, not by matching points.
        if (!(flags & 2)) return Error{"it places a part by matching points"};
        // The two offsets are words or bytes, then come 0, 1, 2 or 4 scale values of 2 bytes.
        // Flags 0x23 at offset 10 take 4 + 4 bytes, so the next part starts at 18.
        at += (flags & 1) ? 4 : 2;
        at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (!glyph.Holds(0, at)) return Error{"its parts run past the glyph"};
        // The list of starts has one entry more than there are glyphs, so the last valid part is
        // its size minus 2.
        if (part + 1u >= outlines.starts.size()) return Error{"it names a glyph the font lacks"};
        auto height = CheckGlyph(outlines, part, nesting + 1);
        if (!height) return height.GetError();
        deepest = std::max(deepest, height.Value());
        more = flags & 0x20;
    }
    return deepest;
}

// Checks glyph `index`, reached through `nesting` composite glyphs; gives its height.
Result<int> CheckGlyph(Outlines& outlines, uint32_t index, int nesting) {
    const std::string name = "glyph " + std::to_string(index);
    const int known = outlines.height[index];
    // Still marked as being checked means that this glyph was reached through its own parts; going
    // on would never end.
    if (known == -1) return Error{name + " contains itself"};
    // Tested before the remembered height is returned, because a glyph fine by itself may sit too
    // deep here: height 3 under 6 composites makes 9, above the limit of 8.
    if (nesting + std::max(known, 1) > kDeepestComposite) return Error{name + ": composite glyphs nest too deep"};
    // Each outline is read once, however many composites share it; without this, nested sharing
    // could multiply the work at each level.
    if (known > 0) return known;
    const uint32_t begin = outlines.starts[index], end = outlines.starts[index + 1];
    int height = 1;
    // Equal offsets mean a glyph with no outline, such as a space; it counts as height 1.
    if (begin != end) {
        Span glyph = outlines.glyf.Sub(begin, end - begin);
        if (!glyph.Holds(0, 10)) return Error{name + " is shorter than its header"};
        // Set before descending into the parts. An error leaves the mark behind, which does no
        // harm as any error ends the whole check.
        outlines.height[index] = -1;
        const int contours = glyph.S16(0);
        if (contours > 0) {
            if (auto ok = CheckSimpleGlyph(glyph, contours); !ok) return Error{name + ": " + ok.ErrorMessage()};
        } else if (contours < 0) {
            auto below = CheckCompositeGlyph(outlines, glyph, nesting);
            if (!below) {
                const std::string& why = below.ErrorMessage();
                // A message that already names the inner glyph passes up unchanged, rather than
                // gaining a prefix at every level.
                return Error{why.starts_with("glyph ") ? why : name + ": " + why};
            }
            height = 1 + below.Value();
        }
    }
    outlines.height[index] = height;
    return height;
}

Result<void> CheckFontTables(std::span<const uint8_t> bytes) {
    auto found = FindTables(Span{bytes});
    if (!found) return found.GetError();
    const Tables& t = found.Value();
    if (auto maps = CheckCharacterMaps(t.cmap); !maps) return maps;

    const uint32_t glyphs = t.maxp.U16(4);
    const uint32_t longMetrics = t.hhea.U16(34);
    if (longMetrics == 0 && glyphs > 0) return Error{"the hhea table gives no glyph metrics"};
    // The first glyphs have 4 bytes each and the rest 2: 100 glyphs with 40 long metrics need 160
    // + 120 = 280 bytes.
    const uint64_t metricBytes = 4 * uint64_t{longMetrics} + (glyphs > longMetrics ? 2 * uint64_t{glyphs - longMetrics} : 0);
    if (!t.hmtx.Holds(0, metricBytes)) return Error{"the hmtx table is shorter than its glyphs' metrics"};

    const int16_t locaFormat = t.head.S16(50);
    if (locaFormat != 0 && locaFormat != 1) return Error{"the head table gives an unknown glyph index format"};
    const uint64_t entry = locaFormat == 0 ? 2 : 4;
    if (!t.loca.Holds(0, entry * (uint64_t{glyphs} + 1))) return Error{"the loca table is shorter than its glyphs"};
    Outlines outlines{t.glyf, {}, std::vector<int>(glyphs, 0)};
    outlines.starts.reserve(glyphs + 1);
    // Runs one past the last glyph, since that extra entry is where the last outline ends.
    for (uint32_t g = 0; g <= glyphs; ++g) {
        // The short format stores half the offset: 300 means byte 600.
        const uint64_t start = locaFormat == 0 ? 2 * uint64_t{t.loca.U16(2 * g)} : t.loca.U32(4 * g);
        if (start > t.glyf.bytes.size()) return Error{"glyph " + std::to_string(g) + " starts past the glyf table"};
        // Rising starts keep end - begin from wrapping below 0 in CheckGlyph; equal ones are
        // allowed.
        if (g > 0 && start < outlines.starts.back()) return Error{"glyph " + std::to_string(g) + " starts before the one before it"};
        outlines.starts.push_back(static_cast<uint32_t>(start));
    }
    for (uint32_t g = 0; g < glyphs; ++g) {
        if (auto ok = CheckGlyph(outlines, g, 0); !ok) return ok.GetError();
    }
    return Success();
}

// The validator's check of one font file: `path` as content names it.
void CheckFontAt(const std::string& path, std::vector<std::string>& problems) {
    auto bytes = Content::ReadBytes(path);
    if (!bytes) {
        problems.push_back(Content::Label(path) + ": " + bytes.ErrorMessage());
    } else if (auto checked = CheckFontFile(bytes.Value()); !checked) {
        problems.push_back(Content::Label(path) + ": " + checked.ErrorMessage());
    }
}

void CheckFontFiles(std::vector<std::string>& problems) {
    for (const std::string& path : Content::List("fonts", ".ttf")) CheckFontAt(path, problems);
}

void CheckLabelFont(const Component& component, std::vector<std::string>& problems) {
    // The cast holds because this check is registered for the type UILabel alone.
    const std::string& font = static_cast<const UILabel&>(component).font;
    if (font.empty()) return;  // the default font
    auto checked = Content::Check(font);
    if (!checked) {
        problems.push_back("font \"" + font + "\": " + checked.ErrorMessage());
        return;
    }
    if (!Content::Exists(checked.Value())) {
        problems.push_back("font \"" + font + "\" is not in the content folder");
        return;
    }
    if (checked.Value().starts_with("fonts/")) return;  // checked with the folder
    // Collected apart from the caller's list so that only these messages get the prefix.
    std::vector<std::string> found;
    CheckFontAt(checked.Value(), found);
    for (const std::string& problem : found) problems.push_back("font " + problem);
}

// These objects register the checks while they are being constructed, so nothing in this code
// calls the check functions by name.
const ContentCheckRegistrar fontFiles("fonts", CheckFontFiles);
const ContentReadByNameRegistrar defaultFont{std::string(kDefaultFontPath)};
const ContentTypeCheckRegistrar labelFonts("UILabel", CheckLabelFont);

}  // namespace

// The one entry for loading and validation alike, so a font that passes validation meets the same
// rules when FontAtlas loads it.
Result<void> CheckFontFile(std::span<const uint8_t> file) {
    auto checked = CheckFontTables(file);
    if (!checked) return Error{"not a usable TrueType font: " + checked.ErrorMessage()};
    return Success();
}

}  // namespace hg
