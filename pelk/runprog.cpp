// Loading and starting a program member. The image is decoded to the first
// free paragraph; at the start it is copied to offset 100h of the PSP, as
// the start routine of a DOS-hosted extractor would copy it over itself,
// with an ".exe" image's relocations applied first, and the program runs
// with the registers DOS gives a program it starts.
#include "pelk/runprog.h"

#include <string>

#include "pelk/emu/fcb.h"
#include "pelk/pelkio.h"

namespace pelk {

namespace {

constexpr uint16_t EXE_SIGNATURE = 0x5A4D; // "MZ"
constexpr size_t TAIL_LIMIT = 125;
constexpr uint16_t FULL_SEGMENT_PARAGRAPHS = 0x1000;

Machine the_machine;

[[noreturn]] void too_big() {
    prtmsg('f', "File too big to load\r");
    terminate(1); // not reached: a fatal message ends the run
}

} // namespace

Machine& machine() { return the_machine; }

void start_machine() {
    boot(the_machine);
    memory.top_of_memory = peek16(the_machine.mem, linear(PSP_SEGMENT, 2));
    memory.first_free = MEMORY_PLAN.first_free;
    memory.free_paragraphs = static_cast<uint16_t>(memory.top_of_memory - memory.first_free);
}

int memcheck(const DirEntry& e) {
    const uint64_t needed = (static_cast<uint64_t>(e.unpacked_size) + 15) / 16;
    const int32_t reserved = e.method == METHOD_LZW ? LZW_TABLE_PARAGRAPHS : START_ROUTINE_PARAGRAPHS;
    const int32_t available = static_cast<int32_t>(memory.free_paragraphs) - reserved;
    if (available < 0 || needed > static_cast<uint64_t>(available) || e.unpacked_size > 65535)
        too_big();
    // Each candidate starts at offset 0: a member passed over for a bad CRC
    // must not shift the next one.
    set_memory_sink(the_machine.mem.data() + linear(memory.first_free, 0), 0);
    return MEMORY_HANDLE;
}

StartValues exehdr(Machine& m, uint16_t image_segment, uint16_t size) {
    auto word = [&](uint16_t offset) { return peek16(m.mem, linear(image_segment, offset)); };
    if (static_cast<uint16_t>(memory.top_of_memory - PSP_SEGMENT) < word(10))
        too_big();
    const auto load = static_cast<uint16_t>(PSP_SEGMENT + 0x10);
    StartValues v;
    v.exe = true;
    v.ss = static_cast<uint16_t>(word(14) + load);
    v.sp = word(16);
    v.cs = static_cast<uint16_t>(word(22) + load);
    v.ip = word(20);
    // The offsets are those of 16-bit code: they wrap within their segment.
    const auto header = static_cast<uint16_t>(word(8) * 16);
    const uint16_t items = word(6);
    for (uint32_t i = 0; i < items; ++i) {
        const auto at = static_cast<uint16_t>(word(24) + 4 * i);
        const uint16_t offset = word(at);
        const uint16_t segment = word(static_cast<uint16_t>(at + 2));
        const uint32_t target = linear(static_cast<uint16_t>(image_segment + segment),
                                       static_cast<uint16_t>(offset + header));
        poke16(m.mem, target, static_cast<uint16_t>(peek16(m.mem, target) + load));
    }
    const uint32_t base = linear(image_segment, 0);
    for (uint32_t from = header; from < size; ++from)
        poke8(m.mem, base + from - header, peek8(m.mem, base + from));
    return v;
}

Regs setup_program(Machine& m, uint16_t image_segment, int count, char** arguments, uint16_t size) {
    StartValues v;
    if (peek16(m.mem, linear(image_segment, 0)) == EXE_SIGNATURE) {
        v = exehdr(m, image_segment, size);
    } else {
        v.cs = v.ss = PSP_SEGMENT;
        v.ip = 0x100;
        v.sp = memory.free_paragraphs <= FULL_SEGMENT_PARAGRAPHS
                   ? static_cast<uint16_t>(memory.free_paragraphs * 16)
                   : 0;
    }

    const uint32_t psp = linear(PSP_SEGMENT, 0);
    std::string tail;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            tail += ' ';
        tail += arguments[i];
    }
    if (tail.size() > TAIL_LIMIT)
        tail.resize(TAIL_LIMIT);
    poke8(m.mem, psp + 0x80, static_cast<uint8_t>(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i)
        poke8(m.mem, psp + 0x81 + static_cast<uint32_t>(i), static_cast<uint8_t>(tail[i]));
    poke8(m.mem, psp + 0x81 + static_cast<uint32_t>(tail.size()), '\r');

    for (uint32_t at = 0x5C; at < 0x80; ++at)
        poke8(m.mem, psp + at, 0);
    ParseResult first = parse_fcb_name(m.mem, PSP_SEGMENT, 0x81, PSP_SEGMENT, 0x5C, PARSE_SKIP_SEPARATORS);
    parse_fcb_name(m.mem, PSP_SEGMENT, first.si, PSP_SEGMENT, 0x6C, PARSE_SKIP_SEPARATORS);
    m.dta_segment = PSP_SEGMENT;
    m.dta_offset = 0x80;

    // The image moves down to PSP:0100 byte by byte upwards; it lies above,
    // so no byte is overwritten before it is moved. An image too long for
    // the PSP's segment goes on into the paragraphs after it.
    const uint32_t from = linear(image_segment, 0);
    const uint32_t to = linear(PSP_SEGMENT, 0x100);
    for (uint32_t i = 0; i < size; ++i)
        poke8(m.mem, to + i, peek8(m.mem, from + i));

    Regs r;
    r.cs = v.cs;
    r.ip = v.ip;
    r.ss = v.ss;
    r.sp = v.sp;
    r.ds = r.es = PSP_SEGMENT;
    r.flags = FLAG_INTERRUPT | 0x0002;
    if (!v.exe) {
        // A near RET then reaches the INT 20h at PSP:0000.
        r.sp = static_cast<uint16_t>(r.sp - 2);
        poke16(m.mem, linear(r.ss, r.sp), 0);
    }
    return r;
}

void runprog(uint16_t image_segment, int count, char** arguments, uint16_t size) {
    Machine& m = the_machine;
    if (!open_root(m))
        return;
    Regs regs = setup_program(m, image_segment, count, arguments, size);
    m.poll = poll_interrupt;
    if (!run_cpu(m, regs))
        return;
    terminate(m.exit_status);
}

} // namespace pelk
