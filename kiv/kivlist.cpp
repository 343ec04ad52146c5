#include "kiv/kivlist.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/basename.h"
#include "kiv/comment.h"
#include "kiv/makelist.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/needed.h"
#include "kiv/prterror.h"

namespace {

constexpr int ARCHIVE_LIST_CAPACITY = 98;
constexpr int STOP_WIDTH = 16;
constexpr int LEAST_GAP = 2;
// Three characters for each month number from 0 to 12.
constexpr std::string_view MONTH_NAMES = "000JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr int LAST_MONTH = 12;

// The modifier letters, each counted as often as it occurs.
struct ListOptions {
    int archive_comment = 0; // v, A or V
    int all_comments = 0;    // V: member comments as well
    int archives_only = 0;   // L: every argument names archives; no member selection
    int show_archive = 0;    // a
    int member_comments = 0; // c
    int crc = 0;             // C
    int deleted = 0;         // d, dd
    int fast = 0;            // f
    int one_per_line = 0;    // 1
    int full_path = 0;       // /
    int generations = 0;     // g
    int no_suffix = 0;       // -
    int32_t start = 0;       // @n: 0 for none
    int32_t offset = 0;      // @n,m
    bool talking = true;     // nothing has made the listing quiet
};

// Counts are kept wider than the 16 bits a listing once had room for, so
// that an archive of 65,536 members is not reported as listing nothing.
struct Totals {
    uint32_t unpacked = 0;
    uint32_t stored = 0;
    int files = 0;
};

struct ArchiveCounts {
    int seen = 0;    // every entry before the terminator
    int deleted = 0; // every entry marked deleted, listed or not
    int listed = 0;
    int d_marks = 0;
    int c_marks = 0;
    int v_marks = 0;
    int star_marks = 0;
};

struct ListRun {
    ListOptions opt;
    int width = 0; // the longest archive name
    // The fast form's row.
    int column = 0;
    bool need_newline = false;
    bool nothing_printed = true;
    // The first entry read in the run turns the offset given after "@n,"
    // into the distance by which every offset of the chain is moved.
    bool adjust_pending = false;
    int32_t adjustment = 0;
    Totals totals; // per archive, or over all of them with "a"
};

// A member that grew shows whatever the arithmetic gives, sign included.
int shown_percent(uint32_t unpacked, uint32_t stored) { return compression_percent(unpacked, stored); }

ListOptions read_options(const std::string& modifiers) {
    ListOptions opt;
    for (size_t i = 0; i < modifiers.size(); ++i) {
        const char c = modifiers[i];
        switch (c) {
        case 'l': break;
        case 'v':
        case 'A': ++opt.archive_comment; break;
        case 'V':
            ++opt.archive_comment;
            ++opt.all_comments;
            break;
        case 'L': ++opt.archives_only; break;
        case 'a': ++opt.show_archive; break;
        case 'c': ++opt.member_comments; break;
        case 'C': ++opt.crc; break;
        case 'd': ++opt.deleted; break;
        case 'f': ++opt.fast; break;
        case '1': ++opt.one_per_line; break;
        case '/': ++opt.full_path; break;
        case 'g': ++opt.generations; break;
        case '+': break; // suffixes are shown unless "-" is given
        case '-': ++opt.no_suffix; break;
        case 'q': ++quiet_count; break;
        case '@': {
            // Everything after "@" is its numbers.
            const StartPosition at = readstart(std::string_view(modifiers).substr(i + 1));
            opt.start = at.start;
            opt.offset = at.offset;
            i = modifiers.size();
            break;
        }
        default: prterror('w', "Ignoring option %c.\n", c);
        }
    }
    if (opt.fast && opt.show_archive) {
        prterror('w', "Ignoring option %c.\n", 'a');
        opt.show_archive = 0;
    }
    opt.talking = quiet_count == 0;
    return opt;
}

void print_totals(const Totals& totals) {
    std::fputs("--------  --- --------  --------- --------\n", stdout);
    std::printf("%8lu %3d%% %8lu  %4d file", static_cast<unsigned long>(totals.unpacked),
                shown_percent(totals.unpacked, totals.stored),
                static_cast<unsigned long>(totals.stored), totals.files);
    std::fputs(totals.files > 1 ? "s\n" : "\n", stdout);
}

bool generations_on(const ArchiveHeader& header) {
    return (header.generation_settings & GEN_ON) != 0;
}

void print_long(ListRun& run, ArchiveCounts& counts, const std::string& archive_name,
                const DirEntry& entry, const std::string& display, bool first_listed,
                bool version_mark) {
    const ListOptions& opt = run.opt;
    if (first_listed && opt.talking && !opt.show_archive) {
        std::fputs("Length    CF  Size Now  Date      Time\n", stdout);
        std::fputs("--------  --- --------  --------- --------\n", stdout);
    }
    const int day = entry.file_date & 31;
    const int month = (entry.file_date >> 5) & 15;
    const int year_field = (entry.file_date >> 9) & 127;
    // A date without day or month has no year either.
    const int year = day != 0 && month != 0 ? (year_field + 80) % 100 : 0;
    const int hour = entry.file_time >> 11;
    const int minute = (entry.file_time >> 5) & 63;
    const int second = (entry.file_time & 31) * 2;
    // A damaged date can hold a month past December.
    const char* month_name = month <= LAST_MONTH ? MONTH_NAMES.data() + month * 3 : "???";
    std::printf("%8lu %3d%% %8lu  %2d %-.3s %02d %02d:%02d:%02d",
                static_cast<unsigned long>(entry.unpacked_size),
                shown_percent(entry.unpacked_size, entry.stored_size),
                static_cast<unsigned long>(entry.stored_size), day, month_name, year, hour, minute,
                second);
    run.totals.unpacked += entry.unpacked_size;
    run.totals.stored += entry.stored_size;
    std::putchar(' ');
    if (opt.crc)
        std::printf("%04x ", entry.data_crc);
    if (opt.generations) {
        if (entry.generation_flags & GEN_ON)
            std::printf("%2dg ", entry.generation_flags & GEN_LIMIT_MASK);
        else
            std::fputs("--g ", stdout);
    }
    if (entry.comment_length != 0) {
        std::putchar('C');
        ++counts.c_marks;
    } else {
        std::putchar(' ');
    }
    if (entry.deleted != 0) {
        std::putchar('D');
        ++counts.d_marks;
    } else {
        std::putchar(' ');
    }
    if (opt.deleted)
        std::putchar(' ');
    if (opt.show_archive)
        std::printf("%-*s ", run.width, archive_name.c_str());
    std::fputs(display.c_str(), stdout);
    if (entry.entry_crc_error != 0) {
        std::putchar('*');
        ++counts.star_marks;
    }
    if (version_mark)
        std::printf(" (V%d.%d)", entry.need_major, entry.need_minor);
    std::putchar('\n');
}

void print_fast(ListRun& run, const ArchiveHeader& header, const DirEntry& entry,
                const std::string& display, bool first_listed) {
    const ListOptions& opt = run.opt;
    std::string shown;
    if (opt.full_path) {
        shown = display;
    } else {
        shown = entry.long_name_length != 0 ? entry.long_name : std::string(short_name_of(entry));
        if (!opt.no_suffix && generations_on(header))
            addgen(shown, entry);
    }
    const int length = static_cast<int>(shown.size());
    if (!opt.one_per_line && run.column != 0 && length > FAST_ROW_END - run.column) {
        run.need_newline = true;
        run.column = 0;
    }
    // The first name of an archive starts where the "Archive" line left
    // off; when quiet, names run on from one archive to the next.
    const bool at_row_start = first_listed && (opt.talking || run.nothing_printed);
    if (!at_row_start && (run.need_newline || opt.one_per_line))
        std::putchar('\n');
    run.nothing_printed = false;
    run.need_newline = false;
    std::fputs(shown.c_str(), stdout);
    std::fflush(stdout);

    run.column += length;
    const int next = fast_next_stop(run.column);
    if (next > FAST_ROW_END) {
        run.need_newline = true;
        run.column = 0;
    } else {
        if (!opt.one_per_line)
            std::printf("%*s", next - run.column, "");
        run.column = next;
    }
}

void print_summary(const ListRun& run, const ArchiveCounts& counts, const ArchiveHeader& header) {
    const ListOptions& opt = run.opt;
    const bool generation_lines = opt.generations && header.header_type > 0;
    if (opt.fast) {
        if (counts.listed)
            std::fputs(counts.deleted || generation_lines ? "\n-----\n" : "\n", stdout);
        if (counts.deleted)
            std::printf("%d deleted.\n", counts.deleted);
        if (generation_lines) {
            std::printf("Generation limit %u", header.generation_settings & GEN_LIMIT_MASK);
            std::fputs(generations_on(header) ? ".\n" : " (off).\n", stdout);
        }
    }
    if (opt.show_archive)
        return;
    if (!opt.fast && counts.listed) {
        print_totals(run.totals);
        if (counts.deleted || counts.v_marks || counts.d_marks || counts.c_marks ||
            counts.star_marks || generation_lines)
            std::fputs("------------\n", stdout);
    }
    if (!opt.fast) {
        if (counts.deleted) {
            if (counts.d_marks)
                std::fputs("D: deleted file.\n", stdout);
            else if (counts.deleted == 1)
                std::fputs("There is 1 deleted file.\n", stdout);
            else
                std::printf("There are %d deleted files.\n", counts.deleted);
        }
        if (counts.c_marks && !opt.member_comments && !opt.all_comments)
            std::fputs("C: file has attached comment.\n", stdout);
        if (counts.v_marks)
            std::fputs("V: minimum version of Kiv needed to extract this file.\n", stdout);
        if (counts.star_marks)
            std::fputs("*: directory entry may be corrupted.\n", stdout);
    }
    // Not a diagnostic: it is part of the summary and obeys only talking.
    if (!counts.listed)
        std::printf("Kiv:  %s", "No files matched.\n");
    if (!counts.seen && opt.start == 0)
        std::fputs("(The archive is empty.)\n", stdout);
    if (!opt.fast && generation_lines) {
        std::printf("Archive generation limit is %u", header.generation_settings & GEN_LIMIT_MASK);
        std::fputs(generations_on(header) ? ".\n" : " (generations off).\n", stdout);
    }
}

// Whether the member passes the deleted filter and the file arguments.
bool selected(const ListOptions& opt, std::string& display, const DirEntry& entry,
              const ArchiveHeader& header) {
    if (opt.deleted == 0 && entry.deleted != 0)
        return false;
    if (opt.deleted >= 2 && entry.deleted == 0)
        return false;
    return opt.archives_only || needed(display, entry, header);
}

void list_archive(ListRun& run, const std::string& name) {
    const ListOptions& opt = run.opt;
    ArchiveCounts counts;
    bool first_listed = true;
    if (opt.fast && opt.talking)
        run.column = 0;

    Stream* archive = arc_open(name, "rb");
    if (!archive) {
        prterror('e', "Could not open %s.\n", name.c_str());
        return;
    }
    if (opt.talking && !opt.show_archive)
        std::printf("\nArchive %s:\n", name.c_str());

    // Listing from a start position reads no header: generations count as
    // off and the header's other fields as 0.
    ArchiveHeader header;
    if (opt.start != 0) {
        prterror('m', "Starting at %ld (offset %ld)\n", static_cast<long>(opt.start),
                 static_cast<long>(opt.offset));
        (void)arc_seek(archive, opt.start, 0);
    } else {
        if (read_header(header, archive) == -1 || header.tag != ARCHIVE_TAG) {
            prterror('e', "Archive %s:  %s", name.c_str(), "Invalid or corrupted archive.\n");
            arc_close(archive);
            return;
        }
        if (opt.archive_comment && opt.talking)
            show_archive_comment(header, archive, false);
        if (arc_seek(archive, header.first_entry_offset, 0) != 0) {
            prterror('e', "Archive %s:  %s", name.c_str(),
                     "Directory entry in archive is invalid.\n");
            arc_close(archive);
            return;
        }
        // Listing needs no newer version; the archive is only read.
        if (!opt.show_archive && version_too_new(header))
            prterror('M', "Kiv %d.%d or later is needed to fully manipulate this archive.\n",
                     header.need_major, header.need_minor);
    }
    if (!opt.show_archive)
        run.totals = Totals{};

    ChainWalk walk = chain_walk_of(archive);
    for (;;) {
        DirEntry entry;
        // A chain that leads back on itself or out of the file ends the
        // listing as an unreadable entry does.
        if (!chain_visit(walk, static_cast<uint64_t>(arc_tell(archive))) ||
            get_entry(entry, archive, false) == -1) {
            prterror('F', "Archive %s:  %s", name.c_str(),
                     "Directory entry in archive is invalid.\n");
            break;
        }
        if (entry.next_offset == 0)
            break;
        ++counts.seen;
        if (opt.offset != 0) {
            if (run.adjust_pending) {
                run.adjustment = static_cast<int32_t>(static_cast<uint32_t>(run.adjustment) -
                                                      entry.data_offset);
                run.adjust_pending = false;
            }
            entry.next_offset += static_cast<uint32_t>(run.adjustment);
            if (entry.comment_offset != 0)
                entry.comment_offset += static_cast<uint32_t>(run.adjustment);
        }
        if (entry.deleted != 0)
            ++counts.deleted;

        std::string display = full_name(entry);
        if (generations_on(header))
            addgen(display, entry);
        if (selected(opt, display, entry, header)) {
            if (opt.no_suffix) {
                if (size_t semi = display.rfind(';'); semi != std::string::npos)
                    display.resize(semi);
            }
            ++counts.listed;
            ++run.totals.files;
            const bool version_mark = entry.method > METHOD_LZW;
            if (version_mark)
                ++counts.v_marks;
            if (opt.fast)
                print_fast(run, header, entry, display, first_listed);
            else
                print_long(run, counts, name, entry, display, first_listed, version_mark);
            first_listed = false;
            if ((opt.member_comments || opt.all_comments) && !opt.fast)
                show_comment(entry, archive, false, "");
        }
        (void)arc_seek(archive, entry.next_offset, 0);
    }

    if (opt.talking)
        print_summary(run, counts, header);
    arc_close(archive);
}

} // namespace

int fast_next_stop(int column) {
    int next = (column + STOP_WIDTH - 1) / STOP_WIDTH * STOP_WIDTH;
    if (next - column < LEAST_GAP)
        next += STOP_WIDTH;
    return next;
}

void list_archives(std::span<std::string> args, const std::string& modifiers, int count) {
    ListRun run;
    run.opt = read_options(modifiers);
    const ListOptions& opt = run.opt;
    run.adjustment = opt.offset;
    run.adjust_pending = opt.offset != 0;

    // A name given without an extension stands for every archive that
    // begins with it; a letter range such as a-m is expanded as a range.
    const size_t given = std::min(args.size(), static_cast<size_t>(std::max(count, 0)));
    std::vector<std::string> patterns(args.begin(), args.begin() + static_cast<long>(given));
    for (std::string& pattern : patterns) {
        std::string_view last = lastcomp(pattern);
        if (last.find('.') == std::string_view::npos && !match(last, "?-?"))
            pattern = join_strings(pattern, "*.kiv");
    }
    const size_t expanded =
        opt.archives_only ? patterns.size() : std::min<size_t>(1, patterns.size());
    std::vector<std::string> archives;
    makelist(std::span<const std::string>(patterns).first(expanded), archives,
             ARCHIVE_LIST_CAPACITY, std::nullopt, ".", "..", run.width);

    for (const std::string& name : archives)
        list_archive(run, name);

    if (opt.talking && opt.show_archive && run.totals.files != 0)
        print_totals(run.totals);
    else if (opt.fast && !opt.talking)
        std::putchar('\n');
    std::fflush(stdout);
    if (run.totals.files == 0)
        exit_program(1);
}
