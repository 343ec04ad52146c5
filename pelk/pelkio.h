// The bottom layer of the extractor: handle calls on POSIX descriptors, the
// console, the output helpers and the message routine, number formatting,
// the output sink with its two pseudo-handles, the stored copy, the archive
// search and the memory figures. Output is unbuffered: each output call is
// one write to standard output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/lzw.h"
#include "pelk/emu/memory.h"

namespace pelk {

using ::DISCARD_HANDLE;            // takes any bytes and keeps none
constexpr int MEMORY_HANDLE = -3;  // copies the bytes to the memory sink
constexpr int CONSOLE_EOF = -1;    // what the console gives at the end of its input
constexpr size_t COPY_BLOCK = 8192;

// Handle calls: -1 on failure, as the system reports it.
int hopen(const char* name);   // for reading
int hcreate(const char* name); // create or truncate, normal file
int hclose(int handle);
long hread(int handle, void* buffer, size_t count);
long hwrite(int handle, const void* buffer, size_t count);
int hseek(int handle, uint32_t offset); // from the start
int hsetftime(int handle, uint16_t date, uint16_t time);
int hdelete(const char* name);
// A new file with a unique name made from `name_template`, which ends in six
// "X" and is changed in place; the file gets the permissions a created file
// gets. -1 on failure.
int hcreate_unique(char* name_template);
// Renames `from` over `to`; -1 on failure.
int hrename(const char* from, const char* to);
void conputc(char c);
// Reads one character from standard input and echoes it (a line feed, which
// ends an answer like the Enter key, echoes as the carriage return that key
// gives). CONSOLE_EOF at the end of the input.
int congetche();
[[noreturn]] void terminate(int status);

void putstr(const char* text);
// Level 'e' writes "ERROR:  " first, 'f' "FATAL:  " and then ends the
// process with status 1; any other level writes no prefix.
void prtmsg(char level, const char* first, const char* second = nullptr, const char* third = nullptr);
signed char readbyte(int handle);

// A value in a field of width - 1 characters filled with `fill`; asterisks
// when it is negative or does not fit. Returns the buffer.
char* numfield(char fill, int32_t value, char* buffer, int width);
int16_t cf_percent(int32_t unpacked, int32_t stored);
void putsizes(int32_t unpacked, int32_t stored);

// The memory sink: a 64 KiB segment whose 16-bit offset advances with every
// byte written through MEMORY_HANDLE and wraps within the segment.
void set_memory_sink(uint8_t* segment_base, uint16_t offset);
uint16_t memory_sink_offset();
long blkwrite(int handle, const void* buffer, size_t count);
// Copies `size` stored bytes with the CRC: 0, 2 (a short write) or 3 (a short
// read); the CRC covers every byte read.
int copystored(int input, int output, int32_t size);

// Expands an LZW member from the archive's current position into `output`
// (a handle, DISCARD_HANDLE or MEMORY_HANDLE), its code table in the top
// paragraphs of memory: 0, or 2 when a read or a write failed.
int lzw_decode_member(int archive, int output);

// The table of the reflected CRC-16 (0xA001), computed at start.
void mkcrctab();
extern uint16_t crc_table[256];

// The wildcard match of names without regard to case: "*" any run, "?" any
// one character (never the end), everything else itself.
bool match_folded(const char* name, const char* pattern);

// The archive search: what 0 starts a search for `pattern` (nothing is
// returned), what 1 returns the next regular file that matches, with the
// pattern's directory prefix, in byte order of the names; a search that
// finds nothing at all returns the pattern itself once. Null at the end.
const char* nextarc(int what, const char* pattern);

// The memory figures, set when the driver starts: from the memory plan, and
// in run mode from the emulated machine's PSP (see pelk/emu/memory.h).
extern MemoryFigures memory;

// Keyboard interrupt: SIGINT is recorded and acted on before each CRC block;
// the partial output file, when one is registered, is removed first.
void install_interrupt();
void set_partial_output(const char* name);
// Acts on a keyboard interrupt recorded since: the process ends by the signal.
void poll_interrupt();

} // namespace pelk
