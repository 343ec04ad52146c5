#include "kiv/misc2.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "host/file.h"
#include "kiv/prterror.h"

void open_header(ArchiveHeader& header, Stream* s, bool old_format_allowed) {
    // The checks run in this order so that an inconsistent header is
    // reported as such even when its version is also too new. The tag is
    // not tested: a file that is no archive fails here or at its first entry.
    if (read_header(header, s) == -1 || !header_consistent(header))
        prterror('f', "Archive header failed consistency check.\n");
    if (version_too_new(header))
        prterror('f', "Kiv %d.%d or later is needed to fully manipulate this archive.\n",
                 header.need_major, header.need_minor);
    if (!old_format_allowed && header.header_type == 0)
        prterror('f', "Old format archive -- please pack first with P command.\n");
    if (header.need_major != KIV_MAJOR || header.need_minor != KIV_MINOR) {
        // An older archive is about to be changed by this version. The
        // header is written with the length its type gives, so an old
        // 34-byte header stays 34 bytes and the entry behind it is kept.
        header.need_major = KIV_MAJOR;
        header.need_minor = KIV_MINOR;
        if (arc_seek(s, 0, 0) == 0)
            (void)write_header(header, s);
    }
    (void)arc_seek(s, header.first_entry_offset, 0);
}

bool version_too_new(const ArchiveHeader& header) {
    return header.need_major > KIV_MAJOR ||
           (header.need_major == KIV_MAJOR && header.need_minor > KIV_MINOR);
}

int get_entry(DirEntry& entry, Stream* s, bool report) {
    // A short record and a wrong tag are the same fault to the callers.
    if (read_entry(entry, s) == 0 && entry.tag == ARCHIVE_TAG)
        return 0;
    if (report)
        prterror('f', "Directory entry in archive is invalid.\n");
    return -1;
}

void put_entry(const DirEntry& entry, Stream* s) {
    // Encoding the entry runs the CRC, which acts on a pending interrupt;
    // while the entry goes out an interrupt is dropped instead.
    Disposition saved = set_interrupt(INTERRUPT_IGNORE);
    if (write_entry(entry, s) == -1)
        prterror('f', "I/O error or disk full.\n");
    set_interrupt(saved);
}

void put_terminator(Stream* s) { put_entry(terminator_entry(), s); }

bool archive_exists(const std::string& name) {
    for (const char* mode : {"rb", "r+b"}) {
        if (Stream* s = arc_open(name, mode)) {
            arc_close(s);
            return true;
        }
    }
    return false;
}

std::string name_for_system(const DirEntry& entry) {
    if (entry.origin_system <= 2 && entry.long_name_length != 0)
        return entry.long_name;
    return std::string(short_name_of(entry));
}

std::string join_path(std::string_view dir, std::string_view name) {
    std::string joined(dir);
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

std::string full_name(const DirEntry& entry) {
    std::string_view dir = entry.dir_name_length != 0 ? std::string_view(entry.dir_name) : "";
    std::string_view name =
        entry.long_name_length != 0 ? std::string_view(entry.long_name) : short_name_of(entry);
    return join_path(dir, name);
}

int16_t compression_percent(uint32_t unpacked, uint32_t stored) {
    if (unpacked > 1000000) {
        unpacked >>= 10;
        stored >>= 10;
    }
    if (unpacked == 0)
        return 0;
    // Unsigned 32-bit steps: a member that grew wraps here, as it always did.
    uint32_t per_mille = (unpacked - stored) * 1000u / unpacked;
    // The rounding is done on the low 16 bits taken as signed, in 16 bits.
    auto rounded = static_cast<int16_t>(static_cast<uint16_t>(per_mille + 5));
    return static_cast<int16_t>(rounded / 10);
}

ChainWalk chain_walk_of(Stream* s) {
    ChainWalk walk;
    auto size = s && s != null_stream ? host::file_size(s->fd) : std::nullopt;
    walk.file_size = size ? *size : std::numeric_limits<uint64_t>::max();
    return walk;
}

void report_rest_of_archive(Stream* archive, int64_t entry_at) {
    if (arc_seek(archive, 0, 2) != 0)
        return;
    const int64_t length = arc_tell(archive);
    if (length >= 0)
        std::printf("The rest of the archive (%lu bytes) cannot be processed.\n",
                    static_cast<unsigned long>(std::max<int64_t>(length - entry_at, 0)));
}
