#include "kiv/kivadd2.h"

#include <algorithm>
#include <optional>

#include "common/chain.h"
#include "kiv/basename.h"
#include "kiv/lzwencode.h"
#include "kiv/machine.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/parse.h"
#include "kiv/prterror.h"

namespace {

constexpr size_t STEM_KEPT = 6; // characters of a long stem kept before the field

} // namespace

void makemask(std::string_view archive_name) {
    VolumeMask& v = volume_mask;
    v = VolumeMask{};
    v.mask = archive_name;
    const size_t last = archive_name.size() - lastcomp(archive_name).size();
    if (lastcomp(archive_name).find('X') != std::string_view::npos) {
        // The run of "X" ending at the last one becomes the field.
        size_t end = v.mask.rfind('X') + 1;
        size_t start = end;
        while (start > 0 && v.mask[start - 1] == 'X')
            v.mask[--start] = '0';
        v.field = start;
        v.width = end - start;
    } else {
        std::string stem;
        std::optional<size_t> dot = stemof(archive_name, stem);
        std::string ext = dot ? std::string(archive_name.substr(last + *dot)) : std::string();
        v.mask.resize(last);
        if (stem.size() >= STEM_KEPT) {
            v.mask += stem.substr(0, STEM_KEPT);
            v.field = v.mask.size();
            v.mask += "00";
        } else {
            v.mask += stem;
            v.mask += '_';
            v.field = v.mask.size();
            v.mask += "00";
        }
        v.mask += ext;
        v.width = 2;
    }
    v.last_component = last;
}

const std::string& nextvolume() {
    VolumeMask& v = volume_mask;
    v.counter = static_cast<int16_t>(v.counter + 1);
    if (v.counter < 1)
        prterror('f', "Internal error.\n");
    const bool too_narrow = (v.width == 1 && v.counter > 9) || (v.width == 2 && v.counter > 99) ||
                            (v.width == 3 && v.counter > 999);
    if (too_narrow) {
        if (v.field == 0)
            prterror('f', "Can't grow number in mask.\n");
        --v.field; // over the character before the field
        ++v.width;
    }
    std::string digits = std::to_string(v.counter);
    if (digits.size() < v.width)
        digits.insert(0, v.width - digits.size(), '0');
    // A field of four or more never grows to the left; a number too long
    // for it widens it to the right, keeping the text after it.
    v.mask.replace(v.field, v.width, digits);
    v.width = digits.size();
    return v.mask;
}

bool isvolume(std::string_view name) {
    const VolumeMask& v = volume_mask;
    std::string_view mask = v.mask;
    // A field grown over the start of the last component leaves nothing
    // before it there.
    std::string_view before =
        v.field > v.last_component ? mask.substr(v.last_component, v.field - v.last_component)
                                   : std::string_view();
    std::string_view after = mask.substr(v.field + v.width);
    if (name.size() < before.size() + after.size() || !name.starts_with(before) ||
        !name.ends_with(after))
        return false;
    std::string_view digits = name.substr(before.size(), name.size() - before.size() - after.size());
    return std::all_of(digits.begin(), digits.end(), isdigit7);
}

// ---------------------------------------------------------------------------

AddOptions addoptions(std::string_view command) {
    AddOptions o;
    if (!command.empty() && command[0] == 'T') {
        o.time_only = true;
        for (char c : command.substr(1)) {
            if (c != 'q')
                prterror('f', "Option %c is invalid.\n", c);
            ++quiet_count;
        }
        return o;
    }
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        switch (c) {
        case 'a': break;
        case 'u': ++o.update; break;
        case 'n': ++o.new_only; break;
        case 'f': ++o.store_only; break;
        case 'M': ++o.move; break;
        case 'P': ++o.pack_after; break;
        case 'c': ++o.comments; break;
        case 'q': ++quiet_count; break;
        case ':': o.keep_dirs = false; break;
        case 'I': ++o.from_stdin; break;
        case '+': o.generations = true; break;
        case '-': o.generations = false; break;
        case 'z': ++o.zformat; break;
        case '#':
            o.prompt = true;
            [[fallthrough]];
        case '=': {
            // Kilobytes, in signed 32-bit arithmetic that wraps as it did.
            uint32_t value = 0;
            while (i + 1 < command.size() && isdigit7(command[i + 1]))
                value = value * 10 + static_cast<uint32_t>(command[++i] - '0');
            auto limit = static_cast<int32_t>(value * 1024u);
            if (limit <= 0)
                prterror('f', "Illegal max length: %ld bytes\n", static_cast<long>(limit));
            archive_size_limit = limit;
            break;
        }
        default: prterror('f', "Option %c is invalid.\n", c);
        }
    }
    return o;
}

ScanResult scanarchive(Stream* archive, uint16_t latest_date, uint16_t latest_time) {
    ScanResult r;
    r.latest_date = latest_date;
    r.latest_time = latest_time;
    ChainWalk walk = chain_walk_of(archive);
    for (;;) {
        const int64_t at = arc_tell(archive);
        DirEntry e;
        if (!chain_visit(walk, static_cast<uint64_t>(at)))
            prterror('f', "Directory entry in archive is invalid.\n");
        (void)get_entry(e, archive, true);
        if (e.next_offset == 0) {
            (void)arc_seek(archive, at, 0);
            return r;
        }
        r.last_entry = static_cast<uint32_t>(at);
        if (e.deleted == 0) {
            if (compare_stamps(e.file_date, e.file_time, r.latest_date, r.latest_time) > 0) {
                r.latest_date = e.file_date;
                r.latest_time = e.file_time;
            }
            std::string short_name(short_name_of(e));
            set_short_name(e, fold_lower(short_name));
            addfname(full_name(e), static_cast<uint32_t>(at), e.file_date, e.file_time,
                     e.generation_flags, e.generation_number);
        } else {
            ++r.deleted;
        }
        (void)arc_seek(archive, e.next_offset, 0);
    }
}

bool setnames(DirEntry& entry, std::string_view file_name, bool keep_dirs) {
    // One byte counts each name with its NUL.
    constexpr size_t LONGEST = 254;
    const PathParts parts = parsepath(file_name);
    entry.long_name.clear();
    entry.long_name_length = 0;
    entry.dir_name.clear();
    entry.dir_name_length = 0;
    if (parts.fullname != short_name_of(entry)) {
        if (parts.fullname.size() > LONGEST)
            return false;
        entry.long_name = parts.fullname;
        entry.long_name_length = static_cast<uint8_t>(parts.fullname.size() + 1);
    }
    if (keep_dirs && !parts.dir.empty()) {
        if (parts.dir.size() > LONGEST)
            return false;
        entry.dir_name = parts.dir;
        entry.dir_name_length = static_cast<uint8_t>(parts.dir.size() + 1);
    }
    return true;
}

void newentry(DirEntry& entry) {
    entry.tag = ARCHIVE_TAG;
    entry.entry_type = 2;
    entry.timezone = 127;
    entry.structure = 0;
    entry.origin_system = 0;
    entry.generation_flags = GEN_ON | GEN_NEWEST;
    entry.generation_number = 1;
    entry.variable_length = static_cast<uint16_t>(entry.long_name_length + entry.dir_name_length + 10);
}

void zentry(DirEntry& entry, const ZHeader& header) {
    entry.unpacked_size = header.unpacked_size;
    entry.data_crc = header.data_crc;
    entry.stored_size = header.stored_size;
    entry.need_major = header.need_major;
    entry.need_minor = header.need_minor;
}

namespace {

// Reads the entry at `position`, lets `change` alter it and writes it back
// in place; the archive's own position is kept.
template <typename Change>
void rewrite_entry(Stream* archive, uint32_t position, Change change) {
    const int64_t saved = arc_tell(archive);
    (void)arc_seek(archive, position, 0);
    DirEntry old;
    (void)get_entry(old, archive, true);
    change(old);
    (void)arc_seek(archive, position, 0);
    put_entry(old, archive);
    (void)arc_seek(archive, saved, 0);
}

} // namespace

void recordgen(DirEntry& entry, const FoundName& found, Stream* archive,
               const ArchiveHeader& header, int archive_limit, int& deleted) {
    if (found.position <= 0) {
        prterror('M', "added\n");
        return;
    }
    uint32_t carried_offset = 0;
    uint16_t carried_length = 0;
    const auto oldest = static_cast<uint32_t>(found.position);
    bool replace = true;
    if ((header.generation_settings & GEN_ON) && (found.newest_flags & GEN_ON)) {
        if (found.newest_position != oldest || found.first_number == 1) {
            rewrite_entry(archive, found.newest_position, [&](DirEntry& newest) {
                carried_offset = newest.comment_offset;
                carried_length = newest.comment_length;
                newest.generation_flags &= static_cast<uint16_t>(~GEN_NEWEST);
            });
        }
        entry.generation_number = static_cast<uint16_t>(found.newest_number + 1);
        entry.generation_flags = found.newest_flags;
        int limit = found.newest_flags & GEN_LIMIT_MASK;
        if (limit == 0 || (archive_limit != 0 && archive_limit < limit))
            limit = archive_limit;
        const auto span = static_cast<uint16_t>(entry.generation_number - found.first_number);
        replace = limit != 0 && span >= limit;
        prterror('M', replace ? "replaced+\n" : "added+\n");
    } else {
        prterror('M', "replaced\n");
    }
    if (replace) {
        ++deleted;
        rewrite_entry(archive, oldest, [&](DirEntry& old) {
            if (old.comment_length != 0) {
                carried_offset = old.comment_offset;
                carried_length = old.comment_length;
            }
            old.deleted = 1;
            old.generation_flags &= static_cast<uint16_t>(~GEN_NEWEST);
        });
    }
    entry.comment_offset = carried_offset;
    entry.comment_length = carried_length;
}

int erasefiles(const std::vector<std::string>& names, const std::vector<bool>& added, int width) {
    int result = 0;
    prterror('M', "-----\nErasing added files...\n");
    for (size_t i = 0; i < names.size(); ++i) {
        if (i >= added.size() || !added[i])
            continue;
        prterror('m', "%-*s -- ", width, names[i].c_str());
        if (delete_file(names[i]) == 0) {
            prterror('M', "erased\n");
        } else {
            prterror('w', "Could not erase %s.\n", names[i].c_str());
            result = 1;
        }
    }
    return result;
}
