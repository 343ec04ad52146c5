// The LZW code stream of compressed members, and its decoder.
//
// A stream is a run of codes 9 to 13 bits wide, packed least significant bit
// first: 0 to 255 are literal bytes, CLEAR_CODE forgets every string and
// takes the width back to 9, END_CODE ends the stream, and 258 to 8191 name
// strings defined earlier in the same stream, each one byte longer than
// another code's string. The archiver's encoder writes it; both programs
// read it with the decoder here.
//
// The decoder does no I/O and no allocation of its own: each program binds it
// to its own reads, writes and table memory through an LzwDecodeIo, so the
// archiver and the stand-alone extractor run the very same code. The input
// moves through the caller's 8,192-byte window exactly as the format's reader
// is defined to (one read of 8,192 bytes, then a refill whenever a code would
// start at byte 8,189 or later); the output leaves in blocks of 8,192 bytes
// and a last, shorter one, each folded into `running_crc` after it is written.
//
// A stream that breaks the format in any way ends the call with result 2:
// the decoder reads nothing outside the window and the table memory, and
// every code it accepts keeps each string inside the table's output area.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr uint16_t CLEAR_CODE = 256;
constexpr uint16_t END_CODE = 257;
constexpr uint16_t FIRST_FREE_CODE = 258;
constexpr unsigned LZW_MIN_WIDTH = 9;
constexpr unsigned LZW_MAX_WIDTH = 13;
constexpr unsigned LZW_CODES = 8192; // 2 to the largest width

constexpr size_t LZW_WINDOW_SIZE = 8192; // the decoder's input window
constexpr size_t LZW_REFILL_AT = 8189;   // a code starting here or later refills first
constexpr size_t LZW_BLOCK_SIZE = 8192;  // every output block but the last

// The handle value whose writes succeed and keep nothing.
constexpr int DISCARD_HANDLE = -2;

// Results of both coders.
constexpr int LZW_OK = 0;
constexpr int LZW_NO_MEMORY = 1;
constexpr int LZW_IO_ERROR = 2; // a read or a write failed, or the stream is malformed
constexpr int LZW_SIZE_LIMIT = 4;

// The longest string one code can stand for: after a clear code each new
// entry is at most one byte longer than the longest before it.
constexpr size_t LZW_MAX_STRING = LZW_CODES - FIRST_FREE_CODE + 2;

// The decoder's output area. Decoded bytes are kept for a while after their
// block is written, so that a code whose string was produced recently is
// copied from where it was first produced instead of being rebuilt byte by
// byte along its prefix chain. When the area runs full, the last
// LZW_HISTORY_SIZE bytes or more move to its front, by a multiple of 4,096
// so that blocks keep their place within a page.
constexpr size_t LZW_HISTORY_SIZE = 32768;
constexpr size_t LZW_OUTPUT_AREA = 131072 + 2 * LZW_BLOCK_SIZE;
constexpr size_t LZW_COPY_SLACK = 32; // wide copies may run this far past a string

// The decoder's memory besides the window, 233,472 bytes: the dictionary
// and the output area. A binding obtains it once and hands the same record
// to every call; the decoder sets every field it reads during the call.
struct LzwDecodeTable {
    // The output area, and behind it the strings of the literals (every
    // byte value at its own place) with room for a wide copy: a literal is
    // copied like any other string.
    alignas(4096) std::array<uint8_t, LZW_OUTPUT_AREA + 256 + LZW_COPY_SLACK> output;
    // Per code: where its string was produced (a running byte count modulo
    // 2^32) in bits 0 to 31, its length in bits 32 to 47 and its prefix
    // code in bits 48 to 63; and apart, its last byte and its first.
    std::array<uint64_t, LZW_CODES> entry;
    std::array<uint8_t, LZW_CODES> suffix;
    std::array<uint8_t, LZW_CODES> first;
};

// What a program binds the decoder to. Every callback receives `context`.
struct LzwDecodeIo {
    void* context = nullptr;
    // Reads up to `count` bytes into `buffer`: the number read (fewer only at
    // the end of the input), or -1 when the read failed.
    long (*read)(void* context, uint8_t* buffer, size_t count) = nullptr;
    // Writes `count` bytes: the number taken. Taking fewer is a failure. A
    // discarding output takes everything and keeps nothing.
    long (*write)(void* context, const uint8_t* buffer, size_t count) = nullptr;
    // The table memory, called once at the start of every call: the binding
    // obtains it on the first call and hands back the same record after
    // that. Null means it could not be obtained.
    LzwDecodeTable* (*table)(void* context) = nullptr;
    // The input window, LZW_WINDOW_SIZE bytes.
    uint8_t* window = nullptr;
};

// Expands one stream, from the reader's current position to END_CODE, into
// the writer, folding every block written into `running_crc`. Result:
// LZW_OK when END_CODE was reached and everything is written, LZW_NO_MEMORY
// when the table could not be had, LZW_IO_ERROR when a read or a write failed
// or the stream is not well formed (it does not begin with CLEAR_CODE, the
// input ends before END_CODE, a code names a string not yet defined, a clear
// code is followed by anything but a literal, or the stream would define a
// string beyond code 8191). The reader
// is left somewhere after the stream: the decoder reads ahead by windows.
[[nodiscard]] int lzw_decode(const LzwDecodeIo& io);
