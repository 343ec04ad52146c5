// The DOS and BIOS services of the emulated PC: interrupt 21h as one switch
// on AH, interrupt 20h, the BIOS teletype (10h), keyboard (16h) and clock
// (1Ah), and the CPU's divide error. A service that fails sets the carry
// flag and the DOS error code in AX; a function or an interrupt that is not
// served is such a failure too, so a program never ends the extractor by
// asking for something the machine does not have.
//
// The file services (files.cpp) keep the program inside the directory the
// machine booted in: it is the root of drive C:, "\" and "/" both separate
// names, names match host files without regard to case, ".." cannot climb
// above the root, and symbolic links and special files do not exist for the
// program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pelk/emu/cpu.h"
#include "pelk/emu/machine.h"

namespace pelk {

constexpr uint16_t ERROR_INVALID_FUNCTION = 0x01;
constexpr uint16_t ERROR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t ERROR_PATH_NOT_FOUND = 0x03;
constexpr uint16_t ERROR_TOO_MANY_OPEN_FILES = 0x04;
constexpr uint16_t ERROR_ACCESS_DENIED = 0x05;
constexpr uint16_t ERROR_INVALID_HANDLE = 0x06;
constexpr uint16_t ERROR_MCB_DESTROYED = 0x07;
constexpr uint16_t ERROR_INSUFFICIENT_MEMORY = 0x08;
constexpr uint16_t ERROR_INVALID_BLOCK = 0x09;
constexpr uint16_t ERROR_INVALID_ACCESS = 0x0C;
constexpr uint16_t ERROR_INVALID_DRIVE = 0x0F;
constexpr uint16_t ERROR_NO_MORE_FILES = 0x12;

// The character a console read gives at the end of standard input.
constexpr uint8_t END_OF_INPUT = 0x1A;

inline void ok(Regs& r) { r.flags = static_cast<uint16_t>(r.flags & ~FLAG_CARRY); }
inline void fail(Regs& r, uint16_t error) {
    r.flags = static_cast<uint16_t>(r.flags | FLAG_CARRY);
    r.ax = error;
}

// Serves interrupt `vector` with the program's registers.
void serve(Machine& m, Regs& r, uint8_t vector);
// The CP/M-style call through PSP:0005: function CL, the functions up to 24h.
void serve_cpm(Machine& m, Regs& r);

// Interrupt 21h file functions (files.cpp), each on the registers as DOS
// takes them.
void dos_create(Machine& m, Regs& r);     // 3Ch
void dos_open(Machine& m, Regs& r);       // 3Dh
void dos_close(Machine& m, Regs& r);      // 3Eh
void dos_read(Machine& m, Regs& r);       // 3Fh
void dos_write(Machine& m, Regs& r);      // 40h
void dos_delete(Machine& m, Regs& r);     // 41h
void dos_seek(Machine& m, Regs& r);       // 42h
void dos_attributes(Machine& m, Regs& r); // 43h
void dos_ioctl(Machine& m, Regs& r);      // 44h
void dos_duplicate(Machine& m, Regs& r);  // 45h
void dos_find_first(Machine& m, Regs& r); // 4Eh
void dos_find_next(Machine& m, Regs& r);  // 4Fh
void dos_file_time(Machine& m, Regs& r);  // 57h

// The console: standard input and output through the program's handles 0
// and 1. `console_read` waits for a byte and gives -1 at the end of the
// input; `console_ready` tells whether a byte can be read at once, and
// `console_peek` gives that byte, or -1, leaving it to be read.
int console_read(Machine& m);
bool console_ready(Machine& m);
int console_peek(Machine& m);
void console_write(Machine& m, const void* bytes, size_t count);
// Drops what was typed ahead on a terminal.
void console_flush(Machine& m);

} // namespace pelk
