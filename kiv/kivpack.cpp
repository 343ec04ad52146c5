// The pack command: a walk of the source chain that copies each live member
// (entry, separator, data, comment) behind the new header, without decoding
// or checking any data, and the renames that put the result in place.
//
// Each entry goes out first with `next_offset` 0, so that while its data is
// being copied the new file, read as an archive, ends just before it; once
// data and comment are complete the entry is written again with the offset
// of the next one. That rewrite is shielded from the keyboard interrupt: an
// interrupt that arrives during it is acted on only once the entry is
// whole, and the temporary file is left behind as a readable archive.
#include "kiv/kivpack.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/chain.h"
#include "common/records.h"
#include "host/file.h"
#include "kiv/basename.h"
#include "kiv/getfile.h"
#include "kiv/machine.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/portable.h"
#include "kiv/prterror.h"

namespace {

struct PackOptions {
    int p_count = 0; // 2 or more lets an existing backup be replaced
    bool erase = false;
    bool here = false;
};

PackOptions read_modifiers(const std::string& modifiers) {
    PackOptions o;
    for (char c : modifiers) {
        switch (c) {
        case 'P': ++o.p_count; break;
        case 'E': o.erase = true; break;
        case '.': o.here = true; break;
        case 'q': ++quiet_count; break;
        default: prterror('f', "Option %c is invalid.\n", c);
        }
    }
    // The command letter alone is no request to replace a backup.
    if (o.p_count == 1)
        o.p_count = 0;
    return o;
}

// Everything from the last "." replaced by ".bak", or ".bak" appended.
std::string backup_name_of(const std::string& archive) {
    size_t dot = archive.rfind('.');
    return (dot == std::string::npos ? archive : archive.substr(0, dot)) + ".bak";
}

// The header of a new archive, carrying the source's comment and generation
// settings. An old 34-byte header has neither, and its archive comes out
// with generations off.
ArchiveHeader packed_header(const ArchiveHeader& source) {
    ArchiveHeader h = new_archive_header();
    if (source.header_type == 0) {
        h.generation_settings &= static_cast<uint16_t>(~GEN_ON);
        return h;
    }
    h.first_entry_offset = HEADER_SIZE + source.comment_length;
    h.first_entry_check = 0u - h.first_entry_offset;
    h.comment_offset = HEADER_SIZE;
    h.comment_length = source.comment_length;
    h.generation_settings = source.generation_settings;
    return h;
}

// Set by the interrupt handler of the entry rewrite.
bool break_flag = false;

void pack_interrupt() {
    set_interrupt(INTERRUPT_IGNORE);
    break_flag = true;
}

struct PackRun {
    std::string temp_name;
    Stream* source = nullptr;
    Stream* out = nullptr;
    bool header_bad = false;
};

// The chain cannot be followed further. A source whose header was already
// suspect gives nothing worth keeping; otherwise what was packed so far is
// closed off as an archive of its own and left for the user.
[[noreturn]] void invalid_entry(PackRun& run, int64_t entry_at) {
    prterror('F', "Directory entry in archive is invalid.\n");
    if (run.header_bad) {
        arc_close(run.out);
        (void)delete_file(run.temp_name);
        exit_program(1);
    }
    put_terminator(run.out);
    std::printf("Partially packed archive left in %s.\n", run.temp_name.c_str());
    report_rest_of_archive(run.source, entry_at);
    std::fflush(stdout);
    exit_program(1);
}

// Writes the finished entry over its provisional copy. An interrupt during
// the write is held back until the entry and its separator are whole; it
// then ends the program, leaving the temporary file behind.
void rewrite_entry(PackRun& run, const DirEntry& entry) {
    break_flag = false;
    Disposition previous = set_interrupt(INTERRUPT_IGNORE);
    if (previous != INTERRUPT_IGNORE)
        set_interrupt(pack_interrupt);
    if (write_entry(entry, run.out) != 0 ||
        arc_write(run.out, DATA_SEPARATOR.data(), DATA_SEPARATOR.size()) != DATA_SEPARATOR.size())
        prterror('f', "Write to temporary packed archive %s failed.\n", run.temp_name.c_str());
    set_interrupt(previous);
    if (break_flag)
        interrupt_exit();
}

} // namespace

void pack(const std::string& archive_arg, const std::string& modifiers) {
    const PackOptions opt = read_modifiers(modifiers);
    const std::string archive = addext(archive_arg, ".kiv");
    const std::string backup = backup_name_of(archive);

    PackRun run;
    run.source = arc_open(archive, "r+b");
    if (!run.source)
        prterror('f', "Could not open %s.\n", archive.c_str());

    ArchiveHeader source_header;
    (void)read_header(source_header, run.source);
    if (!header_consistent(source_header)) {
        prterror('w', "Archive header failed consistency check.\n");
        run.header_bad = true;
    }
    if (version_too_new(source_header))
        prterror('f', "Kiv %d.%d or later is needed to fully manipulate this archive.\n",
                 source_header.need_major, source_header.need_minor);
    if (opt.p_count < 2 && archive_exists(backup))
        prterror('f', "File %s already exists.  Delete it or use PP option.\n", backup.c_str());

    // The temporary file lies beside the archive (or in the current
    // directory with "."), so that the final rename stays inside one
    // directory. It is not removed when the program ends early: what was
    // packed up to then is left for the user, as the messages say.
    const std::string dir =
        opt.here ? std::string() : archive.substr(0, archive.size() - lastcomp(archive).size());
    auto temp = host::TempFile::create_in(dir);
    if (temp) {
        run.temp_name = temp->path();
        temp->keep();
        run.out = arc_open(run.temp_name, "r+b");
    }
    if (!run.out) {
        if (temp)
            (void)delete_file(run.temp_name);
        else
            run.temp_name = dir + "XXXXXX";
        prterror('f', "Could not create temporary file %s.\n", run.temp_name.c_str());
    }

    const ArchiveHeader header = packed_header(source_header);
    (void)write_header(header, run.out);
    // An old header has no comment of its own to carry.
    if (header.comment_length != 0 && arc_seek(run.source, source_header.comment_offset, 0) == 0)
        (void)getfile(run.source, run.out, header.comment_length, false);

    (void)arc_seek(run.out, header.first_entry_offset, 0);
    (void)arc_seek(run.source, source_header.first_entry_offset, 0);

    ChainWalk walk = chain_walk_of(run.source);
    uint64_t moved = 0;
    uint16_t latest_date = 0, latest_time = 0;
    for (;;) {
        const int64_t entry_at = arc_tell(run.source);
        DirEntry entry;
        if (!chain_visit(walk, static_cast<uint64_t>(entry_at)) ||
            read_entry(entry, run.source) != 0 || entry.tag != ARCHIVE_TAG)
            invalid_entry(run, entry_at);
        if (entry.next_offset == 0)
            break;
        const uint32_t source_next = entry.next_offset;
        if (entry.deleted == 0) {
            if (arc_seek(run.source, entry.data_offset, 0) != 0)
                prterror('f', "Could not seek to file data.\n");
            ++moved;
            const int64_t new_at = arc_tell(run.out);
            // Until data and comment are complete the new chain ends here.
            DirEntry provisional = entry;
            provisional.next_offset = 0;
            (void)write_entry(provisional, run.out);
            (void)arc_write(run.out, DATA_SEPARATOR.data(), DATA_SEPARATOR.size());

            entry.data_offset = static_cast<uint32_t>(arc_tell(run.out));
            int result = getfile_counted(run.source, run.out, entry.stored_size, false);
            if (result == 0 && entry.comment_length != 0) {
                // Only the comment the entry points to is copied; texts it
                // replaced stay behind.
                (void)arc_seek(run.source, entry.comment_offset, 0);
                entry.comment_offset = static_cast<uint32_t>(arc_tell(run.out));
                result = getfile(run.source, run.out, entry.comment_length, false);
            }
            switch (result) {
            case 0: break;
            case 1: out_of_memory();
            case 2:
            case 3:
                prterror('F', "I/O error or disk full.\n");
                std::printf("Partially packed archive left in %s.\n", run.temp_name.c_str());
                std::fflush(stdout);
                exit_program(1);
            default: prterror('f', "Internal error.\n");
            }

            if (compare_stamps(entry.file_date, entry.file_time, latest_date, latest_time) > 0) {
                latest_date = entry.file_date;
                latest_time = entry.file_time;
            }
            const int64_t next_at = arc_tell(run.out);
            entry.next_offset = static_cast<uint32_t>(next_at);
            (void)arc_seek(run.out, new_at, 0);
            rewrite_entry(run, entry);
            (void)arc_seek(run.out, next_at, 0);
        }
        (void)arc_seek(run.source, source_next, 0);
    }

    arc_close(run.source);
    put_terminator(run.out);
    (void)setfiletime(run.out, latest_date, latest_time);
    arc_close(run.out);

    if (moved == 0) {
        (void)delete_file(run.temp_name);
        prterror('m', "No files moved.\n");
        return;
    }

    (void)delete_file(backup);
    if (opt.erase)
        (void)delete_file(archive);
    else
        (void)rename_file(backup, archive); // a failure shows in the rename below
    const std::string target = opt.here ? std::string(lastcomp(archive)) : archive;
    if (rename_file(target, run.temp_name) != 0) {
        prterror('w', "Renaming error.  Packed archive is now in %s.\n", run.temp_name.c_str());
        exit_program(1);
    }
}
