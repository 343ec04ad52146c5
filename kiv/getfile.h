// The counted copy between two streams, with the CRC on request.
#pragma once

#include <cstdint>

#include "kiv/portable.h"

constexpr int32_t GETFILE_TO_END = -1;
constexpr uint32_t GETFILE_BLOCK = 16384;

// Copies `count` bytes (or, with GETFILE_TO_END, everything to the end of the
// input) from `in` to `out` in blocks of 16,384 bytes, folding each block
// into `running_crc` when `use_crc` is set. Copies of more than 512 bytes to
// a real stream go straight between the descriptors. Result: 0 all copied,
// 2 a write failed (or a read, when copying to the end), 3 the input ended
// early in a counted copy. On success both streams stand after the bytes.
[[nodiscard]] int getfile(Stream* in, Stream* out, int32_t count, bool use_crc);

// The same for a count read from an archive, unsigned 32-bit: counts the
// signed count cannot hold go in pieces, so that a member above 2 GiB is
// never taken for "nothing to copy" or "copy to the end".
[[nodiscard]] int getfile_counted(Stream* in, Stream* out, uint32_t count, bool use_crc);
