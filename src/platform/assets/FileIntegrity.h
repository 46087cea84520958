#pragma once
// A picture's or sound's own checksums, checked before a decoder sees the file. The
// decoders we use trust their input, so a damaged file could crash them; every chunk
// of a PNG and every page of an Ogg stream carries a CRC, and a file whose checksums
// all hold is the file that was written.
#include <cstdint>
#include <span>

#include "platform/core/Result.h"

namespace hg::FileIntegrity {

// The PNG signature, then chunks back to back to the end of the file, each whole with
// a matching CRC: IHDR first with a size of 1 to 16384 on each side, IEND last.
Result<void> CheckPng(std::span<const uint8_t> bytes);

// Ogg pages back to back from the first byte to the last, each of version 0, whole,
// with a matching CRC; the last page marks the end of the stream.
Result<void> CheckOgg(std::span<const uint8_t> bytes);

}  // namespace hg::FileIntegrity
