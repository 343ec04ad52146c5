// The emulated PC as a record: its memory and the state of the DOS layer
// that serves the program (open files, directory searches, the transfer
// area, the break flag), and `boot`, which makes the machine as DOS leaves it
// for the extractor: the vector table and its stubs, the BIOS data, the
// environment, the chain of memory blocks and the PSP with its standard
// handles.
//
// The program's files are host files under one directory, the current
// directory when the machine boots, which the program sees as the root of
// drive C:.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pelk/emu/memory.h"

namespace pelk {

constexpr int OPEN_FILES = 32;  // open files of the whole machine
constexpr int JFT_ENTRIES = 20; // the program's handles, the table at PSP:0018
constexpr uint8_t JFT_FREE = 0xFF;
constexpr int SEARCHES = 8;     // directory searches kept at once

struct OpenFile {
    bool used = false;
    int fd = -1;        // the host descriptor; 0, 1 and 2 are never closed
    int refs = 0;       // handles that name this file
    uint8_t access = 2; // 0 read, 1 write, 2 both
    int pushback = -1;  // a byte an input-status call read ahead
};

// One entry a directory search found: its host name, its name as the
// program sees it (8.3, upper case) and whether it is a directory.
struct FoundEntry {
    std::string host;
    std::string dos;
    bool directory = false;
};

// A directory search. The program's transfer area names it by its slot and
// generation, so a search the program abandoned is simply reused.
struct Search {
    uint32_t generation = 0;
    int dir = -1; // host descriptor of the directory searched
    std::vector<FoundEntry> found;
};

struct Machine {
    Memory mem{};
    uint16_t dta_segment = PSP_SEGMENT;
    uint16_t dta_offset = 0x80;
    bool break_check = false;
    std::array<OpenFile, OPEN_FILES> files{};
    int top = -1; // host descriptor of the directory the program sees as C:\ .
    std::array<Search, SEARCHES> searches{};
    uint32_t search_generation = 0;
    int next_search = 0;
    bool exited = false;
    int exit_status = 0;
    uint64_t instructions = 0;
    // Acts on a recorded keyboard interrupt; may end the process.
    void (*poll)() = nullptr;
};

// Makes the machine as DOS leaves it for the extractor. Memory outside the
// areas it fills keeps what it held, zeros in a new machine: clearing all
// of it would only cost the pages it touches.
void boot(Machine& m);
// Makes the current directory the program's root of drive C:. False when it
// cannot be opened.
[[nodiscard]] bool open_root(Machine& m);

// Ends the program with an exit status (its low 8 bits).
void end_program(Machine& m, int status);

// Ends the program for a fault of its own: the text goes to standard output,
// the status is 1.
void program_fault(Machine& m, const std::string& text);

// The program's handle table entry `handle` as an index into m.files, or -1
// when the handle names no open file.
int file_index(const Machine& m, uint16_t handle);

} // namespace pelk
