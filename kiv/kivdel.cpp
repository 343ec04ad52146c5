// The handler of "D", "U" and "g": the modifier parse of each, the change of
// the archive's own generation settings, and the walk that rewrites the
// selected members' entries where they stand.
//
// The archive's stamp follows its newest live member once a member has
// changed (a member deleted or brought back can change which one that is);
// a change of the header alone gives the archive its stamp back.
#include "kiv/kivdel.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/chain.h"
#include "common/records.h"
#include "kiv/kivpack.h"
#include "kiv/machine.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/needed.h"
#include "kiv/portable.h"
#include "kiv/prterror.h"

namespace {

// What a "g" command word asks for.
enum class GenValue { None, Limit, Count };
enum class GenOp { Set, Add, Subtract, On, Off };

struct DelOptions {
    bool first_only = false; // "1"
    bool pack_after = false; // "P"
    bool archive = false;    // "A"
    int d_count = 0;         // "d"
    GenValue value = GenValue::None;
    GenOp op = GenOp::Set;
    int32_t number = 0;
};

[[noreturn]] void garbled() {
    prterror('f', "Command is garbled.\n");
    exit_program(1); // not reached
}

DelOptions read_delete_modifiers(const std::string& modifiers) {
    DelOptions o;
    for (char c : std::string_view(modifiers).substr(1)) {
        switch (c) {
        case '1': o.first_only = true; break;
        case 'P': o.pack_after = true; break;
        case 'q': ++quiet_count; break;
        default: prterror('f', "Option %c is invalid.\n", c);
        }
    }
    return o;
}

// Read from left to right; the form ends at its "=", "+" or "-", whose
// number is the rest of the word.
DelOptions read_generation_modifiers(const std::string& modifiers) {
    DelOptions o;
    const std::string_view word = std::string_view(modifiers).substr(1);
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const std::string_view rest = word.substr(i + 1);
        switch (c) {
        case 'A': o.archive = true; break;
        case 'l': o.value = GenValue::Limit; break;
        case 'c': o.value = GenValue::Count; break;
        case 'd': ++o.d_count; break;
        case 'q': ++quiet_count; break;
        case '=':
            if (o.value == GenValue::None)
                garbled();
            o.op = GenOp::Set;
            o.number = readnumber(rest);
            if (o.value == GenValue::Count && o.number == 0)
                prterror('f', "Generation count must be nonzero.\n");
            return o;
        case '+':
        case '-':
            if (o.value != GenValue::None) {
                o.op = c == '+' ? GenOp::Add : GenOp::Subtract;
                o.number = readnumber(rest);
                return o;
            }
            // Turning generations on or off belongs to the archive alone.
            if (!rest.empty() || !o.archive)
                garbled();
            o.op = c == '+' ? GenOp::On : GenOp::Off;
            return o;
        default: garbled();
        }
    }
    garbled(); // the word ended before its "=", "+" or "-"
}

// The new limit or number: the number given, or the present value moved by
// it, wrapping in the field's width.
uint32_t adjusted(const DelOptions& o, uint32_t present, uint32_t mask) {
    uint32_t n = static_cast<uint32_t>(o.number);
    switch (o.op) {
    case GenOp::Add: return (present + n) & mask;
    case GenOp::Subtract: return (present - n) & mask;
    default: return n & mask;
    }
}

void change_archive_settings(const DelOptions& o, ArchiveHeader& header, Stream* s) {
    uint16_t date = 0, time = 0;
    (void)getfiletime(s, date, time);
    if (header.header_type == 0)
        prterror('f', "Old format archive -- please pack first with P command.\n");
    if (o.value == GenValue::Limit) {
        const uint32_t limit =
            adjusted(o, header.generation_settings & GEN_LIMIT_MASK, GEN_LIMIT_MASK);
        header.generation_settings =
            static_cast<uint16_t>((header.generation_settings & ~GEN_LIMIT_MASK) | limit);
        prterror('M', "Archive generation limit is now %u\n", static_cast<unsigned>(limit));
    } else if (o.op == GenOp::On) {
        header.generation_settings |= GEN_ON;
        prterror('M', "Archive generations on\n");
    } else if (o.op == GenOp::Off) {
        header.generation_settings &= static_cast<uint16_t>(~GEN_ON);
        prterror('M', "Archive generations off\n");
    } else {
        garbled(); // a generation number belongs to members only
    }
    (void)arc_seek(s, 0, 0);
    (void)write_header(header, s);
    (void)setfiletime(s, date, time);
    arc_close(s);
}

bool eligible(const DelOptions& o, int mode, const DirEntry& entry) {
    switch (mode) {
    case KIVDEL_DELETE: return entry.deleted != 1;
    case KIVDEL_UNDELETE: return entry.deleted != 0;
    default:
        if (o.d_count == 0)
            return entry.deleted == 0;
        return o.d_count == 1 || entry.deleted != 0;
    }
}

// Changes one selected entry in memory and returns its outcome text's value
// (the new limit or number) for "g".
uint32_t change_entry(const DelOptions& o, int mode, DirEntry& entry) {
    if (mode == KIVDEL_DELETE) {
        entry.deleted = 1;
        return 0;
    }
    if (mode == KIVDEL_UNDELETE) {
        entry.deleted = 0;
        return 0;
    }
    if ((entry.generation_flags & GEN_ON) == 0)
        return 0;
    if (o.value == GenValue::Limit) {
        const uint32_t limit = adjusted(o, entry.generation_flags & GEN_LIMIT_MASK, GEN_LIMIT_MASK);
        entry.generation_flags =
            static_cast<uint16_t>((entry.generation_flags & ~GEN_LIMIT_MASK) | limit);
        return limit;
    }
    entry.generation_number = static_cast<uint16_t>(adjusted(o, entry.generation_number, 0xFFFF));
    return entry.generation_number;
}

} // namespace

void kivdel(const std::string& archive, const std::string& modifiers, int mode) {
    const DelOptions o = mode == KIVDEL_GENERATIONS ? read_generation_modifiers(modifiers)
                                                    : read_delete_modifiers(modifiers);

    Stream* s = arc_open(archive, "r+b");
    if (!s)
        prterror('f', "Could not open %s.\n", archive.c_str());
    ArchiveHeader header;
    (void)read_header(header, s);
    if (!header_consistent(header))
        prterror('f', "Archive header failed consistency check.\n");
    if (version_too_new(header))
        prterror('f', "Kiv %d.%d or later is needed to fully manipulate this archive.\n",
                 header.need_major, header.need_minor);

    if (o.archive) {
        change_archive_settings(o, header, s);
        return;
    }

    unsigned long changed = 0, marked_deleted = 0;
    bool stopped = false;
    uint16_t newest_date = 0, newest_time = 0;
    ChainWalk walk = chain_walk_of(s);
    (void)arc_seek(s, header.first_entry_offset, 0);
    for (;;) {
        const int64_t entry_at = arc_tell(s);
        DirEntry entry;
        if (!chain_visit(walk, static_cast<uint64_t>(entry_at)) || read_entry(entry, s) != 0 ||
            entry.tag != ARCHIVE_TAG)
            prterror('f', "Directory entry in archive is invalid.\n");
        if (entry.next_offset == 0)
            break;

        std::string candidate = full_name(entry);
        if (header.generation_settings & GEN_ON)
            addgen(candidate, entry);
        if (!stopped && eligible(o, mode, entry) && needed(candidate, entry, header)) {
            prterror('m', "%-14s -- ", candidate.c_str());
            ++changed;
            const uint32_t value = change_entry(o, mode, entry);
            if (mode == KIVDEL_DELETE)
                ++marked_deleted;
            (void)arc_seek(s, entry_at, 0);
            Disposition saved = set_interrupt(INTERRUPT_IGNORE);
            if (write_entry(entry, s) != 0)
                prterror('f', "Could not write to archive\n");
            set_interrupt(saved);
            if (mode == KIVDEL_DELETE)
                prterror('M', "deleted\n");
            else if (mode == KIVDEL_UNDELETE)
                prterror('M', "undeleted\n");
            else if (entry.generation_flags & GEN_ON)
                prterror('M', "adjusted to %u\n", static_cast<unsigned>(value));
            else
                prterror('M', "no generations\n");
            stopped = o.first_only;
        }
        if (entry.deleted == 0 &&
            compare_stamps(entry.file_date, entry.file_time, newest_date, newest_time) > 0) {
            newest_date = entry.file_date;
            newest_time = entry.file_time;
        }
        (void)arc_seek(s, entry.next_offset, 0);
    }

    if (changed == 0) {
        // Written whatever the quiet count: the user must learn that the
        // arguments selected nothing.
        std::fputs("Kiv:  No files matched.\n", stdout);
        std::fflush(stdout);
    } else {
        (void)setfiletime(s, newest_date, newest_time);
    }
    arc_close(s);

    if (o.pack_after && mode == KIVDEL_DELETE && marked_deleted > 0) {
        prterror('M', "-----\nPacking...");
        pack(archive, "PP");
        prterror('M', "done\n");
    }
}
