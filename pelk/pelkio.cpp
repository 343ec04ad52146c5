/*
 * Wraps the POSIX descriptor calls and builds the console output, number fields, member output,
 * stored copy and archive search on them. A stored member's bytes go from hread through crc_block
 * to blkwrite, which sends them to a file, to emulated memory or nowhere. The state is in
 * file-level variables, so there is one sink, one search and one partial output at a time.
 * set_memory_sink must come before a write to MEMORY_HANDLE, and nextarc(0) before nextarc(1).
 * SIGINT merely sets a flag; act_on_interrupt ends the process later, from ordinary code.
 */
#include "pelk/pelkio.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/crc.h"
#include "common/dosstamp.h"

namespace pelk {

int hopen(const char* name) { return ::open(name, O_RDONLY | O_CLOEXEC); }

int hcreate(const char* name) { return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }

int hclose(int handle) { return ::close(handle) == 0 ? 0 : -1; }

// Reads on until `count` bytes are in or the input ends. An error after some bytes gives the short
// count and not -1, so callers compare the result with `count`.
long hread(int handle, void* buffer, size_t count) {
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(handle, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done ? static_cast<long>(done) : -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

// Goes on after a partial write. As in hread, an error after some bytes shows up as a short count.
long hwrite(int handle, const void* buffer, size_t count) {
    const auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(handle, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done ? static_cast<long>(done) : -1;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

int hseek(int handle, uint32_t offset) {
    return ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? -1 : 0;
}

int hsetftime(int handle, uint16_t date, uint16_t time) {
    std::time_t t = time_from_dos_stamp(DosStamp{date, time});
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = t;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::futimens(handle, times) == 0 ? 0 : -1;
}

int hdelete(const char* name) { return ::unlink(name) == 0 ? 0 : -1; }

int hcreate_unique(char* name_template) {
    int fd = ::mkstemp(name_template);
    if (fd < 0)
        return -1;
    // mkstemp creates the file for its owner alone. The mask can only be read by setting it, so it
    // is cleared and put back at once; a mask of 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

int hrename(const char* from, const char* to) { return ::rename(from, to) == 0 ? 0 : -1; }

void conputc(char c) { hwrite(1, &c, 1); }

int congetche() {
    unsigned char c;
    for (;;) {
        ssize_t n = ::read(0, &c, 1);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR) {
            crc_block(nullptr, 0); // acts on a recorded interrupt
            continue;
        }
        // A read error counts as the end of the input as well.
        return CONSOLE_EOF;
    }
    // Only the echo is changed: the caller still gets the line feed. The byte is unsigned, so FFh
    // returns 255 and differs from CONSOLE_EOF.
    conputc(c == '\n' ? '\r' : static_cast<char>(c));
    return c;
}

// _Exit runs no destructors or exit handlers and flushes no stdio buffers; output made with hwrite
// has already left the process.
void terminate(int status) { std::_Exit(status & 0xFF); }

void putstr(const char* text) {
    if (text)
        hwrite(1, text, std::strlen(text));
}

void prtmsg(char level, const char* first, const char* second, const char* third) {
    if (level == 'e')
        putstr("ERROR:  ");
    else if (level == 'f')
        putstr("FATAL:  ");
    putstr(first);
    putstr(second);
    putstr(third);
    if (level == 'f')
        terminate(1);
}

// A failed read and a byte FFh both give -1; a caller that must tell them apart needs hread.
signed char readbyte(int handle) {
    char c = 0;
    if (hread(handle, &c, 1) != 1)
        return -1;
    return static_cast<signed char>(c);
}

// Fills in digits from the right; `buffer` needs `width` bytes. With fill '0' and width 3, 7 gives
// "07", while 100 still has a 1 left when the two places are used up and gives "**".
char* numfield(char fill, int32_t value, char* buffer, int width) {
    const int field = width - 1;
    std::memset(buffer, fill, static_cast<size_t>(field));
    buffer[field] = '\0';
    bool overflow = value < 0;
    if (!overflow) {
        int at = field;
        do {
            if (at == 0) {
                overflow = true;
                break;
            }
            buffer[--at] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
    }
    if (overflow)
        std::memset(buffer, '*', static_cast<size_t>(field));
    return buffer;
}

// The share saved, in percent, rounded through tenths: 3 bytes stored as 1 give 2000 / 3 = 666,
// then 671 / 10 = 67. A member that grew noticeably gives a negative value, which putsizes shows
// as asterisks.
int16_t cf_percent(int32_t unpacked, int32_t stored) {
    // Both sizes shrink by 16 together, which nearly keeps their ratio and leaves room for the
    // factor 1000: 1,000,000 becomes 62,500, then 3,906.
    while (unpacked > 10000) {
        unpacked >>= 4;
        stored >>= 4;
    }
    if (unpacked == 0)
        return 0;
    // 32-bit two's-complement steps, wrapping as the machine's did: a
    // damaged entry can hold sizes whose arithmetic overflows.
    auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    const int32_t saved = wrap(int64_t{unpacked} - stored);
    const int32_t per_mille = wrap(int64_t{wrap(int64_t{saved} * 1000)} / unpacked);
    return static_cast<int16_t>(wrap(int64_t{per_mille} + 5) / 10);
}

void putsizes(int32_t unpacked, int32_t stored) {
    char line[32];
    // Reused for three numbers, so each must be copied into `line` before the next numfield call.
    char field[12];
    std::strcpy(line, numfield(' ', unpacked, field, 9));
    std::strcat(line, numfield(' ', cf_percent(unpacked, stored), field, 5));
    std::strcat(line, "% ");
    std::strcat(line, numfield(' ', stored, field, 9));
    putstr(line);
}

namespace {

uint8_t* sink_base = nullptr;
uint16_t sink_offset = 0;

} // namespace

void set_memory_sink(uint8_t* segment_base, uint16_t offset) {
    sink_base = segment_base;
    sink_offset = offset;
}

uint16_t memory_sink_offset() { return sink_offset; }

// The two pseudo-handles report the full count, so a caller's short-write test can fail only on a
// real handle.
long blkwrite(int handle, const void* buffer, size_t count) {
    if (handle == DISCARD_HANDLE)
        return static_cast<long>(count);
    if (handle == MEMORY_HANDLE) {
        const auto* p = static_cast<const uint8_t*>(buffer);
        for (size_t i = 0; i < count; ++i)
            sink_base[sink_offset++] = p[i]; // the offset wraps within the segment
        return static_cast<long>(count);
    }
    return hwrite(handle, buffer, count);
}

// Works in blocks: 20,000 bytes go as 8,192, 8,192 and 3,616. A size of zero or less copies
// nothing and gives 0.
int copystored(int input, int output, int32_t size) {
    alignas(64) static uint8_t block[COPY_BLOCK];
    while (size > 0) {
        size_t n = size < static_cast<int32_t>(COPY_BLOCK) ? static_cast<size_t>(size) : COPY_BLOCK;
        size -= static_cast<int32_t>(n);
        if (hread(input, block, n) != static_cast<long>(n))
            return 3;
        // The CRC comes before the write and also for discarded output, so a member can be tested
        // without being stored.
        crc_block(block, n);
        if (output != DISCARD_HANDLE && blkwrite(output, block, n) != static_cast<long>(n))
            return 2;
    }
    return 0;
}

uint16_t crc_table[256];

void mkcrctab() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = 0, d = i;
        for (int k = 0; k < 8; ++k) {
            // The lowest bit goes first, hence the right shifts. Entry 1 starts as A001h and ends
            // as C0C1h after eight steps.
            c = ((c ^ d) & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
            d >>= 1;
        }
        crc_table[i] = static_cast<uint16_t>(c);
    }
}

namespace {

// The search state: the pattern, the names found on the first call, the
// first-call flag and the result name.
constexpr size_t NAME_MAX_BYTES = 4096;
char search_pattern[NAME_MAX_BYTES];
std::string search_result;
// True from the start of a search until nextarc gives its first result.
bool search_first = false;
size_t search_prefix = 0;
std::vector<std::string> search_found;
size_t search_next = 0;

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The archive search matches as the names' own system did: "*.*" finds
// every file.
bool found_matches(const char* name, const char* pattern) {
    return std::strcmp(pattern, "*.*") == 0 || match_folded(name, pattern);
}

bool is_regular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The regular files of the pattern's directory that match its last
// component, in byte order of their names, so that archives are taken in
// the same order wherever the directory lives.
void read_directory() {
    search_found.clear();
    search_next = 0;
    std::string prefix(search_pattern, search_prefix);
    DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (!dir)
        return;
    const char* wildcard = search_pattern + search_prefix;
    while (dirent* ent = ::readdir(dir)) {
        if (found_matches(ent->d_name, wildcard) && is_regular(prefix + ent->d_name))
            search_found.push_back(prefix + ent->d_name);
    }
    ::closedir(dir);
    std::sort(search_found.begin(), search_found.end());
}

} // namespace

// The directory is read once, on the first call with 1, so files created later are not found. A
// returned name lies in this file's own storage and holds until the next call.
const char* nextarc(int what, const char* pattern) {
    if (what == 0) {
        std::strncpy(search_pattern, pattern, NAME_MAX_BYTES - 1);
        search_pattern[NAME_MAX_BYTES - 1] = '\0';
        search_first = true;
        const char* last = nullptr;
        for (const char* c = search_pattern; *c; ++c)
            if (*c == '/' || *c == '\\' || *c == ':')
                last = c;
        // For "arc/x*.z" the prefix is 4 long, leaving "x*.z" as the wildcard.
        search_prefix = last ? static_cast<size_t>(last - search_pattern + 1) : 0;
        return nullptr;
    }
    if (search_first)
        read_directory();
    if (search_next < search_found.size()) {
        search_first = false;
        search_result = search_found[search_next++];
        return search_result.c_str();
    }
    // Still set here means that nothing matched or the directory could not be opened.
    if (search_first) {
        search_first = false;
        return search_pattern;
    }
    return nullptr;
}

// Keeps just the latest star and retries from it: for "*b" and "abb", the star takes "a", then
// "ab" once the first "b" leaves a character over.
bool match_folded(const char* name, const char* pattern) {
    const char *n = name, *p = pattern, *star_p = nullptr, *star_n = nullptr;
    for (;;) {
        if (fold(*p) == fold(*n)) {
            if (*n == '\0')
                return true;
            ++p;
            ++n;
        } else if (*n != '\0' && *p == '?') {
            ++p;
            ++n;
        } else if (*p == '*') {
            star_p = ++p;
            star_n = n;
        } else if (star_p && *star_n != '\0') {
            p = star_p;
            n = ++star_n;
        } else {
            return false;
        }
    }
}

MemoryFigures memory;

namespace {

volatile std::sig_atomic_t interrupted = 0;
// The pointer is kept, not a copy, so the name must stay valid until another or null is set.
const char* partial_output = nullptr;

extern "C" void record_interrupt(int) { interrupted = 1; }

void act_on_interrupt() {
    if (!interrupted)
        return;
    if (partial_output)
        ::unlink(partial_output);
    // Restoring the default action and raising the signal again lets the parent process see a
    // death by SIGINT.
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

} // namespace

void install_interrupt() {
    struct sigaction sa {};
    // No SA_RESTART is set, so a waiting read fails with EINTR; that is how congetche can act on
    // the key while it waits for an answer.
    sa.sa_handler = record_interrupt;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    crc_poll = act_on_interrupt;
}

void set_partial_output(const char* name) { partial_output = name; }

void poll_interrupt() { act_on_interrupt(); }

} // namespace pelk
