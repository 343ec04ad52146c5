// The LZW encoder: compresses a file into the code stream that the decoder
// in common/lzw.h reads, feeding `running_crc` with the input, and gives up
// as soon as the archive would grow beyond `archive_size_limit`.
//
// The stream is fully determined by the input. The encoder grows a
// dictionary of strings, one new entry per code it emits, widens its codes
// as the entries pass each power of two, starts afresh (a clear code) when
// the dictionary is full, and watches its compression ratio every 4,000 code
// bits: when the ratio falls below its running average, it also clears.
// A string's child for a byte is looked up by the pair (prefix code, byte):
// in a table indexed by the pair when the prefix is a single byte, else
// first in what the prefix remembers of the child it last led to, then in a
// hash. Each finds exactly the entry a walk of the dictionary's child lists
// would find, since an entry is only ever created for a pair that is not
// there yet.
//
// Like the decoder, the core is bound through a small record of callbacks
// (`LzwEncodeIo`), so that tests and benchmarks run it in memory; the
// archiver's binding on file handles is `lzw_encode(in_handle, out_handle)`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/lzw.h"

// The archive's length once the pending data is written, and the largest
// length allowed: the caller sets both before the call, and the encoder adds
// the length of every output block before it writes it.
inline int32_t archive_size = 0;
inline int32_t archive_size_limit = 1073741824;

constexpr size_t LZW_INPUT_BLOCK = 8192;  // the encoder's reads
constexpr size_t LZW_FLUSH_AT = 8188;     // complete output bytes that make a block
constexpr size_t LZW_OUTPUT_BLOCK = 8192; // room the encoder's output block needs

// Slots of the dictionary's hash: a power of two, twice the entries or more.
constexpr size_t LZW_HASH_SLOTS = 32768;

// The encoder's dictionary, 360,456 bytes. A binding obtains the record once
// and hands the same one to every call; it must start zeroed.
//
// - The children of single bytes: `root_children` indexed by the two bytes,
//   each a generation (1 to 7) above the child's code.
// - The children of longer strings: a hash whose slots hold a generation
//   (1 to 2,047) and the pair in `keys`, and the child's code in `codes`.
// - Per entry, the child it last led to (its byte above its code), which
//   answers most lookups along a string before the hash is asked. An entry
//   forgets it whenever the entry itself is made anew, so whatever it
//   remembers is a child in the current dictionary.
//
// A slot of an older generation is empty, so that starting afresh costs no
// clearing; only when a generation count runs out are the slots cleared.
struct LzwEncodeTable {
    std::array<uint16_t, 65536> root_children;
    std::array<uint32_t, LZW_HASH_SLOTS> keys;
    std::array<uint16_t, LZW_HASH_SLOTS> codes;
    std::array<uint64_t, 65536 / 64> root_used;
    std::array<uint64_t, LZW_HASH_SLOTS / 64> slot_used;
};

struct LzwEncodeIo {
    void* context = nullptr;
    // Reads up to `count` bytes: the number read (0 at the end of the
    // input), or -1 when the read failed.
    long (*read)(void* context, uint8_t* buffer, size_t count) = nullptr;
    // Writes `count` bytes: the number taken; fewer is a failure.
    long (*write)(void* context, const uint8_t* buffer, size_t count) = nullptr;
    // The table, called once at the start of every call; null when it
    // cannot be had.
    LzwEncodeTable* (*table)(void* context) = nullptr;
    uint8_t* input = nullptr;  // LZW_INPUT_BLOCK bytes
    uint8_t* output = nullptr; // LZW_OUTPUT_BLOCK bytes
};

// Encodes everything the reader delivers, ending with END_CODE. Result:
// LZW_OK, LZW_NO_MEMORY (no table), LZW_IO_ERROR (a read or a write failed),
// or LZW_SIZE_LIMIT when writing the next block would take `archive_size`
// beyond `archive_size_limit` (that block is not written; the stream written
// so far is incomplete).
[[nodiscard]] int lzw_encode(const LzwEncodeIo& io);

// The archiver's binding: from the input handle's position to its end, into
// the output handle (or DISCARD_HANDLE), through `block_in` and `block_out`.
// The table is allocated on the first call and kept.
[[nodiscard]] int lzw_encode(int in_handle, int out_handle);
