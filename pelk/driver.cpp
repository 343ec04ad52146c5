/*
 * Runs one command of the extractor over each archive that matches a pattern. `pelk_main` checks
 * the command line and sets the mode, `driver` loops over the archives found, `walk_archive`
 * follows the entry chain of one, and each selected member goes to the listing or to
 * `extract_member`. The command, modifier and error count are shared by all of them. Damage to one
 * archive is counted and the loop goes on; the count becomes the exit status. In run mode the
 * first intact matching program takes over instead.
 */
#include "pelk/driver.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/chain.h"
#include "common/crc.h"
#include "common/records.h"
#include "pelk/listing.h"
#include "pelk/pelkio.h"
#include "pelk/runprog.h"

namespace pelk {

namespace {

constexpr size_t NAME_BYTES = 4096 + 16;

int errors = 0;
bool overwrite_all = false;
char command = 0;  // 'l', 'x' or 't'
char modifier = 0; // the second character of the command word, or 0
bool run_mode = false;

char archive_pattern[NAME_BYTES];
char program_com[NAME_BYTES];
char program_exe[NAME_BYTES];
int program_count = 0;      // the started program's own arguments
char** program_arguments = nullptr;

[[noreturn]] void usage() {
    putstr("Pelk, the stand-alone extractor for kiv archives\r\n");
    putstr("Version 2.1 (1987/08/08)\r\n");
    putstr("Usage: pelk {lxt}[cpx] archive[.kiv] [file | ^file]...\r\n");
    putstr("in {}: l = list, x = extract, t = test\r\n");
    putstr("in []: c = show comments, p = pipe to standard output, x = execute \r\n");
    putstr("       f = fast listing in columns\r\n");
    terminate(1);
}

// Copies `text` into a buffer of NAME_BYTES, cut if it must be (names are
// limited only by the host, whose paths are shorter).
void copy_into(char* buffer, const char* text, const char* tail = "") {
    size_t n = std::strlen(text);
    size_t t = std::strlen(tail);
    // The tail is kept whole and the text gives way: with ".com", at most 4112 - 1 - 4 = 4107
    // bytes of it are copied.
    if (n + t >= NAME_BYTES)
        n = NAME_BYTES - 1 - t;
    std::memcpy(buffer, text, n);
    std::memcpy(buffer + n, tail, t + 1);
}

// True only when members become files on disk: "xp" writes to standard output and "xx" loads a
// program, so neither can overwrite anything.
bool plain_extract() { return command == 'x' && modifier != 'p' && modifier != 'x'; }

// Reads the answer to the overwrite question: the first character, then the
// rest of the line up to its end, dropped. The end of the input answers "n".
char overwrite_answer(const char* name) {
    for (;;) {
        prtmsg('m', "Overwrite ", name, " (Yes/No/All)? ");
        int answer = congetche();
        int c = answer;
        // When the first character is itself a line end, nothing more is read, and the question is
        // asked again.
        while (c != '\r' && c != '\n' && c != CONSOLE_EOF)
            c = congetche();
        if (c == CONSOLE_EOF)
            conputc('\r');
        conputc('\n');
        // Only an end of input in place of the first character means "n"; a "y" cut off by the end
        // of input still counts as yes.
        if (answer == CONSOLE_EOF)
            return 'n';
        if (answer == 'y' || answer == 'n' || answer == 'a')
            return static_cast<char>(answer);
    }
}

bool exists(const char* name) {
    int h = hopen(name);
    if (h < 0)
        return false;
    hclose(h);
    return true;
}

// Whether a file of this name could be created or written over.
bool writable(const char* name) {
    // A missing file passes here; whether the directory allows a new one shows when the temporary
    // file is created.
    if (::access(name, F_OK) != 0)
        return true;
    // Opened without O_CREAT or O_TRUNC, so the probe leaves the existing data as it is.
    int h = ::open(name, O_WRONLY | O_CLOEXEC);
    if (h < 0)
        return false;
    ::close(h);
    return true;
}

// An extracted file is written under a temporary name and renamed over its
// target once its data is complete, so that an existing file is never lost
// to a transfer that fails or is interrupted.
struct Output {
    int handle = DISCARD_HANDLE;
    bool file = false;
    bool target_existed = false;
    // It has no directory part, and neither has a name that went through `safename`, so the rename
    // stays within the current directory.
    char temp_name[32] = ".pelkXXXXXX";
};

// Gives up the temporary file and leaves the target untouched. Without one (test, pipe or run
// mode) it does nothing, so error paths can call it in every mode.
void drop_output(Output& out) {
    if (!out.file)
        return;
    hclose(out.handle);
    hdelete(out.temp_name);
    set_partial_output(nullptr);
    out.file = false;
}

void keep_output(Output& out, const char* name) {
    if (!out.file)
        return;
    // The handle is closed here, so whatever needs it, such as setting the file time, must come
    // before this call.
    hclose(out.handle);
    set_partial_output(nullptr);
    if (hrename(out.temp_name, name) != 0)
        hdelete(out.temp_name);
    out.file = false;
}

void extract_member(DirEntry& e, char* name, int archive) {
    auto major = static_cast<int8_t>(e.need_major);
    auto minor = static_cast<int8_t>(e.need_minor);
    // Members that need up to version 1.0 are taken; 1.1 or 2.0 is refused before any output is
    // made.
    if (major > 1 || (major == 1 && minor > 0)) {
        prtmsg('e', "A higher version of Rud is needed to extract ", name, "\r\n");
        return;
    }
    // Done before the name is used, so that the question, the messages and the file on disk all
    // have the same name.
    safename(name);

    if (plain_extract() && !overwrite_all && exists(name)) {
        char answer = overwrite_answer(name);
        // "a" holds for the rest of the run, across archives; "y" covers this member alone.
        if (answer == 'a')
            overwrite_all = true;
        if (answer == 'n') {
            prtmsg('m', "Skipping ", name, "\r\n");
            return;
        }
    }

    Output out;
    if (command == 't') {
        out.handle = DISCARD_HANDLE;
    } else if (modifier == 'p') {
        out.handle = 1;
    } else if (run_mode) {
        out.handle = memcheck(e);
    } else {
        // Noted before anything is written, for the unknown method below. The `writable` test is
        // needed because a rename asks for no write permission on the file it replaces, so a
        // read-only target would otherwise be lost.
        out.target_existed = exists(name);
        out.handle = writable(name) ? hcreate_unique(out.temp_name) : -1;
        if (out.handle < 0) {
            prtmsg('e', "Couldn't open ", name, " for output.\r\n");
            return;
        }
        out.file = true;
        set_partial_output(out.temp_name);
    }

    hseek(archive, e.data_offset);
    // The sum builds up while data is copied or decoded, so a value left from the member before
    // would make this one fail its check.
    running_crc = 0;
    // A program is loaded without a word of progress.
    if (!run_mode)
        putstr(name);
    if (modifier == 'p') {
        putstr(":\r\n");
    } else if (!run_mode) {
        char pad[16] = "             "; // to 13 columns
        size_t length = std::strlen(name);
        // Cuts the 13 blanks to what is missing: a name of 9 characters leaves 4, and one of 13 or
        // more leaves none.
        pad[length < 13 ? 13 - length : 0] = '\0';
        putstr(pad);
        putstr("-- ");
    }

    int result;
    if (e.method == METHOD_STORED) {
        result = copystored(archive, out.handle, static_cast<int32_t>(e.stored_size));
    } else if (e.method == METHOD_LZW) {
        // The table's memory is checked first, and a shortage gives 1, the result that is reported
        // below as lack of memory.
        result = memory.free_paragraphs < LZW_TABLE_PARAGRAPHS ? 1 : lzw_decode_member(archive, out.handle);
    } else {
        prtmsg('e', "A higher version of Rud is needed to extract ", name, "\r\n");
        // An output file made for the member stays, empty; one that existed
        // keeps its data.
        if (out.target_existed)
            drop_output(out);
        else
            keep_output(out, name);
        return;
    }

    // 1 means too little memory; any other nonzero result is taken as a failed write. The
    // incomplete output is dropped before either message.
    if (result != 0) {
        drop_output(out);
        if (result == 1)
            prtmsg('f', "Out of memory\r\n");
        if (plain_extract() || command == 't')
            prtmsg('e', "Can't write to ", name, "\r\n");
        return;
    }
    // The data is complete but damaged, so it is kept under its name, without the stored date and
    // time, and counted as an error. In run mode the program is not started.
    if (running_crc != e.data_crc) {
        prtmsg('m', "\aWARNING:  Bad CRC.\r\n");
        ++errors;
        keep_output(out, name);
        return;
    }
    if (command == 't') {
        putstr("Ok\r\n");
    } else if (run_mode) {
        hclose(archive);
        runprog(memory.first_free, program_count, program_arguments, static_cast<uint16_t>(e.unpacked_size));
        // Reached only when `runprog` comes back, which means the program did not start.
        prtmsg('f', "Execution failed\r\n");
    } else if (out.file) {
        // Set while the handle is still open, since `keep_output` closes it.
        hsetftime(out.handle, e.file_date, e.file_time);
        keep_output(out, name);
        putstr("extracted\r\n");
    }
}

void walk_archive(int archive, int count, char** patterns, uint16_t& matched) {
    uint8_t bytes[ENTRY_FIXED_SIZE];
    // The one buffer serves the archive header and then each entry, so the header must not be
    // longer than the fixed part of an entry.
    if (hread(archive, bytes, OLD_HEADER_SIZE) != static_cast<long>(OLD_HEADER_SIZE) ||
        get32(bytes, 20) != ARCHIVE_TAG) {
        prtmsg('e', "Invalid archive\r\n");
        hclose(archive);
        ++errors;
        return;
    }
    uint32_t offset = get32(bytes, 24);
    // A chain that comes back to an entry, or leaves the file, would never
    // reach its terminator.
    struct stat st {};
    ChainWalk walk;
    // When the size is unknown, the largest value stands in for it, so no offset counts as outside
    // the file.
    walk.file_size = ::fstat(archive, &st) == 0 ? static_cast<uint64_t>(st.st_size) : UINT64_MAX;
    for (;;) {
        DirEntry e;
        // The order matters: the offset is checked before the seek, and the entry is decoded only
        // after a full read, so the tag is never taken from stale bytes.
        if (!chain_visit(walk, offset) || hseek(archive, offset) != 0 ||
            hread(archive, bytes, ENTRY_FIXED_SIZE) != static_cast<long>(ENTRY_FIXED_SIZE) ||
            (decode_entry_fixed(e, bytes), e.tag != ARCHIVE_TAG)) {
            prtmsg('e', "Bad entry in archive\r\n");
            hclose(archive);
            ++errors;
            return;
        }
        // The entry without a successor is the terminator, not a member: it is neither listed nor
        // extracted, and an empty archive consists of it alone.
        if (e.next_offset == 0) {
            hclose(archive);
            return;
        }
        char name[SHORT_NAME_SIZE + 1];
        std::memcpy(name, e.short_name.data(), SHORT_NAME_SIZE);
        // The stored name may fill its whole field, so the copy has one byte more for the
        // terminator.
        name[SHORT_NAME_SIZE] = '\0';

        bool taken;
        // Either extension will do, and whichever entry comes first in the chain is tried first.
        if (run_mode)
            taken = !e.deleted && (wildmatch(name, program_com) || wildmatch(name, program_exe));
        else
            taken = selected(name, count, patterns);
        if (taken) {
            ++matched;
            if (command == 'l')
                listmember(e, name, archive, modifier);
            else
                extract_member(e, name, archive);
        }
        offset = e.next_offset;
    }
}

[[noreturn]] void driver(const char* archive_arg, int count, char** patterns) {
    memory = MEMORY_PLAN;
    if (run_mode)
        start_machine();
    const char* last = nullptr;
    for (const char* c = archive_arg; *c; ++c)
        if (*c == '.' || *c == '/' || *c == '\\')
            last = c;
    // Only a dot after the last separator counts as an extension: "arc.kiv" stays as it is, while
    // "dir.old/arc" becomes "dir.old/arc*.kiv".
    copy_into(archive_pattern, archive_arg, last && *last == '.' ? "" : "*.kiv");
    if (run_mode) {
        // `pelk_main` has made sure that there is a first pattern in run mode; it names the
        // program, and the rest are the program's own arguments.
        copy_into(program_com, patterns[0], ".com");
        copy_into(program_exe, patterns[0], ".exe");
        program_count = count - 1;
        program_arguments = patterns + 1;
    }

    // The call with 0 starts the search; the calls with 1 then give one name after another until
    // null.
    nextarc(0, archive_pattern);
    while (const char* found = nextarc(1, archive_pattern)) {
        static char name[NAME_BYTES];
        static char folded_name[NAME_BYTES];
        static char folded_pattern[NAME_BYTES];
        copy_into(name, found);
        uint16_t matched = 0;
        start_archive_listing();

        // The archive is opened under the name found; the match folds copies.
        copy_into(folded_name, name);
        copy_into(folded_pattern, archive_pattern);
        if (!wildmatch(folded_name, folded_pattern)) {
            // Not a real match: it keeps "No file found" from being printed for an archive that
            // was passed over.
            matched = 1;
        } else {
            int archive = hopen(name);
            if (archive < 0) {
                prtmsg('e', "Couldn't open ", name, "\r\n");
                ++errors;
            } else {
                ++listing.archives_opened;
                if (!run_mode)
                    prtmsg('m', "\r\nArchive ", name, ":\r\n");
                walk_archive(archive, count, patterns, matched);
            }
        }
        if (command == 'l') {
            listend();
            if (modifier == 'f' && matched != 0)
                putstr("\r\n");
        }
        if (!run_mode && matched == 0)
            prtmsg('m', "No file found\r\n");
    }

    // A grand total would only repeat the figures of a single archive.
    if (command == 'l' && modifier != 'f' && listing.archives_opened >= 2)
        listtotal();
    // Run mode gets here only when no archive held a program that could be started.
    if (run_mode)
        prtmsg('f', "No file found\r\n");
    if (errors != 0)
        prtmsg('m', "WARNING:  Errors were detected\r\n");
    terminate(errors);
}

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool wildmatch(char* name, char* pattern) {
    for (char* c = name; *c; ++c)
        *c = fold(*c);
    for (char* c = pattern; *c; ++c)
        *c = fold(*c);
    return match_folded(name, pattern);
}

// An exclusion decides at once, wherever it stands in the list, while an inclusion is only noted:
// with "*.c" and "^a*", "b.c" is taken and "a.c" is not, in either order.
bool selected(char* name, int count, char** patterns) {
    bool any_inclusion = false, included = false;
    for (int i = 0; i < count; ++i) {
        char* p = patterns[i];
        if (p[0] == '^') {
            if (wildmatch(name, p + 1))
                return false;
        } else {
            any_inclusion = true;
            if (wildmatch(name, p))
                included = true;
        }
    }
    return any_inclusion ? included : true;
}

void safename(char* name) {
    static constexpr const char* SAFE =
        "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ@^`{}~!#$%&'()-._";
    bool dot_seen = false;
    for (char* c = name; *c; ++c) {
        *c = static_cast<char>(*c & 0x7F);
        // Only the first dot stays: "a.b.c" becomes "a.b_c".
        if (*c == '.') {
            if (dot_seen)
                *c = '_';
            dot_seen = true;
        }
        // The remainder picks one of the 26 small letters at the start of `SAFE`: "/" is 47, 47 %
        // 26 is 21, which gives "v". Different characters can end up as the same letter.
        if (!std::strchr(SAFE, *c))
            *c = SAFE[static_cast<unsigned char>(*c) % 26];
    }
}

void pelk_main(int argc, char** argv) {
    if (argc < 3)
        usage();
    command = argv[1][0];
    // An empty command word has nothing after its terminator to read, so the modifier is then 0.
    modifier = command ? argv[1][1] : 0;
    if (command != 'l' && command != 'x' && command != 't')
        usage();
    run_mode = command == 'x' && modifier == 'x';
    if (run_mode && argc < 4)
        usage();
    // The CRC table must be ready before the first member is read, and the interrupt handling in
    // place before a temporary file can exist.
    mkcrctab();
    install_interrupt();
    driver(argv[2], argc - 3, argv + 3);
}

} // namespace pelk
