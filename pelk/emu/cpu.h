// The CPU of the emulated PC: the registers as the DOS services see them,
// and the run of a program. The CPU itself is a library's real-mode
// interpreter; cpu.cpp adapts it and is the only file that sees it.
//
// Interrupts reach the services through the vector table: every vector
// starts out at a stub of its own in the ROM segment, so an INT whose vector
// is still the stub is served at once, an INT whose vector the program has
// set goes to the program's handler, and a handler that passes the call on
// to the old vector runs the stub, which serves it and returns with IRET.
#pragma once

#include <cstdint>

namespace pelk {

struct Machine;

struct Regs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
    uint16_t si = 0, di = 0, bp = 0, sp = 0;
    uint16_t cs = 0, ds = 0, es = 0, ss = 0;
    uint16_t ip = 0;
    uint16_t flags = 0x0202;
};

constexpr uint16_t FLAG_CARRY = 0x0001;
constexpr uint16_t FLAG_ZERO = 0x0040;
constexpr uint16_t FLAG_INTERRUPT = 0x0200;

// Halves of a register: hi(r.ax) is AH, set_lo(r.ax, v) sets AL.
constexpr uint8_t hi(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t lo(uint16_t word) { return static_cast<uint8_t>(word); }
constexpr void set_hi(uint16_t& word, uint8_t value) {
    word = static_cast<uint16_t>((word & 0x00FF) | value << 8);
}
constexpr void set_lo(uint16_t& word, uint8_t value) {
    word = static_cast<uint16_t>((word & 0xFF00) | value);
}

// Runs the machine from `regs` until the program ends (m.exited), leaving
// the registers of its end in `regs` and the instructions it ran in
// m.instructions. Between slices of instructions, and whenever a service
// waits for input, m.poll is called, which may end the process. False when
// the CPU could not be made; then nothing ran.
[[nodiscard]] bool run_cpu(Machine& m, Regs& regs);

} // namespace pelk
