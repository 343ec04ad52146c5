// The two routines behind `crc16_update`, exposed so that tests and the
// benchmark can run each one directly whatever this CPU would pick.
#pragma once

#include <cstddef>
#include <cstdint>

// Slicing-by-8 over a set of tables derived from CRC_TABLE; runs anywhere.
uint16_t crc16_table(uint16_t crc, const uint8_t* data, size_t length);

// True when this build has the carry-less-multiply routine and this CPU can
// run it (PCLMULQDQ and SSE4.1).
bool crc16_clmul_supported();

// Folds 64-byte stripes with carry-less multiplication; inputs shorter than
// 64 bytes go through `crc16_table`. Only call it when
// `crc16_clmul_supported()` is true: on other CPUs it faults, and on builds
// without it (not x86-64) it is `crc16_table` under another name.
uint16_t crc16_clmul(uint16_t crc, const uint8_t* data, size_t length);
