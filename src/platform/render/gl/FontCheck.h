#pragma once
// The structure of a TrueType font file, checked before the font library reads it: the
// library trusts every offset and count it finds, so a damaged file would make it read
// outside the file.
#include <cstdint>
#include <span>

#include "platform/core/Result.h"

namespace hg {

// Succeeds when every table the font is drawn from lies within the file and every offset,
// count and outline in them stays inside its table: the table directory; the cmap, head,
// hhea, hmtx, maxp, loca and glyf tables; each character map the library may use; each
// glyph's outline, and composite glyphs nested at most a few deep without a cycle. The
// error says what is wrong where, without the file's name.
Result<void> CheckFontFile(std::span<const uint8_t> file);

}  // namespace hg
