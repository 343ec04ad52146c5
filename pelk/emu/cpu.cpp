// The adapter between the CPU library and the machine: the only file that
// includes the library's header (it defines macros such as u8 and u16).
//
// The library calls back for every memory and port access; here memory is
// the machine's 1 MiB, each address wrapping at 1 MiB, and the ports are no
// one's: IN gives all ones and OUT goes nowhere, so no host port is touched.
// It also calls back for every interrupt and CPU exception, which go to the
// services through the vector stubs (see cpu.h). The run goes in slices of
// instructions so that a keyboard interrupt is noticed between them.
#include "pelk/emu/cpu.h"

#include <cstdio>
#include <cstring>

#include <x86emu.h>

#include "pelk/emu/dos.h"
#include "pelk/emu/machine.h"

namespace pelk {

namespace {

constexpr uint64_t SLICE = 1u << 20;      // instructions between two polls
constexpr uint8_t INVALID_OPCODE = 6;

Machine& machine_of(x86emu_t* emu) { return *static_cast<Machine*>(emu->_private); }

unsigned memory_access(x86emu_t* emu, u32 address, u32* value, unsigned type) {
    Memory& mem = machine_of(emu).mem;
    const unsigned kind = type & ~0xFFu;
    const unsigned width = type & 0xFF;
    if (kind == X86EMU_MEMIO_I) {
        *value = 0xFFFFFFFF;
        return 0;
    }
    if (kind == X86EMU_MEMIO_O)
        return 0;
    const unsigned bytes = width == X86EMU_MEMIO_16 ? 2 : width == X86EMU_MEMIO_32 ? 4 : 1;
    if (kind == X86EMU_MEMIO_W) {
        for (unsigned i = 0; i < bytes; ++i)
            mem[(address + i) & ADDRESS_MASK] = static_cast<uint8_t>(*value >> (8 * i));
    } else {
        u32 v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v |= static_cast<u32>(mem[(address + i) & ADDRESS_MASK]) << (8 * i);
        *value = v;
    }
    return 0;
}

Regs load(const x86emu_t* emu) {
    const auto& x = emu->x86;
    Regs r;
    r.ax = x.R_AX;
    r.bx = x.R_BX;
    r.cx = x.R_CX;
    r.dx = x.R_DX;
    r.si = x.R_SI;
    r.di = x.R_DI;
    r.bp = x.R_BP;
    r.sp = x.R_SP;
    r.cs = x.R_CS;
    r.ds = x.R_DS;
    r.es = x.R_ES;
    r.ss = x.R_SS;
    r.ip = x.R_IP;
    r.flags = static_cast<uint16_t>(x.R_FLG);
    return r;
}

void set_segment(x86emu_t* emu, int index, uint16_t value) {
    // Setting only the selector would leave the segment's base behind.
    if (emu->x86.seg[index].sel != value)
        x86emu_set_seg_register(emu, emu->x86.seg + index, value);
}

void store(x86emu_t* emu, const Regs& r) {
    auto& x = emu->x86;
    x.R_AX = r.ax;
    x.R_BX = r.bx;
    x.R_CX = r.cx;
    x.R_DX = r.dx;
    x.R_SI = r.si;
    x.R_DI = r.di;
    x.R_BP = r.bp;
    x.R_SP = r.sp;
    x.R_IP = r.ip;
    x.R_FLG = (x.R_FLG & 0xFFFF0000u) | r.flags | F_ALWAYS_ON;
    set_segment(emu, R_CS_INDEX, r.cs);
    set_segment(emu, R_DS_INDEX, r.ds);
    set_segment(emu, R_ES_INDEX, r.es);
    set_segment(emu, R_SS_INDEX, r.ss);
}

std::string at_address(uint16_t cs, uint16_t ip) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", cs, ip);
    return text;
}

bool vector_is_stub(const Machine& m, uint8_t n) {
    uint32_t v = static_cast<uint32_t>(n) * 4;
    return peek16(m.mem, v) == v && peek16(m.mem, v + 2) == ROM_SEGMENT;
}

// Serves interrupt n at once, without a frame: its vector is still the stub.
void serve_direct(x86emu_t* emu, Machine& m, uint8_t n) {
    Regs r = load(emu);
    serve(m, r, n);
    store(emu, r);
}

// The stub of vector n runs: a handler of the program passed the call on to
// the old vector, whose IRET follows the F1 and its operand. The services'
// carry and zero flags must reach the caller through the frame's flags.
void serve_chained(x86emu_t* emu, Machine& m, uint8_t n, uint16_t stub_ip) {
    Regs r = load(emu);
    if (n == INVALID_OPCODE) {
        // The CPU came here through the vector of a refused opcode: the
        // frame holds the opcode's address.
        uint32_t frame = linear(r.ss, r.sp);
        program_fault(m, "Invalid opcode at " +
                             at_address(peek16(m.mem, frame + 2), peek16(m.mem, frame)) + "\r\n");
        return;
    }
    serve(m, r, n);
    uint32_t flags_at = linear(r.ss, static_cast<uint16_t>(r.sp + 4));
    constexpr uint16_t passed = FLAG_CARRY | FLAG_ZERO;
    poke16(m.mem, flags_at, static_cast<uint16_t>((peek16(m.mem, flags_at) & ~passed) | (r.flags & passed)));
    r.ip = static_cast<uint16_t>(stub_ip + 2);
    store(emu, r);
}

// The CP/M-style entry, reached by a near call to PSP:0005 and the far
// call there: the service returns to the near call's return address, in
// the segment the far call came from.
void serve_cpm_entry(x86emu_t* emu, Machine& m) {
    Regs r = load(emu);
    serve_cpm(m, r);
    const uint32_t frame = linear(r.ss, r.sp);
    r.cs = peek16(m.mem, frame + 2);
    r.ip = peek16(m.mem, linear(r.ss, static_cast<uint16_t>(r.sp + 4)));
    r.sp = static_cast<uint16_t>(r.sp + 6);
    store(emu, r);
}

// The length of a coprocessor instruction (D8 to DF, after any segment,
// lock or repeat prefixes) at cs:ip, or 0 when the bytes there are none.
unsigned coprocessor_length(const Machine& m, uint16_t cs, uint16_t ip) {
    unsigned n = 0;
    for (;; ++n) {
        uint8_t b = peek8(m.mem, linear(cs, static_cast<uint16_t>(ip + n)));
        if (n > 4)
            return 0;
        if (b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0xF0 || b == 0xF2 || b == 0xF3)
            continue;
        if (b < 0xD8 || b > 0xDF)
            return 0;
        break;
    }
    uint8_t modrm = peek8(m.mem, linear(cs, static_cast<uint16_t>(ip + n + 1)));
    unsigned mod = modrm >> 6, rm = modrm & 7;
    unsigned displacement = mod == 1 ? 1 : mod == 2 || (mod == 0 && rm == 6) ? 2 : 0;
    return n + 2 + displacement;
}

int on_interrupt(x86emu_t* emu, u8 n, unsigned type) {
    Machine& m = machine_of(emu);
    const uint16_t cs = emu->x86.saved_cs;
    const uint16_t ip = static_cast<uint16_t>(emu->x86.saved_eip);
    if ((type & 0xFF) == INTR_TYPE_FAULT) {
        if (n != INVALID_OPCODE) {
            // Only a 286 or later raises these (a word at offset FFFF, a
            // stack fault); an 8086 program cannot mean them.
            program_fault(m, "Protection fault at " + at_address(cs, ip) + "\r\n");
        } else if (cs == ROM_SEGMENT && ip < 0x400 && ip % 4 == 0) {
            serve_chained(emu, m, static_cast<uint8_t>(ip / 4), ip);
        } else if (cs == ROM_SEGMENT && ip == CPM_ENTRY_OFFSET) {
            serve_cpm_entry(emu, m);
        } else if (unsigned length = coprocessor_length(m, cs, ip)) {
            // An 8086 without a coprocessor passes over its instructions,
            // so start-up code that probes for one finds none.
            emu->x86.R_IP = static_cast<uint16_t>(ip + length);
        } else {
            return 0; // through vector 6, the program's or the stub
        }
    } else if (vector_is_stub(m, n)) {
        serve_direct(emu, m, n);
    } else {
        return 0; // the program's own handler
    }
    if (m.exited)
        x86emu_stop(emu);
    return 1;
}

} // namespace

bool run_cpu(Machine& m, Regs& regs) {
    x86emu_t* emu = x86emu_new(0, 0);
    if (!emu)
        return false;
    emu->_private = &m;
    x86emu_set_memio_handler(emu, memory_access);
    x86emu_set_intr_handler(emu, on_interrupt);
    store(emu, regs);
    // A new machine starts at F000:FFF0: load every segment with its base.
    x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, regs.cs);
    x86emu_set_seg_register(emu, emu->x86.R_DS_SEL, regs.ds);
    x86emu_set_seg_register(emu, emu->x86.R_ES_SEL, regs.es);
    x86emu_set_seg_register(emu, emu->x86.R_SS_SEL, regs.ss);
    emu->x86.R_EIP = regs.ip;

    while (!m.exited) {
        const uint64_t before = emu->x86.R_TSC;
        emu->max_instr = before + SLICE;
        x86emu_run(emu, X86EMU_RUN_MAX_INSTR);
        // A HLT stops the run too: it goes on, as after the next timer tick.
        if (!m.exited && emu->x86.R_TSC == before)
            program_fault(m, "Program stopped at " + at_address(emu->x86.R_CS, emu->x86.R_IP) + "\r\n");
        if (!m.exited && m.poll)
            m.poll();
    }
    m.instructions = emu->x86.R_TSC;
    regs = load(emu);
    x86emu_done(emu);
    return true;
}

} // namespace pelk
