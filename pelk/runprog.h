// Running a program member straight out of an archive: the memory check
// that makes the memory sink the member's output, the start of the decoded
// image with its command tail and control blocks (`runprog`), and the
// processing of an ".exe" header with its relocations (`exehdr`).
//
// The program runs in the emulated PC of pelk/emu/ in the extractor's own
// process, in the place the extractor's own PSP gives it; when it ends, its
// exit status ends the extractor.
#pragma once

#include <cstdint>

#include "common/records.h"
#include "pelk/emu/cpu.h"
#include "pelk/emu/machine.h"

namespace pelk {

// The machine of this run.
Machine& machine();

// Brings the machine up when the driver starts in run mode and takes the
// memory figures from its PSP.
void start_machine();

// The memory check before a program member is decoded: ends the run with
// "File too big to load" when the image cannot be loaded, and otherwise
// points the memory sink at the first free paragraph and gives
// MEMORY_HANDLE as the member's output.
int memcheck(const DirEntry& e);

struct StartValues {
    uint16_t ss = 0, sp = 0, cs = 0, ip = 0;
    bool exe = false;
};

// Processes the ".exe" header of the image at image_segment:0: the start
// values, the relocations applied, the load module moved to the image's
// start. Ends the run with "File too big to load" when the header asks for
// more memory than the PSP's block has.
StartValues exehdr(Machine& m, uint16_t image_segment, uint16_t size);

// Everything the start does but the run: the start values, the command tail
// made of `count` arguments, the two control blocks, the transfer area, the
// image copied to PSP:0100, and the registers the program starts with.
Regs setup_program(Machine& m, uint16_t image_segment, int count, char** arguments, uint16_t size);

// Starts the image and ends the process with the program's exit status;
// returns only when the program could not be started.
void runprog(uint16_t image_segment, int count, char** arguments, uint16_t size);

} // namespace pelk
