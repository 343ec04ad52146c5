// The LZW encoder: compresses a file into the code stream that the decoder
// in common/lzw.h reads, feeding `running_crc` with the input, and gives up
// as soon as the archive would grow beyond `archive_size_limit`.
//
// The stream is fully determined by the input. The encoder grows a
// dictionary of strings, one new entry per code it emits, widens its codes
// as the entries pass each power of two, starts afresh (a clear code) when
// the dictionary is full, and watches its compression ratio every 4,000 code
// bits: when the ratio falls below its running average, it also clears.
// A string's child for a byte is looked up in a table indexed by the two
// bytes when the string is a single byte, else in a hash. Either finds
// exactly the entry a walk of the dictionary's child lists would find,
// since an entry is only ever created for a pair that is not there yet.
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
// The input buffer's size: a block and two bytes behind it, which the
// encoder reads ahead (and never uses) when a block ends.
constexpr size_t LZW_INPUT_ROOM = LZW_INPUT_BLOCK + 2;
constexpr size_t LZW_FLUSH_AT = 8188;     // complete output bytes that make a block
constexpr size_t LZW_OUTPUT_BLOCK = 8192; // room the encoder's output block needs

// Slots of the dictionary's hash: a power of two, twice the entries or more.
constexpr size_t LZW_HASH_SLOTS = 32768;
constexpr size_t LZW_PAIRS = 65536; // strings of two bytes

// The encoder's dictionary, 339,968 bytes. A binding obtains the record once
// and hands the same one to every call.
//
// - The children of single bytes: `root_children` indexed by the two bytes,
//   the child's code.
// - The children of longer strings: a hash with linear probing, the pair
//   in `keys` and the child's code in `codes`. A string of three bytes or
//   more is known by the slot it lives in, its children by that slot and
//   their byte.
// - Which pairs and which slots are in use, in two bitmaps (12 KiB) that
//   stay in the first-level cache: a lookup finds out from them whether a
//   string ends, before its slot's key is loaded. Starting afresh clears
//   only them; the stale contents of the other arrays are never read.
struct LzwEncodeTable {
    std::array<uint16_t, LZW_PAIRS> root_children;
    std::array<uint32_t, LZW_HASH_SLOTS> keys;
    std::array<uint16_t, LZW_HASH_SLOTS> codes;
    std::array<uint64_t, LZW_PAIRS / 64> root_used;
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
    uint8_t* input = nullptr;  // LZW_INPUT_ROOM bytes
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
