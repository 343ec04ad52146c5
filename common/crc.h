// CRC-16 in its ARC form (reflected polynomial 0xA001, start 0, no final
// inversion): the checksum of every member's data and of every directory
// entry.
//
// `running_crc` is the one accumulator both programs share; the owner of a
// transfer clears it before the first block and reads it afterwards.
// `crc_block` folds a block into it and, before anything else, gives a
// pending keyboard interrupt its chance to act (through `crc_poll`), so that
// long copies and coding runs can be stopped between blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The table of the byte-at-a-time algorithm: entry i is i run through eight
// shift-and-xor steps of the reflected polynomial.
constexpr std::array<uint16_t, 256> make_crc_table() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned v = i;
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? (v >> 1) ^ 0xA001 : v >> 1;
        table[i] = static_cast<uint16_t>(v);
    }
    return table;
}
inline constexpr std::array<uint16_t, 256> CRC_TABLE = make_crc_table();

inline uint16_t running_crc = 0;

// Called by `crc_block` before each block; each program installs the routine
// that acts on a recorded keyboard interrupt. Null means nothing to poll.
inline void (*crc_poll)() = nullptr;

// The plain loop: one table lookup per byte. Kept as the reference that the
// fast routine must agree with.
uint16_t crc16_bytewise(uint16_t crc, const uint8_t* data, size_t length);

// The same function, as fast as this CPU allows.
uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t length);

// Polls for an interrupt, folds `length` bytes into `running_crc` and returns
// its new value. A length of 0 changes nothing.
uint16_t crc_block(const uint8_t* data, size_t length);
