/*
 * Walks a PNG or Ogg file held in memory piece by piece and recomputes the checksums, without
 * decoding picture or sound. Both walks keep in `at` the start of the current chunk or page,
 * establish that it lies wholly inside the buffer before reading its contents, and then step to
 * the next. The first fault ends the walk with an error. A walk succeeds only if the closing piece
 * ends exactly at the last byte.
 */
#include "platform/assets/FileIntegrity.h"

#include <array>
#include <cstring>
#include <string>

namespace hg::FileIntegrity {
namespace {

constexpr uint32_t kMaxPictureSide = 16384;

// PNG's CRC-32: reflected polynomial 0xEDB88320, all ones in and out.
uint32_t PngCrc(std::span<const uint8_t> bytes) {
    // Built once, on the first call. An entry holds the result of eight shifts, so the loop below
    // needs one lookup per byte.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Ogg's CRC-32: polynomial 0x04C11DB7 unreflected, zero in and out; `crc` carries on
// from an earlier part of the same page.
uint32_t OggCrc(std::span<const uint8_t> bytes, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            // The byte starts in the top bits because this CRC shifts left: for n = 1, seven plain
            // shifts give 0x80000000 and the eighth gives 0x04C11DB7.
            uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[n] = c;
        }
        return t;
    }();
    for (uint8_t b : bytes) crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xFF];
    return crc;
}

// PNG stores its integers high byte first. The caller must make sure that four bytes can be read.
uint32_t ReadBE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string At(size_t offset) { return " at byte " + std::to_string(offset); }

}  // namespace

Result<void> CheckPng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        return Error{"not a PNG file (its signature is missing)"};
    }
    size_t at = sizeof kSignature;
    bool first = true;
    while (at < bytes.size()) {
        // The smallest chunk is 12 bytes: length, type and checksum of 4 bytes each, and no data.
        if (bytes.size() - at < 12) return Error{"a PNG chunk cut off" + At(at)};
        const uint32_t length = ReadBE32(bytes.data() + at);
        // Compared with what is left instead of added to `at`, so a huge length cannot overflow;
        // the check above keeps the subtraction from going below zero.
        if (length > bytes.size() - at - 12) return Error{"a PNG chunk longer than the file" + At(at)};
        const std::span<const uint8_t> typeAndData = bytes.subspan(at + 4, 4 + length);
        // The checksum covers type and data but not the length. For the header chunk at byte 8
        // with length 13 it covers bytes 12 to 28, is stored at 29, and the next chunk starts at
        // 33.
        if (PngCrc(typeAndData) != ReadBE32(bytes.data() + at + 8 + length)) {
            return Error{"a damaged PNG chunk (its checksum does not match)" + At(at)};
        }
        const std::string type(reinterpret_cast<const char*>(typeAndData.data()), 4);
        if (first) {
            if (type != "IHDR" || length != 13) return Error{"a PNG file that does not start with its header"};
            // The offsets 4 and 8 skip the chunk type; the length of 13 tested above guarantees
            // that both sides are present.
            const uint32_t width = ReadBE32(typeAndData.data() + 4);
            const uint32_t height = ReadBE32(typeAndData.data() + 8);
            if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
                return Error{"a PNG picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " (each side must be 1 to " + std::to_string(kMaxPictureSide) + ")"};
            }
            first = false;
        }
        at += 12 + size_t(length);
        if (type == "IEND") {
            if (at != bytes.size()) return Error{"bytes after the end of the PNG picture" + At(at)};
            return Success();
        }
    }
    return Error{"a PNG file without its end chunk (a cut-off file)"};
}

Result<void> CheckOgg(std::span<const uint8_t> bytes) {
    constexpr size_t kPageHeader = 27;
    constexpr uint8_t kEndOfStream = 4;
    size_t at = 0;
    bool ended = false;
    while (at < bytes.size()) {
        // Any page after one flagged as last is refused, so a file of several streams chained
        // together fails.
        if (ended) return Error{"an Ogg page after the end of the stream" + At(at)};
        const size_t left = bytes.size() - at;
        // The size test comes first: it keeps the reads of the marker, the version and the segment
        // count at byte 26 inside the buffer.
        if (left < kPageHeader || std::memcmp(bytes.data() + at, "OggS", 4) != 0 || bytes[at + 4] != 0) {
            return Error{"not an Ogg page" + At(at)};
        }
        const size_t segments = bytes[at + 26];
        if (left < kPageHeader + segments) return Error{"an Ogg page cut off" + At(at)};
        size_t length = kPageHeader + segments;
        // Each table byte is one segment's size: two segments of 255 and 10 bytes make a page of
        // 27 + 2 + 265 = 294 bytes.
        for (size_t i = 0; i < segments; ++i) length += bytes[at + kPageHeader + i];
        if (left < length) return Error{"an Ogg page cut off (a cut-off file)" + At(at)};
        std::array<uint8_t, kPageHeader> header;
        std::memcpy(header.data(), bytes.data() + at, kPageHeader);
        std::memset(header.data() + 22, 0, 4);  // the CRC is computed with its own field zeroed
        // The header copy goes first and its result seeds the CRC of the segment table and data,
        // as if the page were read in one run.
        const uint32_t crc = OggCrc(bytes.subspan(at + kPageHeader, length - kPageHeader), OggCrc(header));
        if (crc != ReadLE32(bytes.data() + at + 22)) {
            return Error{"a damaged Ogg page (its checksum does not match)" + At(at)};
        }
        ended = (bytes[at + 5] & kEndOfStream) != 0;
        at += length;
    }
    // Empty input ends here too, as no page was seen.
    if (!ended) return Error{"the Ogg stream stops before its last page (a cut-off file)"};
    return Success();
}

}  // namespace hg::FileIntegrity
