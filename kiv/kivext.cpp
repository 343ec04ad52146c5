#include "kiv/kivext.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <termios.h>
#include <unistd.h>

#include "common/chain.h"
#include "common/crc.h"
#include "common/records.h"
#include "host/file.h"
#include "kiv/basename.h"
#include "kiv/getfile.h"
#include "kiv/kivadd2.h"
#include "kiv/lzwdecode.h"
#include "kiv/machine.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/needed.h"
#include "kiv/parse.h"
#include "kiv/portable.h"
#include "kiv/prterror.h"
#include "kiv/zformat.h"

namespace {

// The longest answer to the overwrite question taken in one read; the rest
// of a longer line is left for the next read.
constexpr size_t ANSWER_LENGTH = 19;

// The modifier letters, counted where the count matters.
struct ExtractOptions {
    bool test = false;        // N: expand and check, write nothing
    bool print = false;       // p: the data goes to standard output
    int overwrite = 0;        // O adds 2, o adds 1; 0 asks before overwriting
    bool no_age_test = false; // S
    int deleted = 0;          // d: deleted members too; dd: only those
    int paths = 0;            // /: use stored directories; //: also create them
    bool below_here = false;  // .: a stored directory from the root goes below "."
    bool volumes = false;     // = or #: the volume sequence
    bool ask_volume = false;  // #: ask before each volume
    bool zformat = false;     // z
    int32_t start = 0;        // @n: 0 for none
    int32_t offset = 0;       // @n,m
};

struct ExtractRun {
    ExtractOptions opt;
    bool file_mode = true; // neither printing nor testing: files are created
    int status = 0;
    int matched = 0; // members selected in the current archive
    int bad_crc = 0; // over the whole run
    int failed = 0;  // transfers that broke off, over the whole run
    uint32_t free_space = 0;
    uint32_t cluster_size = 0;
    // The first entry read in the run turns the offset given after "@n,"
    // into the distance by which every offset of the chain is moved.
    bool adjust_pending = false;
    int32_t offset_adjust = 0;
    Stream* archive = nullptr;
    ArchiveHeader header; // all zeros when read from a start position
    bool header_bad = false;
    Stream* standard_output = nullptr;
};

// A file being written: a temporary file beside its target, which takes the
// target's name only once the member is complete.
struct OutputFile {
    std::optional<host::TempFile> temp;
    Stream* stream = nullptr;
    std::string target;
    bool replaces = false; // a file stands under the target's name
};

// The output the extraction interrupt handler removes.
OutputFile* writing = nullptr;

// An offset of the archive moved by the run's adjustment, in the 32-bit
// arithmetic of the format.
uint32_t adjusted(const ExtractRun& run, uint32_t offset) {
    return offset + static_cast<uint32_t>(run.offset_adjust);
}

ExtractOptions read_modifiers(const std::string& modifiers) {
    ExtractOptions opt;
    for (size_t i = 0; i < modifiers.size(); ++i) {
        const char c = modifiers[i];
        switch (c) {
        case 'e':
        case 'x': break; // the command letter
        case 'N': opt.test = true; break;
        case 'p': opt.print = true; break;
        case 'O': opt.overwrite += 2; break;
        case 'o': opt.overwrite += 1; break;
        case 'S': opt.no_age_test = true; break;
        case 'd': ++opt.deleted; break;
        case '/': ++opt.paths; break;
        case '.': opt.below_here = true; break;
        case 'q': ++quiet_count; break;
        case '=': opt.volumes = true; break;
        case '#':
            opt.volumes = true;
            opt.ask_volume = true;
            break;
        case 'z': opt.zformat = true; break;
        case '@': {
            // Everything after "@" is its numbers.
            const StartPosition at = readstart(std::string_view(modifiers).substr(i + 1));
            opt.start = at.start;
            opt.offset = at.offset;
            i = modifiers.size();
            break;
        }
        default: prterror('f', "Option %c is invalid.\n", c);
        }
    }
    // A single "o" is no request at all; "oo" is "O".
    if (opt.overwrite == 1)
        opt.overwrite = 0;
    if (opt.test && opt.print)
        prterror('f', "Option %c is invalid.\n", 'p');
    if (opt.overwrite > 0 && opt.print)
        prterror('w', "Ignoring option %c.\n", 'O');
    if (opt.test && opt.zformat) {
        prterror('w', "Option %c is invalid.\n", 'N');
        opt.test = false;
    }
    return opt;
}

void query_space(ExtractRun& run) { run.free_space = diskfree(0, run.cluster_size); }

// One byte of standard input, or EOF at its end (or on a failed read). A
// read broken by the keyboard interrupt lets the interrupt act, then goes on.
int read_stdin_byte() {
    for (;;) {
        unsigned char c = 0;
        ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR) {
            poll_interrupt();
            continue;
        }
        return EOF;
    }
}

// Asks before a file is overwritten: 'y', 'n' or 'a'. The end of standard
// input counts as "n", so that a run fed from a file that has run out
// neither loops nor overwrites.
char ask_overwrite(const std::string& name) {
    for (;;) {
        std::printf("Overwrite %s (Yes/No/All)? ", name.c_str());
        std::fflush(stdout);
        // Only what was typed ahead on a terminal is pending input; the
        // lines of a file or pipe are answers given in advance.
        if (::isatty(STDIN_FILENO))
            (void)::tcflush(STDIN_FILENO, TCIFLUSH);
        std::string answer;
        int c = EOF;
        while (answer.size() < ANSWER_LENGTH && (c = read_stdin_byte()) != EOF) {
            answer += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (answer.empty())
            return 'n';
        fold_lower(answer);
        if (answer[0] == 'y' || answer[0] == 'n' || answer[0] == 'a')
            return answer[0];
    }
}

// The question before a volume. True when the answer ends the sequence: a
// "q" anywhere before the line's end. The end of input is a line end.
bool volume_declined() {
    std::fputs("Press <return> or 'q' to quit ", stdout);
    std::fflush(stdout);
    bool quit = false;
    for (int c; (c = read_stdin_byte()) != EOF && c != '\n';)
        if (c == 'q' || c == 'Q')
            quit = true;
    return quit;
}

// The extraction interrupt handler: the file being written goes, and the
// program ends by the signal.
void extraction_interrupt() {
    set_interrupt(INTERRUPT_IGNORE);
    if (writing) {
        arc_close(writing->stream);
        writing->stream = nullptr;
        writing->temp.reset();
    }
    interrupt_exit();
}

// Whether a stored directory reaches above where it is put.
bool climbs(std::string_view dir) {
    size_t at = 0;
    while (at <= dir.size()) {
        size_t slash = dir.find('/', at);
        if (slash == std::string_view::npos)
            slash = dir.size();
        if (dir.substr(at, slash - at) == "..")
            return true;
        at = slash + 1;
    }
    return false;
}

// Prepares the output for `name`. Fails where creating the file itself
// would: a directory or an unwritable file in the way, a directory that is
// missing or closed. An existing file stays as it is for now; the new one
// gets its permissions, as it would have if the old file had been
// truncated and written over.
bool open_output(OutputFile& out, const std::string& name) {
    if (lastcomp(name).empty())
        return false;
    std::optional<mode_t> old_mode;
    int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            old_mode = st.st_mode & 0777;
        ::close(fd);
        if (!old_mode)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    const size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    std::optional<host::TempFile> temp = host::TempFile::create_in(dir);
    if (!temp)
        return false;
    out.temp.emplace(std::move(*temp));
    if (old_mode)
        (void)::fchmod(out.temp->fd(), *old_mode);
    out.stream = arc_from_fd(out.temp->fd());
    out.target = name;
    out.replaces = old_mode.has_value();
    return true;
}

// The member cannot be completed: its temporary file goes.
void drop_output(OutputFile& out) {
    arc_close(out.stream);
    out.stream = nullptr;
    out.temp.reset();
}

// The member is complete: it takes its name.
bool commit_output(OutputFile& out) {
    arc_close(out.stream);
    out.stream = nullptr;
    bool ok = out.temp->commit(out.target);
    out.temp.reset();
    return ok;
}

// The entry at `entry_at` cannot be read: the chain cannot be followed
// further. Unless the header was suspect already, the bytes from there to
// the end of the file are counted as lost to this run.
[[noreturn]] void unreadable_entry(ExtractRun& run, int64_t entry_at) {
    prterror('F', "Invalid or corrupted archive.\n");
    if (!run.header_bad)
        report_rest_of_archive(run.archive, entry_at);
    std::fflush(stdout);
    exit_program(1);
}

// One member: its names, selection, the checks before anything is written,
// the transfer into the output the run asks for, and the verdict.
void extract_member(ExtractRun& run, const DirEntry& e) {
    ExtractOptions& opt = run.opt;
    const bool generations = (run.header.generation_settings & GEN_ON) != 0;

    // The name as stored, case and length kept: only its last component, so
    // that no stored name leads anywhere but where the directory rules say.
    const std::string member_name = copylastcomp(name_for_system(e));
    std::string match_name = full_name(e);
    if (generations)
        addgen(match_name, e);
    std::string dir = e.dir_name_length != 0 ? e.dir_name : std::string();
    if (opt.below_here && !dir.empty() && dir[0] == '/')
        dir.insert(0, ".");

    if (opt.deleted == 0 && e.deleted != 0)
        return;
    if (opt.deleted >= 2 && e.deleted == 0)
        return;
    if (!needed(match_name, e, run.header))
        return;
    ++run.matched;

    if (e.need_major > 1 || (e.need_major == 1 && e.need_minor > 0)) {
        prterror('e', "Kiv %d.%d is needed to extract %s.\n", e.need_major, e.need_minor,
                 member_name.c_str());
        run.status = 1;
        return;
    }

    // Whatever is written goes below the current directory: a directory
    // stored from the root is taken from "." there.
    const bool uses_dir = (opt.paths > 0 || opt.test) && e.dir_name_length != 0;
    const std::string written_dir = !dir.empty() && dir[0] == '/' ? "." + dir : dir;
    std::string output_name =
        uses_dir ? join_path(run.file_mode ? written_dir : dir, member_name) : member_name;
    std::string display_name = output_name;
    if (generations)
        addgen(display_name, e);
    const bool unsafe_dir = uses_dir && climbs(dir);
    if (run.file_mode && (member_name == "." || member_name == ".." || unsafe_dir)) {
        prterror('e', "%s: unsafe path, skipped.\n", display_name.c_str());
        run.status = 1;
        return;
    }
    if (opt.paths >= 2 && !opt.test && uses_dir && !unsafe_dir) {
        std::string path = written_dir;
        makepath(path);
    }

    OutputFile file;
    if (run.file_mode) {
        if (opt.zformat) {
            // The Z-format file is named by the short-name rule of its format.
            output_name = zformat_name(dosname(output_name));
            display_name = short_name_of(e);
            if (generations)
                addgen(display_name, e);
        }
        if (!opt.no_age_test && archive_exists(output_name)) {
            Stream* old = arc_open(output_name, "rb");
            if (!old)
                return;
            uint16_t date = 0, time = 0;
            (void)getfiletime(old, date, time);
            arc_close(old);
            if (compare_stamps(e.file_date, e.file_time, date, time) <= 0) {
                prterror('m', "%-14s -- skipped\n", display_name.c_str());
                return;
            }
        }
        if (opt.overwrite == 0 && archive_exists(output_name)) {
            const char answer = ask_overwrite(output_name);
            if (answer == 'n')
                return;
            if (answer == 'a')
                ++opt.overwrite;
        }
        if (!open_output(file, output_name)) {
            prterror('e', "Can't open %s for output.\n", output_name.c_str());
            run.status = 1;
            query_space(run);
            if (run.free_space < run.cluster_size)
                prterror('f', "I/O error or disk full.\n");
            return;
        }
    }

    if (arc_seek(run.archive, adjusted(run, e.data_offset), 0) != 0) {
        prterror('e', "Could not seek to file data.\n");
        run.status = 1;
        // As when the file had been created empty before the seek; a file
        // that stood there already is left as it was.
        if (run.file_mode && !file.replaces)
            (void)commit_output(file);
        else if (run.file_mode)
            drop_output(file);
        return;
    }

    if (run.file_mode) {
        if (run.cluster_size + e.unpacked_size > run.free_space) {
            query_space(run);
            if (run.cluster_size > run.free_space) {
                drop_output(file);
                prterror('f', "I/O error or disk full.\n");
            }
        }
        if (run.free_space < e.unpacked_size) {
            prterror('e', "Insufficient disk space to extract %s.\n", display_name.c_str());
            drop_output(file);
            return;
        }
    }

    Stream* out = run.file_mode ? file.stream : opt.print ? run.standard_output : null_stream;
    // Standard output is written past its buffer: what it holds goes first.
    std::fflush(stdout);
    if (opt.zformat) {
        std::array<uint8_t, ZFORMAT_HEADER_SIZE> header{};
        encode_zheader(header, zheader_of(e));
        (void)arc_write(out, header.data(), header.size());
        if (e.comment_length != 0) {
            const int64_t at = arc_tell(run.archive);
            if (arc_seek(run.archive, adjusted(run, e.comment_offset), 0) == 0)
                (void)getfile(run.archive, out, e.comment_length, false);
            (void)arc_seek(run.archive, at, 0);
        }
    }

    running_crc = 0;
    if (opt.print)
        prterror('M', "\n\n********\n%s\n********\n", display_name.c_str());
    else if (opt.zformat)
        prterror('m', "%-12s ==> %-12s -- ", display_name.c_str(), output_name.c_str());
    else
        prterror('m', "%-12s -- ", display_name.c_str());
    std::fflush(stdout);

    Disposition previous = INTERRUPT_IGNORE;
    if (run.file_mode) {
        previous = set_interrupt(INTERRUPT_IGNORE);
        if (previous != INTERRUPT_IGNORE) {
            writing = &file;
            set_interrupt(extraction_interrupt);
        }
    }

    int result = 0;
    if (e.method == METHOD_STORED) {
        result = getfile_counted(run.archive, out, e.stored_size, true);
    } else if (opt.zformat) {
        // Packed data is copied as it stands; its CRC is of the unpacked bytes.
        result = getfile_counted(run.archive, out, e.stored_size, false);
    } else if (e.method == METHOD_LZW) {
        const int in_handle = sync_handle(run.archive);
        const int out_handle = opt.test ? DISCARD_HANDLE : sync_handle(out);
        result = lzw_decode(in_handle, out_handle);
        resync_from_handle(run.archive);
        if (!opt.test)
            resync_from_handle(out);
    } else {
        if (run.file_mode) {
            set_interrupt(previous);
            writing = nullptr;
        }
        prterror('e', "File %s:  impossible packing method.\n", member_name.c_str());
        if (run.file_mode)
            drop_output(file);
        return;
    }

    if (run.file_mode) {
        set_interrupt(previous);
        writing = nullptr;
        (void)setfiletime(file.stream, e.file_date, e.file_time);
    }

    if (result != 0) {
        run.status = 1;
        ++run.failed;
        if (run.file_mode)
            drop_output(file);
        if (result == 1)
            out_of_memory();
        if (!opt.print && (result == 2 || result == 3))
            prterror('e', "Insufficient disk space to extract %s.\n", display_name.c_str());
        return;
    }
    // A bad CRC keeps the file: it is the data the archive holds.
    if (run.file_mode && !commit_output(file)) {
        prterror('e', "Can't open %s for output.\n", output_name.c_str());
        run.status = 1;
        return;
    }

    run.free_space -= space_taken(e.unpacked_size, run.cluster_size);
    if (opt.zformat || running_crc == e.data_crc) {
        if (!opt.print)
            prterror('M', opt.test ? "OK\n" : "extracted\n");
        return;
    }
    ++run.bad_crc;
    run.status = 1;
    if (!opt.print) {
        if (!opt.test)
            prterror('M', "extracted   ");
        prterror('w', "\aBad CRC, %s probably corrupted\n", display_name.c_str());
        return;
    }
    std::fputs("\n******\n", stdout);
    prterror('w', "\aBad CRC, %s probably corrupted\n", display_name.c_str());
    std::fputs("\n******\n", stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "WARNING:  \aBad CRC, %s probably corrupted\n", display_name.c_str());
}

// Every member of the archive open in the run, up to the chain's end.
void extract_members(ExtractRun& run) {
    ChainWalk walk = chain_walk_of(run.archive);
    for (;;) {
        const int64_t entry_at = arc_tell(run.archive);
        DirEntry entry;
        // A chain that leads back on itself or out of the file ends the run
        // as an unreadable entry does.
        if (!chain_visit(walk, static_cast<uint64_t>(entry_at)) ||
            read_entry(entry, run.archive) != 0 || entry.tag != ARCHIVE_TAG)
            unreadable_entry(run, entry_at);
        if (entry.next_offset == 0)
            return;
        if (run.adjust_pending) {
            run.offset_adjust = static_cast<int32_t>(static_cast<uint32_t>(run.opt.offset) -
                                                     entry.data_offset);
            run.adjust_pending = false;
        }
        const uint32_t next = adjusted(run, entry.next_offset);
        extract_member(run, entry);
        (void)arc_seek(run.archive, next, 0);
    }
}

} // namespace

uint32_t space_taken(uint32_t size, uint32_t cluster_size) {
    // A cluster size the host could not tell is taken as one byte.
    const uint32_t cluster = cluster_size != 0 ? cluster_size : 1;
    return (size + cluster) / cluster * cluster;
}

void extract(const std::string& archive_name, const std::string& modifiers) {
    ExtractRun run;
    run.opt = read_modifiers(modifiers);
    const ExtractOptions& opt = run.opt;
    run.file_mode = !opt.print && !opt.test;
    run.adjust_pending = opt.offset != 0;
    if (opt.print) {
        // Written straight through in order, whatever kind of file it is.
        run.standard_output = arc_from_fd(STDOUT_FILENO);
        run.standard_output->seekable = false;
    }
    if (opt.volumes)
        makemask(archive_name);

    std::string name = archive_name;
    for (bool first = true;; first = false) {
        if (opt.volumes) {
            run.matched = 0;
            name = nextvolume();
            std::printf("\nNext archive: %s.  ", name.c_str());
            if (opt.ask_volume) {
                if (volume_declined())
                    exit_program(run.status);
            } else {
                std::fputs("\n", stdout);
            }
        }
        run.archive = arc_open(name, "rb");
        if (!run.archive) {
            if (first)
                prterror('f', "Could not open %s.\n", name.c_str());
            prterror('m', "End of sequence.\n");
            exit_program(run.status);
        }

        run.header = ArchiveHeader{};
        run.header_bad = false;
        if (opt.start != 0) {
            prterror('m', "Starting at %ld (offset %ld)\n", static_cast<long>(opt.start),
                     static_cast<long>(opt.offset));
            (void)arc_seek(run.archive, opt.start, 0);
        } else {
            (void)read_header(run.header, run.archive);
            if (!header_consistent(run.header)) {
                prterror('w', "Archive header failed consistency check.\n");
                run.status = 1;
                run.header_bad = true;
            }
            (void)arc_seek(run.archive, run.header.first_entry_offset, 0);
        }
        query_space(run);

        extract_members(run);

        arc_close(run.archive);
        run.archive = nullptr;
        if (run.matched == 0)
            std::fputs("No files matched.\n", stdout);
        if (run.bad_crc > 0)
            prterror('w', "%d File(s) with bad CRC.\n", run.bad_crc);
        else if (opt.test && run.failed == 0) // a member that broke off is no sign of health
            prterror('m', "Archive seems OK.\n");
        std::fflush(stdout);
        if (!opt.volumes)
            exit_program(run.status);
    }
}
