// The memory of the emulated PC in which `pelk xx` runs a program, and its
// one memory plan. Every figure the extractor and the loader use follows
// from the plan below; nothing else in the program places anything.
//
// The machine has 1 MiB of memory. An address is segment x 16 + offset, and
// addresses from 1 MiB up wrap to the bottom, as on an 8086 (FFFF:0010 is
// 0000:0000). Paragraphs (segments) of the plan:
//
//   0000-003F  interrupt vector table; every vector starts out at its stub
//              in the ROM segment. The bytes at 0000:00C0 (vectors 30h and
//              31h) hold a far jump to the CP/M-style entry, which the far
//              call at PSP:0005 reaches through the wrap at 1 MiB.
//   0040-004F  BIOS data area: memory size, equipment, video mode
//   0FDF       memory control block of the environment
//   0FE0-0FFE  environment block: COMSPEC and PATH, then the program path
//   0FFF       memory control block of the PSP's block, the last of the chain
//   1000       the program segment prefix (PSP_SEGMENT); a program is
//              copied to 1000:0100 and its block reaches to the top
//   1000-17FF  the extractor's own code, data and stack, as the memory
//              figures count them
//   1800       first free paragraph: a program member is decoded here, at
//              most 65,535 bytes (up to 27FF)
//   9A0C-9FFF  the LZW code table while an LZW member is decoded (the top
//              1556 paragraphs; the decoder of this host keeps its table in
//              its own storage, but the room is reserved all the same)
//   9F06-9FFF  the start routine and its stack (the top 250 paragraphs)
//   A000       top of memory, the word at PSP:0002
//   A000-EFFF  unused (the adapters' space of a PC)
//   F000       ROM: the stub of interrupt vector n at F000:n*4 (F1 n CF),
//              the CP/M-style entry at F000:0400
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pelk {

constexpr uint32_t MEMORY_BYTES = 1u << 20;
constexpr uint32_t ADDRESS_MASK = MEMORY_BYTES - 1;
using Memory = std::array<uint8_t, MEMORY_BYTES>;

constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t ENVIRONMENT_MCB = 0x0FDF;
constexpr uint16_t ENVIRONMENT_SEGMENT = 0x0FE0;
constexpr uint16_t ENVIRONMENT_PARAGRAPHS = 0x001F;
constexpr uint16_t PSP_SEGMENT = 0x1000;
constexpr uint16_t PSP_MCB = PSP_SEGMENT - 1;
constexpr uint16_t FIRST_FREE_PARAGRAPH = 0x1800;
constexpr uint16_t TOP_OF_MEMORY = 0xA000;
constexpr uint16_t LZW_TABLE_PARAGRAPHS = 1556;
constexpr uint16_t START_ROUTINE_PARAGRAPHS = 250;
constexpr uint16_t ROM_SEGMENT = 0xF000;
constexpr uint16_t CPM_ENTRY_OFFSET = 0x0400; // in the ROM segment
constexpr uint32_t CPM_JUMP_ADDRESS = 0x00C0;  // where the far call at PSP:0005 lands
constexpr uint16_t MEMORY_KIB = TOP_OF_MEMORY / 64;

// The memory figures of the extractor, in paragraphs of 16 bytes.
struct MemoryFigures {
    uint16_t top_of_memory = 0;
    uint16_t first_free = 0;
    uint16_t free_paragraphs = 0;
};
constexpr MemoryFigures MEMORY_PLAN{TOP_OF_MEMORY, FIRST_FREE_PARAGRAPH,
                                    TOP_OF_MEMORY - FIRST_FREE_PARAGRAPH};

// The address of segment:offset before the wrap at 1 MiB (up to 10FFEF).
constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) << 4) + offset;
}

// Byte and word access at an address, each byte wrapping at 1 MiB.
inline uint8_t peek8(const Memory& m, uint32_t address) { return m[address & ADDRESS_MASK]; }
inline uint16_t peek16(const Memory& m, uint32_t address) {
    return static_cast<uint16_t>(peek8(m, address) | peek8(m, address + 1) << 8);
}
inline void poke8(Memory& m, uint32_t address, uint8_t value) { m[address & ADDRESS_MASK] = value; }
inline void poke16(Memory& m, uint32_t address, uint16_t value) {
    poke8(m, address, static_cast<uint8_t>(value));
    poke8(m, address + 1, static_cast<uint8_t>(value >> 8));
}

// A buffer a program hands to a service at segment:offset: its bytes when all
// `size` of them lie inside the 1 MiB, nothing otherwise. A service never
// wraps a buffer around the end of memory.
std::optional<std::span<uint8_t>> guest_buffer(Memory& m, uint16_t segment, uint16_t offset, uint32_t size);

// A NUL-terminated string at segment:offset of at most `limit` characters
// before its NUL, all inside the 1 MiB; nothing when it is longer or runs off
// the end of memory.
std::optional<std::string> guest_string(const Memory& m, uint16_t segment, uint16_t offset, size_t limit);

} // namespace pelk
