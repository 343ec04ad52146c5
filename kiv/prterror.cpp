/*
 * Prints the program's diagnostics, ends the program, acts on keyboard interrupts and hands out
 * storage. An interrupt is only recorded when it arrives; `poll_interrupt` acts on it later, at
 * points where the program can stop. Both ways out, `exit_program` and `interrupt_exit`, go
 * through `finish`, which restores the break flag and removes pending temporary files.
 * `setup_break` has to run early, since it saves the flag that `finish` puts back.
 */
#include "kiv/prterror.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/crc.h"
#include "host/file.h"
#include "host/system.h"

void prterror(char level, const char* format, ...) {
    const char* prefix = nullptr;
    int most_quiet = 0; // the highest quiet count at which the level prints
    switch (level) {
    case 'M': prefix = "";                     most_quiet = 0;  break;
    case 'm': prefix = "Kiv:  ";               most_quiet = 0;  break;
    case 'w': prefix = "Kiv:  WARNING:  ";     most_quiet = 1;  break;
    case 'e': prefix = "Kiv:  ERROR:  ";       most_quiet = 2;  break;
    case 'F':
    case 'f': prefix = "Kiv:  FATAL:  ";       most_quiet = INT16_MAX; break;
    // The nested call ends the program, so `prefix` is never null below.
    default: prterror('f', "Internal error.\n");
    }
    if (quiet_count <= most_quiet) {
        std::fputs(prefix, stdout);
        va_list args;
        va_start(args, format);
        std::vfprintf(stdout, format, args);
        va_end(args);
        std::fflush(stdout);
    }
    // Only "f" ends the program here; "F" prints the same prefix and returns, so that more text
    // can follow.
    if (level == 'f')
        exit_program(1);
}

namespace {

int saved_break_flag = 0;
int break_flag = 0; // the host has no break-check flag; kept for its contract
Disposition disposition = INTERRUPT_DEFAULT;
bool handler_installed = false;

void finish() {
    swap_break_flag(saved_break_flag);
    host::remove_pending_temporaries();
}

} // namespace

void exit_program(int status) {
    finish();
    std::exit(status);
}

int swap_break_flag(int value) {
    int old = break_flag;
    break_flag = value;
    return old;
}

void setup_break() {
    saved_break_flag = swap_break_flag(0);
    set_interrupt(interrupt_exit);
    // `operator new` would call a handler that returned again and again; this one ends the program
    // instead.
    std::set_new_handler([] { out_of_memory(); });
}

// Both are markers, compared by address in `poll_interrupt` and never called there.
void INTERRUPT_DEFAULT() {}
void INTERRUPT_IGNORE() {}

Disposition set_interrupt(Disposition d) {
    // The recorder and the CRC hook are set up once, on the first call; later calls only swap the
    // disposition.
    if (!handler_installed) {
        host::install_interrupt_recorder();
        crc_poll = poll_interrupt;
        handler_installed = true;
    }
    Disposition old = disposition;
    disposition = d;
    return old;
}

void poll_interrupt() {
    if (!host::interrupt_pending())
        return;
    host::clear_interrupt();
    if (disposition == INTERRUPT_IGNORE)
        return;
    if (disposition == INTERRUPT_DEFAULT) {
        std::fflush(stdout);
        host::die_by_interrupt();
    }
    Disposition handler = disposition;
    // Reset before the call, so that an interrupt polled while the handler runs ends the program
    // instead of entering the handler again.
    disposition = INTERRUPT_DEFAULT;
    handler();
}

void interrupt_exit() {
    finish();
    std::fflush(stdout);
    host::die_by_interrupt();
}

namespace {

unsigned char* chunk_next = nullptr;
size_t chunk_left = 0;
// Every chunk ever taken: storage is never given back, and this list (never
// destroyed) keeps it reachable rather than leaked.
std::vector<void*>* const chunks = new std::vector<void*>;

} // namespace

void* must_alloc(size_t size) {
    if (size == 0)
        return nullptr;
    // What is left of the old chunk is given up when the request does not fit. A request for 400
    // bytes tries 512, then 425, and stops there, because the next step, 350, would be too small.
    if (chunk_left < size) {
        size_t chunk = size > 512 ? size : 512;
        void* p = nullptr;
        // On a crowded heap ask for less, but never less than is needed.
        while (!(p = std::malloc(chunk)) && (chunk / 6) * 5 >= size)
            chunk = (chunk / 6) * 5;
        if (p)
            chunks->push_back(p);
        chunk_next = static_cast<unsigned char*>(p);
        chunk_left = p ? chunk : 0;
    }
    if (chunk_left < size)
        out_of_memory();
    void* result = chunk_next;
    chunk_next += size;
    chunk_left -= size;
    return result;
}

void out_of_memory() {
    prterror('f', "Ran out of memory.\n");
    exit_program(1); // not reached: level "f" ends the program
}
