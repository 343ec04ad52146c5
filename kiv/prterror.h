// Diagnostics, the end of the program, the keyboard interrupt and the
// allocator: what every command of the archiver leans on.
//
// Every diagnostic goes to standard output through `prterror` and is flushed
// at once; only the usage texts go to standard error. The quiet counter,
// raised by each "q" modifier, silences plain texts and messages at 1,
// warnings at 2 and errors at 3; fatal texts always print.
#pragma once

#include <cstddef>
#include <cstdint>

inline int16_t quiet_count = 0;

// Levels: 'M' plain text, 'm' message, 'w' warning, 'e' error, 'F' fatal
// text that returns, 'f' fatal that ends the program with status 1. Any other
// level is itself a fatal "Internal error.".
void prterror(char level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Ends the program with `status` after restoring the break flag and removing
// any temporary file still pending. Destructors of locals do not run.
[[noreturn]] void exit_program(int status);

// Saves and clears the break flag, then installs the interrupt handling that
// ends the program.
void setup_break();
int swap_break_flag(int value);

// What a keyboard interrupt does: the system's default (the program ends by
// the signal), nothing (it is lost), or a handler that is called once the
// disposition has been reset to the default.
using Disposition = void (*)();
void INTERRUPT_DEFAULT();
void INTERRUPT_IGNORE();
// Returns the previous disposition.
Disposition set_interrupt(Disposition disposition);
// Acts on a recorded interrupt by the current disposition. Called before
// every CRC block and wherever a read of standard input was interrupted.
void poll_interrupt();
// The handler `setup_break` installs: clean up, then end by the signal.
[[noreturn]] void interrupt_exit();

// Storage that is never given back; never null for a size above 0.
void* must_alloc(size_t size);
[[noreturn]] void out_of_memory();
