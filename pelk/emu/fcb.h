// Function 29h of the DOS layer: a file name parsed into a file control
// block, as DOS parses the command tail into the two default blocks of a
// new program's PSP.
#pragma once

#include <cstdint>

#include "pelk/emu/memory.h"

namespace pelk {

// Bits of the parse control byte.
constexpr uint8_t PARSE_SKIP_SEPARATORS = 1; // skip leading blanks and one separator
constexpr uint8_t PARSE_KEEP_DRIVE = 2;      // leave the drive unless one is given
constexpr uint8_t PARSE_KEEP_NAME = 4;       // leave the name unless one is given
constexpr uint8_t PARSE_KEEP_EXTENSION = 8;  // leave the extension unless one is given

struct ParseResult {
    uint8_t al = 0;  // 0 no wildcard, 1 wildcards, FFh a drive that does not exist
    uint16_t si = 0; // the offset of the first character not parsed
};

// Parses the name at ds:si into the drive, name and extension (bytes 0 to
// 11) of the control block at es:di. The text is read as DOS reads it, the
// offset wrapping within its segment; a block that does not lie inside the
// 1 MiB is not written and gives FFh.
ParseResult parse_fcb_name(Memory& m, uint16_t ds, uint16_t si, uint16_t es, uint16_t di, uint8_t control);

} // namespace pelk
