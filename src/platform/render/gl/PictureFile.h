#pragma once
// Content pictures: PNG files, decoded to RGBA after their checksums hold, so a damaged
// file is refused with its reason and never reaches the decoder.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace hg::gl {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// The error names the file ("<content>/textures/a.png: not a readable picture (...)").
Result<Picture> ReadPicture(std::string_view contentPath);

}  // namespace hg::gl
