// The services of the emulated PC: the dispatch by interrupt vector, the
// DOS functions of interrupt 21h other than the file functions (console,
// vectors, transfer area, date and time, memory blocks, ending the
// program), and the BIOS services a DOS program calls directly.
#include "pelk/emu/dos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "pelk/emu/fcb.h"

namespace pelk {

namespace {

constexpr uint8_t DOS_MAJOR = 3;
constexpr uint8_t DOS_MINOR = 30;
constexpr uint8_t DRIVE_C = 3;
constexpr size_t DOLLAR_LIMIT = 65536; // a "$" string is looked for in one segment

void write_console_byte(Machine& m, uint8_t c) { console_write(m, &c, 1); }

// A character from the console; the end of the input gives END_OF_INPUT.
uint8_t console_char(Machine& m) {
    int c = console_read(m);
    return c < 0 ? END_OF_INPUT : static_cast<uint8_t>(c);
}

// A BIOS function nothing serves returns with the carry set and the
// registers as they were.
void unserved(Regs& r) { r.flags = static_cast<uint16_t>(r.flags | FLAG_CARRY); }

// ---- Memory blocks -------------------------------------------------------
//
// The blocks are those of DOS: each is preceded by a control block of one
// paragraph ("M", or "Z" for the last; the owner's PSP or 0 when free; the
// size in paragraphs), the chain starting below the environment and ending
// at the top of memory. A chain the program has overwritten is reported,
// never followed out of the plan.

struct Block {
    uint16_t mcb = 0;
    char kind = 0;
    uint16_t owner = 0;
    uint16_t size = 0;
};

Block read_block(const Memory& mem, uint16_t mcb) {
    uint32_t at = linear(mcb, 0);
    return Block{mcb, static_cast<char>(peek8(mem, at)), peek16(mem, at + 1), peek16(mem, at + 3)};
}

void write_block(Memory& mem, const Block& b) {
    uint32_t at = linear(b.mcb, 0);
    poke8(mem, at, static_cast<uint8_t>(b.kind));
    poke16(mem, at + 1, b.owner);
    poke16(mem, at + 3, b.size);
}

// The chain from its start, or nothing when it is broken.
std::optional<std::vector<Block>> read_chain(const Memory& mem) {
    std::vector<Block> chain;
    uint32_t mcb = ENVIRONMENT_MCB;
    for (;;) {
        if (mcb >= TOP_OF_MEMORY)
            return std::nullopt;
        Block b = read_block(mem, static_cast<uint16_t>(mcb));
        if ((b.kind != 'M' && b.kind != 'Z') || mcb + 1 + b.size > TOP_OF_MEMORY)
            return std::nullopt;
        chain.push_back(b);
        if (b.kind == 'Z')
            return chain;
        mcb += 1u + b.size;
    }
}

// Joins the free blocks that follow block `i` into it.
void merge_free(Memory& mem, std::vector<Block>& chain, size_t i) {
    while (i + 1 < chain.size() && chain[i + 1].owner == 0) {
        chain[i].size = static_cast<uint16_t>(chain[i].size + 1 + chain[i + 1].size);
        chain[i].kind = chain[i + 1].kind;
        chain.erase(chain.begin() + static_cast<long>(i) + 1);
    }
    write_block(mem, chain[i]);
}

// Gives block `i` exactly `size` paragraphs, the rest becoming a free block.
void split(Memory& mem, std::vector<Block>& chain, size_t i, uint16_t size) {
    Block& b = chain[i];
    if (b.size > size) {
        Block rest{static_cast<uint16_t>(b.mcb + 1 + size), b.kind, 0,
                   static_cast<uint16_t>(b.size - size - 1)};
        write_block(mem, rest);
        b.kind = 'M';
        b.size = size;
    }
    write_block(mem, b);
}

void allocate(Machine& m, Regs& r) {
    auto chain = read_chain(m.mem);
    if (!chain)
        return fail(r, ERROR_MCB_DESTROYED);
    uint16_t largest = 0;
    for (size_t i = 0; i < chain->size(); ++i) {
        if ((*chain)[i].owner != 0)
            continue;
        merge_free(m.mem, *chain, i);
        Block& b = (*chain)[i];
        if (b.size >= r.bx) {
            split(m.mem, *chain, i, r.bx);
            b.owner = PSP_SEGMENT;
            write_block(m.mem, b);
            ok(r);
            r.ax = static_cast<uint16_t>(b.mcb + 1);
            return;
        }
        largest = std::max(largest, b.size);
    }
    fail(r, ERROR_INSUFFICIENT_MEMORY);
    r.bx = largest;
}

// The index of the block whose memory starts at `segment`.
std::optional<size_t> find_block(const std::vector<Block>& chain, uint16_t segment) {
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i].mcb + 1 == segment && chain[i].owner != 0)
            return i;
    return std::nullopt;
}

void release(Machine& m, Regs& r) {
    auto chain = read_chain(m.mem);
    if (!chain)
        return fail(r, ERROR_MCB_DESTROYED);
    auto i = find_block(*chain, r.es);
    if (!i)
        return fail(r, ERROR_INVALID_BLOCK);
    (*chain)[*i].owner = 0;
    write_block(m.mem, (*chain)[*i]);
    ok(r);
}

void resize(Machine& m, Regs& r) {
    auto chain = read_chain(m.mem);
    if (!chain)
        return fail(r, ERROR_MCB_DESTROYED);
    auto i = find_block(*chain, r.es);
    if (!i)
        return fail(r, ERROR_INVALID_BLOCK);
    merge_free(m.mem, *chain, *i);
    if ((*chain)[*i].size < r.bx) {
        uint16_t most = (*chain)[*i].size;
        fail(r, ERROR_INSUFFICIENT_MEMORY);
        r.bx = most;
        return;
    }
    split(m.mem, *chain, *i, r.bx);
    ok(r);
}

// ---- Console ---------------------------------------------------------------

// Function 0Ah: a line into the buffer at ds:dx (its size at 0, the count
// of characters at 1, the text from 2 with a carriage return after it). A
// line feed ends the line like the Enter key, and so does the end of input.
void read_line(Machine& m, Regs& r) {
    auto head = guest_buffer(m.mem, r.ds, r.dx, 2);
    if (!head || (*head)[0] == 0)
        return;
    const uint8_t size = (*head)[0];
    auto buffer = guest_buffer(m.mem, r.ds, r.dx, 2u + size);
    if (!buffer)
        return;
    uint8_t count = 0;
    for (;;) {
        int c = console_read(m);
        if (c == '\r' || c == '\n' || c < 0)
            break;
        // Characters past the buffer's room are dropped, as DOS beeps them away.
        if (count + 1 < size) {
            (*buffer)[2 + count++] = static_cast<uint8_t>(c);
            write_console_byte(m, static_cast<uint8_t>(c));
        }
    }
    (*buffer)[1] = count;
    (*buffer)[2 + count] = '\r';
    write_console_byte(m, '\r');
}

void print_dollar_string(Machine& m, const Regs& r) {
    std::string text;
    for (uint32_t i = 0; i < DOLLAR_LIMIT; ++i) {
        uint32_t at = linear(r.ds, static_cast<uint16_t>(r.dx + i));
        if (at >= MEMORY_BYTES)
            break;
        char c = static_cast<char>(m.mem[at]);
        if (c == '$')
            break;
        text += c;
    }
    console_write(m, text.data(), text.size());
}

std::tm local_now(long* hundredths = nullptr) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm t{};
    ::localtime_r(&now.tv_sec, &t);
    if (hundredths)
        *hundredths = now.tv_nsec / 10000000;
    return t;
}

uint8_t bcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | value % 10); }

// ---- Interrupt 21h ---------------------------------------------------------

void dos_service(Machine& m, Regs& r) {
    switch (hi(r.ax)) {
    case 0x00: // end the program
        return end_program(m, 0);
    case 0x01: { // read a character with echo
        int c = console_read(m);
        if (c >= 0)
            write_console_byte(m, static_cast<uint8_t>(c));
        return set_lo(r.ax, c < 0 ? END_OF_INPUT : static_cast<uint8_t>(c));
    }
    case 0x02: // write a character
        write_console_byte(m, lo(r.dx));
        return set_lo(r.ax, lo(r.dx));
    case 0x03: // auxiliary input: there is no serial port
        return set_lo(r.ax, END_OF_INPUT);
    case 0x04: // auxiliary and printer output go nowhere
    case 0x05:
        return;
    case 0x06: // direct console input (DL FFh) or output
        if (lo(r.dx) != 0xFF) {
            write_console_byte(m, lo(r.dx));
            return set_lo(r.ax, lo(r.dx));
        }
        if (console_ready(m)) {
            set_lo(r.ax, console_char(m));
            r.flags = static_cast<uint16_t>(r.flags & ~FLAG_ZERO);
        } else {
            set_lo(r.ax, 0);
            r.flags = static_cast<uint16_t>(r.flags | FLAG_ZERO);
        }
        return;
    case 0x07: // read a character without echo
    case 0x08:
        return set_lo(r.ax, console_char(m));
    case 0x09:
        print_dollar_string(m, r);
        return set_lo(r.ax, '$');
    case 0x0A:
        return read_line(m, r);
    case 0x0B: // input status
        if (m.poll)
            m.poll();
        return set_lo(r.ax, console_ready(m) ? 0xFF : 0x00);
    case 0x0C: { // flush the input, then one of the input functions
        console_flush(m);
        uint8_t then = lo(r.ax);
        if (then == 0x01 || then == 0x06 || then == 0x07 || then == 0x08 || then == 0x0A) {
            set_hi(r.ax, then);
            dos_service(m, r);
            set_hi(r.ax, 0x0C);
            return;
        }
        return set_lo(r.ax, 0);
    }
    case 0x19: // the current drive
        return set_lo(r.ax, DRIVE_C - 1);
    case 0x1A:
        m.dta_segment = r.ds;
        m.dta_offset = r.dx;
        return;
    case 0x25: { // set a vector
        uint32_t at = static_cast<uint32_t>(lo(r.ax)) * 4;
        poke16(m.mem, at, r.dx);
        poke16(m.mem, at + 2, r.ds);
        return;
    }
    case 0x29: {
        ParseResult p = parse_fcb_name(m.mem, r.ds, r.si, r.es, r.di, lo(r.ax));
        r.si = p.si;
        return set_lo(r.ax, p.al);
    }
    case 0x2A: { // the date
        std::tm t = local_now();
        r.cx = static_cast<uint16_t>(t.tm_year + 1900);
        set_hi(r.dx, static_cast<uint8_t>(t.tm_mon + 1));
        set_lo(r.dx, static_cast<uint8_t>(t.tm_mday));
        return set_lo(r.ax, static_cast<uint8_t>(t.tm_wday));
    }
    case 0x2C: { // the time
        long hundredths = 0;
        std::tm t = local_now(&hundredths);
        set_hi(r.cx, static_cast<uint8_t>(t.tm_hour));
        set_lo(r.cx, static_cast<uint8_t>(t.tm_min));
        set_hi(r.dx, static_cast<uint8_t>(t.tm_sec > 59 ? 59 : t.tm_sec));
        set_lo(r.dx, static_cast<uint8_t>(hundredths));
        return;
    }
    case 0x2F:
        r.es = m.dta_segment;
        r.bx = m.dta_offset;
        return;
    case 0x30: // the version: 3.30, no OEM, no serial number
        r.ax = static_cast<uint16_t>(DOS_MINOR << 8 | DOS_MAJOR);
        r.bx = 0;
        r.cx = 0;
        return;
    case 0x33: // the break flag, which changes nothing here
        switch (lo(r.ax)) {
        case 0x00:
            return set_lo(r.dx, m.break_check ? 1 : 0);
        case 0x01:
            m.break_check = (lo(r.dx) & 1) != 0;
            return;
        case 0x05:
            return set_lo(r.dx, DRIVE_C);
        default:
            return set_lo(r.ax, 0xFF);
        }
    case 0x35: { // get a vector
        uint32_t at = static_cast<uint32_t>(lo(r.ax)) * 4;
        r.bx = peek16(m.mem, at);
        r.es = peek16(m.mem, at + 2);
        return;
    }
    case 0x3C:
        return dos_create(m, r);
    case 0x3D:
        return dos_open(m, r);
    case 0x3E:
        return dos_close(m, r);
    case 0x3F:
        return dos_read(m, r);
    case 0x40:
        return dos_write(m, r);
    case 0x41:
        return dos_delete(m, r);
    case 0x42:
        return dos_seek(m, r);
    case 0x43:
        return dos_attributes(m, r);
    case 0x44:
        return dos_ioctl(m, r);
    case 0x45:
        return dos_duplicate(m, r);
    case 0x47: { // the current directory, always the root
        if (lo(r.dx) != 0 && lo(r.dx) != DRIVE_C)
            return fail(r, ERROR_INVALID_DRIVE);
        auto buffer = guest_buffer(m.mem, r.ds, r.si, 1);
        if (!buffer)
            return fail(r, ERROR_ACCESS_DENIED);
        (*buffer)[0] = 0;
        return ok(r);
    }
    case 0x48:
        return allocate(m, r);
    case 0x49:
        return release(m, r);
    case 0x4A:
        return resize(m, r);
    case 0x4C:
        return end_program(m, lo(r.ax));
    case 0x4D: // the return code of a child: none was run
        r.ax = 0;
        return ok(r);
    case 0x4E:
        return dos_find_first(m, r);
    case 0x4F:
        return dos_find_next(m, r);
    case 0x57:
        return dos_file_time(m, r);
    case 0x62:
        r.bx = PSP_SEGMENT;
        return;
    default:
        return fail(r, ERROR_INVALID_FUNCTION);
    }
}

// ---- BIOS ------------------------------------------------------------------

void video_service(Regs& r) {
    if (hi(r.ax) != 0x0E)
        return unserved(r);
    // The screen is the standard output as the extractor got it, whatever
    // the program did with its handles.
    uint8_t c = lo(r.ax);
    for (;;) {
        ssize_t n = ::write(1, &c, 1);
        if (n == 1 || (n < 0 && errno != EINTR))
            break;
    }
}

void keyboard_service(Machine& m, Regs& r) {
    switch (hi(r.ax)) {
    case 0x00: // wait for a key
    case 0x10:
        r.ax = console_char(m);
        return;
    case 0x01: // a key waiting? Looking leaves it where it is.
    case 0x11: {
        int c = console_peek(m);
        if (c >= 0) {
            r.ax = static_cast<uint16_t>(c);
            r.flags = static_cast<uint16_t>(r.flags & ~FLAG_ZERO);
        } else {
            r.flags = static_cast<uint16_t>(r.flags | FLAG_ZERO);
        }
        return;
    }
    case 0x02: // shift state: none held
    case 0x12:
        r.ax = static_cast<uint16_t>(r.ax & 0xFF00);
        return;
    default:
        return unserved(r);
    }
}

void clock_service(Regs& r) {
    long hundredths = 0;
    std::tm t = local_now(&hundredths);
    switch (hi(r.ax)) {
    case 0x00: { // ticks since midnight, 1,193,180 / 65,536 a second
        uint64_t centis = (static_cast<uint64_t>(t.tm_hour) * 3600 + t.tm_min * 60 + t.tm_sec) * 100 +
                          static_cast<uint64_t>(hundredths);
        uint64_t ticks = centis * 1193180 / 65536 / 100;
        r.cx = static_cast<uint16_t>(ticks >> 16);
        r.dx = static_cast<uint16_t>(ticks);
        set_lo(r.ax, 0);
        return ok(r);
    }
    case 0x02: // the clock's time in BCD
        set_hi(r.cx, bcd(t.tm_hour));
        set_lo(r.cx, bcd(t.tm_min));
        set_hi(r.dx, bcd(t.tm_sec > 59 ? 59 : t.tm_sec));
        set_lo(r.dx, 0);
        return ok(r);
    case 0x04: // the clock's date in BCD
        set_hi(r.cx, bcd((t.tm_year + 1900) / 100));
        set_lo(r.cx, bcd(t.tm_year % 100));
        set_hi(r.dx, bcd(t.tm_mon + 1));
        set_lo(r.dx, bcd(t.tm_mday));
        return ok(r);
    default: // the host's clock is not the program's to set
        return unserved(r);
    }
}

} // namespace

void serve(Machine& m, Regs& r, uint8_t vector) {
    switch (vector) {
    case 0x00:
        return program_fault(m, "Divide overflow\r\n");
    case 0x10:
        return video_service(r);
    case 0x16:
        return keyboard_service(m, r);
    case 0x1A:
        return clock_service(r);
    case 0x20:
        return end_program(m, 0);
    case 0x21:
        // The functions that report failure by the carry flag clear it on
        // success; the console functions below 0Dh leave it as it was.
        if (hi(r.ax) >= 0x0D)
            ok(r);
        return dos_service(m, r);
    default:
        return unserved(r);
    }
}

void serve_cpm(Machine& m, Regs& r) {
    uint8_t function = lo(r.cx);
    if (function > 0x24) {
        set_lo(r.ax, 0);
        return;
    }
    set_hi(r.ax, function);
    dos_service(m, r);
}

} // namespace pelk
