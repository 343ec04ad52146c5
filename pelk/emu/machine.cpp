// Bringing up the emulated PC as DOS leaves it for a program it has started,
// and ending the program. The layout is the memory plan of memory.h.
#include "pelk/emu/machine.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pelk {

namespace {

void put_bytes(Memory& m, uint32_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        poke8(m, address++, b);
}

void put_text(Memory& m, uint32_t& address, const char* text) {
    for (const char* c = text; *c; ++c)
        poke8(m, address++, static_cast<uint8_t>(*c));
    poke8(m, address++, 0);
}

void put_mcb(Memory& m, uint16_t mcb, char kind, uint16_t owner, uint16_t paragraphs) {
    uint32_t at = linear(mcb, 0);
    poke8(m, at, static_cast<uint8_t>(kind));
    poke16(m, at + 1, owner);
    poke16(m, at + 3, paragraphs);
}

// The environment the program inherits: the usual variables, then the
// count 1 and the path the extractor was started from.
void put_environment(Memory& m) {
    uint32_t at = linear(ENVIRONMENT_SEGMENT, 0);
    put_text(m, at, "COMSPEC=C:\\COMMAND.COM");
    put_text(m, at, "PATH=C:\\");
    poke8(m, at++, 0);
    poke16(m, at, 1);
    at += 2;
    put_text(m, at, "C:\\PELK.EXE");
}

void put_psp(Memory& m) {
    const uint32_t psp = linear(PSP_SEGMENT, 0);
    put_bytes(m, psp, {0xCD, 0x20});              // INT 20h, reached by a near RET to 0
    poke16(m, psp + 0x02, TOP_OF_MEMORY);          // the paragraph past the block
    // A far call to F01D:FEF0, which wraps at 1 MiB to 0000:00C0; the
    // word at 6 is also the size of the segment, as programs read it.
    put_bytes(m, psp + 0x05, {0x9A, 0xF0, 0xFE, 0x1D, 0xF0});
    for (int i = 0; i < 3; ++i) {                  // vectors 22h, 23h, 24h
        uint32_t vector = static_cast<uint32_t>(0x22 + i) * 4;
        poke16(m, psp + 0x0A + 4 * i, peek16(m, vector));
        poke16(m, psp + 0x0C + 4 * i, peek16(m, vector + 2));
    }
    poke16(m, psp + 0x16, PSP_SEGMENT);            // its own parent, as the first shell
    for (int i = 0; i < JFT_ENTRIES; ++i)
        poke8(m, psp + 0x18 + i, i < 3 ? static_cast<uint8_t>(i) : JFT_FREE);
    poke16(m, psp + 0x2C, ENVIRONMENT_SEGMENT);
    poke16(m, psp + 0x32, JFT_ENTRIES);
    poke16(m, psp + 0x34, 0x18);
    poke16(m, psp + 0x36, PSP_SEGMENT);
    poke16(m, psp + 0x38, 0xFFFF);
    poke16(m, psp + 0x3A, 0xFFFF);
    put_bytes(m, psp + 0x50, {0xCD, 0x21, 0xCB});  // INT 21h, RETF
    poke8(m, psp + 0x81, '\r');
}

} // namespace

void boot(Machine& m) {
    // Every vector points at its own stub: F1 (an opcode the CPU refuses,
    // which calls the services), the vector's number, and IRET.
    for (uint32_t n = 0; n < 256; ++n) {
        poke16(m.mem, n * 4, static_cast<uint16_t>(n * 4));
        poke16(m.mem, n * 4 + 2, ROM_SEGMENT);
        put_bytes(m.mem, linear(ROM_SEGMENT, static_cast<uint16_t>(n * 4)),
                  {0xF1, static_cast<uint8_t>(n), 0xCF});
    }
    // The CP/M-style entry, which returns by itself to the caller of
    // PSP:0005.
    put_bytes(m.mem, linear(ROM_SEGMENT, CPM_ENTRY_OFFSET), {0xF1, 0x00});
    put_bytes(m.mem, CPM_JUMP_ADDRESS,
              {0xEA, static_cast<uint8_t>(CPM_ENTRY_OFFSET), static_cast<uint8_t>(CPM_ENTRY_OFFSET >> 8),
               static_cast<uint8_t>(ROM_SEGMENT), static_cast<uint8_t>(ROM_SEGMENT >> 8)});

    const uint32_t bios = linear(BIOS_DATA_SEGMENT, 0);
    poke16(m.mem, bios + 0x10, 0x0020);   // equipment: 80x25 colour display
    poke16(m.mem, bios + 0x13, MEMORY_KIB);
    poke8(m.mem, bios + 0x49, 3);         // video mode 3
    poke16(m.mem, bios + 0x4A, 80);       // columns
    poke8(m.mem, bios + 0x84, 24);        // rows - 1

    put_environment(m.mem);
    put_mcb(m.mem, ENVIRONMENT_MCB, 'M', PSP_SEGMENT, ENVIRONMENT_PARAGRAPHS);
    put_mcb(m.mem, PSP_MCB, 'Z', PSP_SEGMENT, TOP_OF_MEMORY - PSP_SEGMENT);
    put_psp(m.mem);

    m.dta_segment = PSP_SEGMENT;
    m.dta_offset = 0x80;
    m.break_check = false;
    for (int i = 0; i < OPEN_FILES; ++i) {
        m.files[i] = OpenFile{};
        if (i < 3) {
            m.files[i].used = true;
            m.files[i].fd = i;
            m.files[i].refs = 1;
        }
    }
    for (Search& s : m.searches) {
        if (s.dir >= 0)
            ::close(s.dir);
        s = Search{};
    }
    m.exited = false;
    m.exit_status = 0;
    m.instructions = 0;
}

bool open_root(Machine& m) {
    if (m.top >= 0)
        ::close(m.top);
    m.top = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return m.top >= 0;
}

void end_program(Machine& m, int status) {
    m.exited = true;
    m.exit_status = status & 0xFF;
}

void program_fault(Machine& m, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    end_program(m, 1);
}

int file_index(const Machine& m, uint16_t handle) {
    if (handle >= JFT_ENTRIES)
        return -1;
    uint8_t index = peek8(m.mem, linear(PSP_SEGMENT, static_cast<uint16_t>(0x18 + handle)));
    if (index >= OPEN_FILES || !m.files[index].used)
        return -1;
    return index;
}

} // namespace pelk
