/*
 * Turns a content path into RGBA pixels through a chain of checks that stops at the first failure:
 * the read, the file extension, the PNG checksums, then the decoder.
 */
#include "platform/render/gl/PictureFile.h"

#include <stb/stb_image.h>

#include <string>

#include "platform/assets/Content.h"
#include "platform/assets/FileIntegrity.h"

namespace hg::gl {

Result<Picture> ReadPicture(std::string_view contentPath) {
    auto bytes = Content::ReadBytes(contentPath);
    if (!bytes) return bytes.GetError();
    const std::string unreadable = Content::Label(contentPath) + ": not a readable picture (";
    if (!std::string_view(contentPath).ends_with(".png")) {
        return Error{unreadable + "pictures are PNG files, whose checksums catch damage)"};
    }
    if (auto intact = FileIntegrity::CheckPng(bytes.Value()); !intact) {
        return Error{unreadable + intact.ErrorMessage() + ")"};
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds, so the copy below
    // counts 4 bytes a pixel; `channels` only receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes->data(), static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!pixels) return Error{unreadable + stbi_failure_reason() + ")"};
    Picture picture{w, h, std::vector<uint8_t>(pixels, pixels + size_t(w) * size_t(h) * 4)};
    stbi_image_free(pixels);
    return picture;
}

}  // namespace hg::gl
