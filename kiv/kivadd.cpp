/*
 * Appends files to an archive, or to a series of size-limited volumes, keeping the chain of
 * entries readable while it grows. addfiles repeats add_volume until no names are left; each pass
 * opens or creates one archive, draws names through take_name and hands them to add_file, then
 * writes the terminator and cuts off what lies behind it. AddRun carries the names, counters and
 * newest stamp across passes, Volume the state of one open archive. The globals archive_size,
 * archive_size_limit and running_crc are shared with the copying and compressing code, so they
 * must be set before each member's data is written.
 */
#include "kiv/kivadd.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

#include "common/crc.h"
#include "host/file.h"
#include "kiv/basename.h"
#include "kiv/comment.h"
#include "kiv/getfile.h"
#include "kiv/kivadd2.h"
#include "kiv/kivpack.h"
#include "kiv/lzwencode.h"
#include "kiv/machine.h"
#include "kiv/makelist.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/parse.h"
#include "kiv/prterror.h"

namespace {

// Bounds the expanded file list, and also the names kept from standard input when moving.
constexpr int LIST_CAPACITY = 398;
// Names from standard input arrive one at a time, so the column width cannot be measured
// beforehand and is fixed.
constexpr int STDIN_WIDTH = 20;

// A name to add and where it stands in `AddRun::names` (for marking it
// added), or -1 when it is not kept there.
struct Pending {
    std::string name;
    long index = -1;
};

// State that outlives a single volume. `added` runs parallel to `names` and must grow with it,
// since a Pending index is used on both.
struct AddRun {
    AddOptions opt;
    bool volumes = false;
    std::string archive; // the archive, or the current volume
    std::vector<std::string> names;
    std::vector<bool> added;
    size_t next = 0; // the next name of a list made by the expansion
    // A name read from standard input that did not fit in the current volume; it cannot be read
    // again, so it waits here for the next one.
    std::optional<Pending> pending;
    bool input_ended = false;
    bool list_made = false;
    int files_added = 0;
    int errors = 0;
    int deleted = 0;
    uint16_t latest_date = 0;
    uint16_t latest_time = 0;
    int width = 0;
    bool archive_existed_last = true; // whether the last volume existed before it was begun
};

// State of one pass over an archive, built afresh by add_volume.
struct Volume {
    Stream* arc = nullptr;
    bool existed = false;
    ArchiveHeader header;
    int generation_limit = 1;
    // Offset of the last entry in the chain, or 0 when there is none; place_first_entry uses it to
    // find the link to redirect.
    uint32_t last_entry = 0;
    // The first member of a pass may have to fit into an existing archive's layout; later ones
    // simply follow the member before them.
    bool first_file = true;
    // Cleared when a member's data could not be written, which makes next_step end the volume.
    bool last_ok = true;
    std::string own_name;
    std::string backup_name;
};

enum class After { NextFile, EndVolume };

// Decides whether addfiles makes another pass. Before the list is made the answer is yes; for
// standard input it stays yes until the input has ended, so a further volume may be begun and then
// find no name.
bool names_left(const AddRun& run) {
    if (run.pending)
        return true;
    if (run.opt.from_stdin)
        return !run.input_ended;
    return !run.list_made || run.next < run.names.size();
}

// Reads single characters from `fd` up to a line feed or the end of input.
void wait_for_return(int fd) {
    // Reading one byte at a time leaves whatever follows the line feed for the next reader. An
    // interrupted read is retried after the break check; the end of input or an error counts as an
    // answer, so the wait cannot hang on a closed input.
    for (;;) {
        char c;
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) {
            poll_interrupt();
            continue;
        }
        if (n <= 0 || c == '\n')
            return;
    }
}

// Yields the next name, first the one put back by a full volume, then from the list or standard
// input. An empty result means the names have run out.
std::optional<Pending> take_name(AddRun& run, const Volume& vol) {
    if (run.pending) {
        Pending p = std::move(*run.pending);
        run.pending.reset();
        return p;
    }
    if (!run.opt.from_stdin) {
        if (run.next >= run.names.size())
            return std::nullopt;
        long index = static_cast<long>(run.next);
        return Pending{run.names[run.next++], index};
    }
    while (!run.input_ended) {
        std::optional<std::string> name = readname();
        if (!name) {
            run.input_ended = true;
            break;
        }
        // The expanded list has these names kept out by makelist; names from standard input must
        // be checked here, or the archive would be added to itself.
        std::string_view last = lastcomp(*name);
        if (samename(last, vol.own_name) || samename(last, vol.backup_name))
            continue;
        if (run.volumes && isvolume(last))
            continue;
        toslash(*name); // names keep their case: folding is for comparing only
        // Only a move needs the names afterwards, for erasing. Without it the name is not stored,
        // so the capacity does not limit how many files are read.
        if (!run.opt.move)
            return Pending{*name, -1};
        // The 399th name ends the input with a warning: files beyond the list could be added but
        // not remembered for erasing.
        if (run.names.size() >= static_cast<size_t>(LIST_CAPACITY)) {
            prterror('w', "Some filenames ignored -- can only handle %d.\n", LIST_CAPACITY);
            run.input_ended = true;
            break;
        }
        run.names.push_back(*name);
        run.added.push_back(false);
        return Pending{*name, static_cast<long>(run.names.size() - 1)};
    }
    return std::nullopt;
}

// Leaves the stream at its end, so callers must seek before they read or write elsewhere.
int64_t stream_length(Stream* s) {
    (void)arc_seek(s, 0, 2);
    return arc_tell(s);
}

// Moves the chain's end for the first member of a volume when its entry
// does not fit where the terminator stands: the entry goes to the end of the
// archive and the chain's last link (an entry's, or the header's when there
// is no entry) is pointed at it. The entry is written before the link, so
// the chain stays whole at every moment. Returns the entry's position.
int64_t place_first_entry(Volume& vol, const DirEntry& entry, int64_t terminator_at) {
    DirEntry terminator;
    (void)arc_seek(vol.arc, terminator_at, 0);
    // An unreadable terminator counts as having no room, which sends the entry to the end of the
    // archive.
    const bool read = read_entry(terminator, vol.arc) == 0;
    const size_t room = !read                         ? 0
                        : terminator.entry_type == 2 ? ENTRY_TYPE2_SIZE + terminator.variable_length
                                                      : ENTRY_FIXED_SIZE;
    // The old terminator is deliberately left in place here: it keeps ending the chain until
    // add_file writes the finished entry over it.
    if (ENTRY_TYPE2_SIZE + entry.variable_length <= room) {
        (void)arc_seek(vol.arc, terminator_at, 0);
        return terminator_at; // written over the terminator once finished
    }
    const int64_t end = stream_length(vol.arc);
    put_entry(entry, vol.arc);
    if (vol.last_entry != 0) {
        DirEntry last;
        (void)arc_seek(vol.arc, vol.last_entry, 0);
        (void)read_entry(last, vol.arc);
        last.next_offset = static_cast<uint32_t>(end);
        (void)arc_seek(vol.arc, vol.last_entry, 0);
        put_entry(last, vol.arc);
    } else {
        // No entry yet: the header itself leads to the new one.
        vol.header.first_entry_offset = static_cast<uint32_t>(end);
        // The check is the two's complement of the offset, so the two add up to 0 in 32 bits:
        // offset 1000 gives 4294966296.
        vol.header.first_entry_check = 0u - static_cast<uint32_t>(end);
        (void)arc_seek(vol.arc, 0, 0);
        if (write_header(vol.header, vol.arc) != 0)
            prterror('f', "I/O error or disk full.\n");
        // An old 34-byte header whose first entry no longer follows it has
        // its bytes 34 to 41 read as the newer header's fields: they held
        // the old terminator, and are cleared so that they say "no comment".
        if (vol.header.header_type == 0) {
            constexpr std::array<uint8_t, HEADER_SIZE - OLD_HEADER_SIZE> none{};
            (void)arc_seek(vol.arc, OLD_HEADER_SIZE, 0);
            if (arc_write(vol.arc, none.data(), none.size()) != none.size())
                prterror('f', "I/O error or disk full.\n");
        }
    }
    return end;
}

// Writes a provisional entry, the separator and the data, then the generation changes and
// comments, next a terminator behind them, and last the finished entry over the provisional one.
// Skipped files return before anything is written. After a success the stream stands where the
// next entry belongs, which both the next call and add_volume's terminator rely on.
After add_file(AddRun& run, Volume& vol, const Pending& item) {
    const std::string& name = item.name;
    // Another member is tried only if room for an entry remains below the limit. The sum is made
    // in 64 bits because archive_size near the 32-bit maximum would overflow.
    auto next_step = [&] {
        return vol.last_ok && static_cast<int64_t>(archive_size) + static_cast<int64_t>(ENTRY_READ_SIZE) <
                                  archive_size_limit
                   ? After::NextFile
                   : After::EndVolume;
    };

    Stream* file = arc_open(name, "rb");
    if (!file) {
        prterror('e', "Could not open %s.\n", name.c_str());
        ++run.errors;
        return next_step();
    }
    auto close_file = [&] {
        arc_close(file);
        file = nullptr;
    };

    DirEntry entry;
    std::optional<ZHeader> z;
    uint16_t stamp_date = 0, stamp_time = 0;
    // In this mode the file already holds a packed member behind its own header, so method, stamp
    // and short name come from that header rather than from the file system.
    if (run.opt.zformat) {
        std::array<uint8_t, ZFORMAT_HEADER_SIZE> bytes{};
        if (arc_read(file, bytes.data(), bytes.size()) == bytes.size())
            z = decode_zheader(bytes);
        if (!z) {
            close_file();
            prterror('e', "File %s does not have Z format.\n", std::string(lastcomp(name)).c_str());
            ++run.errors;
            return next_step();
        }
        entry.method = z->method;
        stamp_date = z->file_date;
        stamp_time = z->file_time;
        entry.short_name = z->short_name;
    } else {
        (void)getfiletime(file, stamp_date, stamp_time);
        std::string last(lastcomp(name));
        set_short_name(entry, dosname(fold_lower(last)));
        if (!setnames(entry, name, run.opt.keep_dirs)) {
            close_file();
            prterror('e', "%s: name too long.\n", name.c_str());
            ++run.errors;
            return next_step();
        }
    }
    entry.file_date = stamp_date;
    entry.file_time = stamp_time;

    // Whether the file is to be added, by "u" and "n" and the stamp of the
    // newest archived generation.
    const FoundName found = findfname(full_name(entry), !run.opt.keep_dirs);
    const bool in_archive = found.position > 0;
    const int order =
        in_archive ? compare_stamps(stamp_date, stamp_time, found.newest_date, found.newest_time) : 0;
    bool take;
    // A plain add takes everything, "n" only names not yet archived, "u" only names with an older
    // archived copy, and both together either of these. Equal stamps give order 0, so an unchanged
    // file is not added again by "u".
    if (!run.opt.update)
        take = !run.opt.new_only || !in_archive;
    else if (!run.opt.new_only)
        take = in_archive && order > 0;
    else
        take = !in_archive || order > 0;
    if (!take) {
        if (run.opt.update && in_archive && order < 0)
            prterror('w', "Archived copy of %s is newer.\n", name_for_system(entry).c_str());
        close_file();
        return next_step();
    }

    vol.last_ok = true;
    newentry(entry);
    if ((vol.header.generation_settings & GEN_ON) == 0) {
        entry.generation_flags = 0;
        entry.generation_number = 0;
    }
    // A next offset of 0 marks the end of the chain, so this entry is harmless if the run stops
    // before it is finished.
    entry.next_offset = 0;
    entry.data_offset = 0;
    int64_t entry_at = arc_tell(vol.arc);
    // In an existing archive bytes may lie behind the terminator, so the first entry is
    // overwritten there only if it fits. Elsewhere the entry can go straight over the terminator
    // left by the previous member.
    if (vol.first_file && vol.existed)
        entry_at = place_first_entry(vol, entry, entry_at);
    else
        put_entry(entry, vol.arc);

    // The first member's data goes behind everything already in the archive. Later members count
    // from their own entry, because the file may still have stale bytes beyond it: 1200 compressed
    // bytes replaced by 1000 stored ones leave 200. The 5 bytes are the separator written in front
    // of the data.
    if (vol.first_file)
        entry.data_offset = static_cast<uint32_t>(stream_length(vol.arc) + 5);
    else
        entry.data_offset = static_cast<uint32_t>(entry_at + ENTRY_TYPE2_SIZE + entry.variable_length + 5);
    entry.need_major = 1;
    entry.need_minor = 0;
    entry.deleted = 0;
    entry.comment_offset = 0;
    entry.comment_length = 0;
    (void)arc_seek(vol.arc, entry.data_offset - 5, 0);
    if (arc_write(vol.arc, DATA_SEPARATOR.data(), DATA_SEPARATOR.size()) != DATA_SEPARATOR.size())
        prterror('f', "I/O error or disk full.\n");
    if (z)
        prterror('m', "%-12s <== %-*s -- ", std::string(short_name_of(entry)).c_str(), run.width,
                 name.c_str());
    else
        prterror('m', "%-*s -- ", run.width, name.c_str());
    running_crc = 0;

    // A member whose data could not be written: the archive goes back to
    // where its data began (the provisional entry still ends the chain) and
    // the volume ends.
    auto give_up = [&] {
        // With last_ok cleared, next_step answers EndVolume. If names remain, addfiles starts
        // another pass; without volumes that reopens the same archive, now as an existing one.
        vol.last_ok = false;
        (void)arc_seek(vol.arc, entry.data_offset, 0);
        close_file();
        vol.first_file = false;
        return next_step();
    };

    // The data.
    int result = 0;
    bool store_instead = false;
    if (z) {
        (void)arc_seek(file, ZFORMAT_HEADER_SIZE + z->comment_length, 0);
        result = getfile(file, vol.arc, static_cast<int32_t>(z->stored_size), true);
        zentry(entry, *z);
    } else {
        // The position where the data starts is the base for the size checks below.
        archive_size = static_cast<int32_t>(arc_tell(vol.arc));
        const uint64_t length = host::file_size(file->fd).value_or(0);
        // This narrows the length to 32 bits, but a file too long for that is turned away just
        // below, where the sum uses the full 64-bit value.
        entry.unpacked_size = static_cast<uint32_t>(length);
        // A file whose size the archive's signed 32-bit arithmetic cannot
        // hold never fits.
        const int64_t end = static_cast<int64_t>(archive_size) + static_cast<int64_t>(length);
        if (end > INT32_MAX) {
            result = LZW_SIZE_LIMIT;
        } else if (run.opt.store_only) {
            if (end > archive_size_limit) {
                result = LZW_SIZE_LIMIT;
            } else {
                entry.method = METHOD_STORED;
                result = getfile(file, vol.arc, GETFILE_TO_END, true);
            }
        } else {
            // Without volumes the limit is borrowed to stop compression that does not pay: data
            // starting at 5000 for a file of 1000 bytes gets limit 6000. Reaching it then means
            // "store instead", not "archive full", and the limit must be put back before next_step
            // uses it.
            if (!run.volumes)
                archive_size_limit = static_cast<int32_t>(archive_size + static_cast<int64_t>(length));
            entry.method = METHOD_LZW;
            // The encoder works on bare descriptors, so the streams' positions are handed over
            // before the call and taken back after it; the arc_tell that yields the stored size
            // depends on this.
            const int in_fd = sync_handle(file);
            const int out_fd = sync_handle(vol.arc);
            result = lzw_encode(in_fd, out_fd);
            resync_from_handle(file);
            resync_from_handle(vol.arc);
            if (!run.volumes) {
                archive_size_limit = NO_SIZE_LIMIT;
                if (result == LZW_SIZE_LIMIT) {
                    result = 0;
                    store_instead = true;
                }
            }
        }
    }

    if (result != 0) {
        ++run.errors;
        if (result == LZW_SIZE_LIMIT) {
            // A file that does not fit even as a volume's first member would not fit in the next
            // one either, so the run stops instead of trying volume after volume. A newly created
            // archive is removed.
            if (vol.first_file) {
                arc_close(vol.arc);
                vol.arc = nullptr;
                if (!vol.existed)
                    (void)delete_file(run.archive);
                std::fputs("\n", stdout);
                prterror('f', "File %s is too big to fit in archive.\n", name.c_str());
            }
            prterror('M', "  move to next archive.\n");
            // The name is put back for the next volume: held in `pending` for standard input, or
            // by stepping back over the increment take_name made. Returning to entry_at lets
            // add_volume write its terminator over the unfinished member, and the error counted
            // above is taken back because the file is merely postponed.
            if (run.opt.from_stdin)
                run.pending = item;
            else
                --run.next;
            (void)arc_seek(vol.arc, entry_at, 0);
            close_file();
            --run.errors;
            return After::EndVolume;
        }
        switch (result) {
        case LZW_NO_MEMORY: prterror('F', "Ran out of memory.\n"); break;
        case LZW_IO_ERROR: prterror('F', "I/O error or disk full.\n"); break;
        // Code 3 comes from getfile, when a counted copy of a Z-format file finds less data than
        // its header promises.
        case 3: prterror('F', "Read error.\n"); break;
        default: prterror('F', "Internal error.\n"); break;
        }
        return give_up();
    }

    // A member that compression did not make smaller is stored instead; a
    // Z-format member stays as it came.
    entry.next_offset = static_cast<uint32_t>(arc_tell(vol.arc));
    entry.stored_size = entry.next_offset - entry.data_offset;
    // Equal size is not good enough: 1000 bytes compressed to 1000 are stored, and so is an empty
    // file, which cannot shrink.
    const bool keep = z || (!store_instead && (entry.stored_size < entry.unpacked_size ||
                                               entry.method == METHOD_STORED));
    if (!keep) {
        (void)arc_seek(vol.arc, entry.data_offset, 0);
        entry.method = METHOD_STORED;
        (void)arc_seek(file, 0, 0);
        // The file is read a second time from its start, so the CRC must start over or the
        // abandoned pass would be mixed in.
        running_crc = 0;
        if (getfile(file, vol.arc, GETFILE_TO_END, true) != 0) {
            std::fputs("I/O error or disk full.\n", stdout);
            ++run.errors;
            return give_up();
        }
        entry.next_offset = static_cast<uint32_t>(arc_tell(vol.arc));
        entry.stored_size = entry.next_offset - entry.data_offset;
    }

    // The file is in.
    ++run.files_added;
    // Marks the name for erasing after a move; names that were skipped or failed stay false.
    if (item.index >= 0)
        run.added[static_cast<size_t>(item.index)] = true;
    entry.data_crc = running_crc;
    // Tracks the newest member stamp, which add_volume gives to the archive file itself.
    if (compare_stamps(stamp_date, stamp_time, run.latest_date, run.latest_time) > 0) {
        run.latest_date = stamp_date;
        run.latest_time = stamp_time;
    }
    if (!z)
        prterror('M', " (%2d%%) ", compression_percent(entry.unpacked_size, entry.stored_size));
    recordgen(entry, found, vol.arc, vol.header, vol.generation_limit, run.deleted);
    if (z && z->comment_length != 0) {
        (void)arc_seek(file, ZFORMAT_HEADER_SIZE, 0);
        entry.comment_offset = static_cast<uint32_t>(arc_tell(vol.arc));
        entry.comment_length = z->comment_length;
        (void)getfile(file, vol.arc, z->comment_length, false);
        // The comment lies between the data and the next entry, so the next offset is taken again
        // behind it; stored_size was fixed earlier and does not include it.
        entry.next_offset = static_cast<uint32_t>(arc_tell(vol.arc));
    }
    if (run.opt.comments && !std::feof(stdin)) {
        show_comment(entry, vol.arc, true, name_for_system(entry));
        enter_comment(entry, vol.arc, name);
        entry.next_offset = static_cast<uint32_t>(arc_tell(vol.arc));
    }
    if (z)
        zentry(entry, *z);
    // A terminator first stands where the entry will point, so the chain
    // always has an end; the next member's entry or the volume's terminator
    // takes its place.
    (void)arc_seek(vol.arc, entry.next_offset, 0);
    put_terminator(vol.arc);
    (void)arc_seek(vol.arc, entry_at, 0);
    // The finished entry must be as long as the provisional one, since the data offset was worked
    // out from its variable length; a longer one would run into the separator.
    put_entry(entry, vol.arc);
    (void)arc_seek(vol.arc, entry.next_offset, 0);

    close_file();
    vol.first_file = false;
    return next_step();
}

// One volume (or, without volumes, one pass over the archive): open or
// create it, add files until they run out or it is full, terminate it.
void add_volume(AddRun& run, std::span<std::string> files) {
    Volume vol;
    archive_size = 0;
    if (run.volumes) {
        run.archive = nextvolume();
        std::printf("\nNext archive: %s.  ", run.archive.c_str());
        if (run.opt.prompt) {
            std::fputs("Press <return> ", stdout);
            std::fflush(stdout);
            // When names come from standard input, the answer is read from descriptor 2 instead,
            // as reading it from 0 would swallow a file name.
            wait_for_return(run.opt.from_stdin ? 2 : 0);
        } else {
            std::fputs("\n", stdout);
        }
    }
    // A volume must be new, so an existing one stops the run. For the time stamp command a missing
    // archive is not created, and the null stream is reported below.
    vol.existed = archive_exists(run.archive);
    if (vol.existed) {
        if (run.volumes)
            prterror('f', "Archive %s exists!\n", run.archive.c_str());
        vol.arc = arc_open(run.archive, "r+b");
    } else if (!run.opt.time_only) {
        vol.arc = arc_create(run.archive);
    }
    if (!vol.arc)
        prterror('f', "Could not open %s.\n", run.archive.c_str());
    vol.own_name = copylastcomp(run.archive);
    std::string stem;
    (void)stemof(run.archive, stem);
    vol.backup_name = stem + ".bak";
    addfname("", 0, 0, 0, 0, 0);

    if (!vol.existed) {
        vol.header = new_archive_header();
        if (run.opt.generations)
            vol.header.generation_settings = GEN_ON | 1;
        if (write_header(vol.header, vol.arc) != 0)
            prterror('f', "I/O error or disk full.\n");
        vol.generation_limit = 1;
        (void)arc_seek(vol.arc, NEW_FIRST_ENTRY, 0);
    } else {
        open_header(vol.header, vol.arc, true);
        vol.generation_limit = vol.header.generation_settings & GEN_LIMIT_MASK;
        // The scan starts from the newest stamp known so far and returns the chain's last entry.
        // The stream position it leaves is later taken as the terminator's place.
        ScanResult scan = scanarchive(vol.arc, run.latest_date, run.latest_time);
        run.deleted += scan.deleted;
        run.latest_date = scan.latest_date;
        run.latest_time = scan.latest_time;
        vol.last_entry = scan.last_entry;
    }

    if (run.opt.time_only) {
        (void)setfiletime(vol.arc, run.latest_date, run.latest_time);
        arc_close(vol.arc);
        prterror('m', "Archive time adjusted.\n");
        exit_program(0);
    }

    // The list is built in the first pass only; later passes go on from run.next, and rebuilding
    // it would add the same files again.
    if (!run.list_made) {
        if (run.opt.from_stdin) {
            run.width = STDIN_WIDTH;
        } else {
            makelist(files, run.names, LIST_CAPACITY, std::string_view(vol.own_name),
                     vol.backup_name, ".", run.width);
            run.added.assign(run.names.size(), false);
        }
        run.list_made = true;
    }

    for (;;) {
        std::optional<Pending> item = take_name(run, vol);
        if (!item) {
            if (run.opt.from_stdin)
                run.input_ended = true;
            break;
        }
        if (add_file(run, vol, *item) == After::EndVolume)
            break;
    }

    // Written at the current position, which add_file leaves behind the last good member or at the
    // start of a rejected one. Truncating right after it removes the remains of unfinished or
    // replaced data.
    put_terminator(vol.arc);
    arc_truncate(vol.arc);
    (void)setfiletime(vol.arc, run.latest_date, run.latest_time);
    arc_close(vol.arc);
    run.archive_existed_last = vol.existed;
}

} // namespace

void addfiles(const std::string& archive, std::span<std::string> files, const std::string& command) {
    AddRun run;
    run.opt = addoptions(command);
    run.archive = archive;
    // Read once, after addoptions has handled the command word, because add_file changes the limit
    // temporarily and the test would then mislead.
    run.volumes = archive_size_limit != NO_SIZE_LIMIT;
    if (run.volumes) {
        makemask(archive);
        if (run.opt.pack_after) {
            prterror('w', "Ignoring option %c.\n", 'P');
            run.opt.pack_after = 0;
        }
    }
    // At least one pass is made, since the time stamp command does its work there without any file
    // names.
    do {
        add_volume(run, files);
    } while (names_left(run));

    if (run.files_added == 0) {
        prterror('m', "No files added.\n");
        // An archive created for this run but left without members is removed; one that was there
        // before is kept.
        if (!run.archive_existed_last)
            (void)delete_file(run.archive);
    } else {
        if (run.deleted != 0 && run.opt.pack_after) {
            prterror('M', "-----\nPacking...");
            pack(archive, "PP");
            prterror('M', "done\n");
        }
        // Originals are erased only when the whole run had no error, and only after any packing is
        // done. A failed erase counts as an error too, so the program ends with status 1.
        if (run.opt.move && run.errors == 0 && erasefiles(run.names, run.added, run.width) != 0)
            ++run.errors;
    }
    if (run.errors != 0)
        exit_program(1);
}
