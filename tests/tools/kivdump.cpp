// kivdump ARCHIVE: prints an archive's header and every directory entry of
// its chain field by field, with comments and a check of each member's data
// CRC (stored members only), so that tests can read back what a command
// wrote. The walk stops at an entry it cannot read or an offset it has seen.
// The file is read piece by piece, so that archives with members of any
// size (sparse ones of gigabytes) are dumped quickly.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/records.h"

namespace {

// The stream is shared by each read, so its position and error state carry over from one call to
// the next. The size is set once in main, right after opening; bytes_at and crc_at check offsets
// against it and must not run earlier.
struct Archive {
    std::ifstream in;
    uint64_t size = 0;
};

// Returns fewer bytes than asked near the end of the file, and an empty string at or past it.
// Callers must judge the result by its length.
std::string bytes_at(Archive& file, uint64_t offset, size_t count) {
    if (offset >= file.size)
        return {};
    // The check above keeps this subtraction from wrapping. With a size of 100, an offset of 90
    // and a count of 20, 10 bytes are read.
    count = static_cast<size_t>(std::min<uint64_t>(count, file.size - offset));
    std::string out(count, '\0');
    // An earlier read that came up short leaves the stream failed, and seekg does nothing on a
    // failed stream.
    file.in.clear();
    file.in.seekg(static_cast<std::streamoff>(offset));
    file.in.read(out.data(), static_cast<std::streamsize>(count));
    out.resize(static_cast<size_t>(file.in.gcount()));
    return out;
}

// The CRC of `count` bytes at `offset`, or nothing when the file ends first.
std::optional<uint16_t> crc_at(Archive& file, uint64_t offset, uint64_t count) {
    // Compared by subtraction because offset + count could overflow.
    if (offset > file.size || count > file.size - offset)
        return std::nullopt;
    uint16_t crc = 0;
    constexpr size_t PIECE = 1 << 20;
    while (count > 0) {
        auto n = static_cast<size_t>(std::min<uint64_t>(count, PIECE));
        std::string piece = bytes_at(file, offset, n);
        // An empty piece would leave count unchanged and the loop would never end. A short piece
        // is fine, as the loop advances by what was really read.
        if (piece.empty())
            return std::nullopt;
        crc = crc16_update(crc, reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
        offset += piece.size();
        count -= piece.size();
    }
    return crc;
}

// Keeps each text on one output line of printable ASCII: a tab becomes \x09, for instance, and a
// backslash is doubled so that escapes stay unambiguous.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 32 || c > 126) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// Seven bits of years since 1980, four of month, five of day: 0x1298 gives 9, 4 and 24, so
// 1989-04-24. Values are not range checked, and 0 prints as 1980-00-00.
std::string date_text(uint16_t d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", 1980 + (d >> 9), (d >> 5) & 15, d & 31);
    return buf;
}

// Five bits of hours, six of minutes, five of seconds halved: 0x70AF gives 14, 5 and 15, so
// 14:05:30.
std::string time_text(uint16_t t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t >> 11, (t >> 5) & 63, (t & 31) * 2);
    return buf;
}

} // namespace

// Exit status is 0 when the walk reaches a terminator, 1 when the header is too short or the chain
// breaks, and 2 for wrong usage or a file that cannot be opened.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivdump ARCHIVE\n");
        return 2;
    }
    Archive file;
    file.in.open(argv[1], std::ios::binary);
    if (!file.in) {
        std::fprintf(stderr, "kivdump: cannot read %s\n", argv[1]);
        return 2;
    }
    file.in.seekg(0, std::ios::end);
    file.size = static_cast<uint64_t>(file.in.tellg());
    // The span only borrows the string's bytes. A temporary passed to it lives until the end of
    // the full expression, which is long enough for the decode calls.
    auto span_of = [](const std::string& s) {
        return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };

    std::printf("size %llu\n", static_cast<unsigned long long>(file.size));
    if (file.size < OLD_HEADER_SIZE) {
        std::printf("no header\n");
        return 1;
    }
    ArchiveHeader h;
    decode_header(h, span_of(bytes_at(file, 0, HEADER_SIZE)));
    std::printf("header tag=%s first=%u check=%s version=%u.%u type=%u comment=%u+%u gen=0x%02x\n",
                h.tag == ARCHIVE_TAG ? "ok" : "bad", h.first_entry_offset,
                header_consistent(h) ? "ok" : "bad", h.need_major, h.need_minor, h.header_type,
                h.comment_offset, h.comment_length, h.generation_settings);
    if (h.comment_length)
        std::printf("  archive comment %s\n", quoted(bytes_at(file, h.comment_offset, h.comment_length)).c_str());

    // A chain whose last entry points back to an earlier one would otherwise be walked forever.
    std::set<uint64_t> seen;
    uint64_t at = h.first_entry_offset;
    for (;;) {
        if (!seen.insert(at).second) {
            std::printf("loop back to %llu\n", static_cast<unsigned long long>(at));
            return 1;
        }
        // Asks for the largest size wanted, but an entry near the end of the file may give less;
        // only a record below the fixed part is refused.
        std::string rec = bytes_at(file, at, ENTRY_READ_SIZE);
        if (rec.size() < ENTRY_FIXED_SIZE) {
            std::printf("short entry at %llu\n", static_cast<unsigned long long>(at));
            return 1;
        }
        DirEntry e;
        decode_entry(e, span_of(rec));
        if (e.tag != ARCHIVE_TAG) {
            std::printf("bad tag at %llu\n", static_cast<unsigned long long>(at));
            return 1;
        }
        // A next offset of zero marks the terminator, whatever its type field says.
        if (e.next_offset == 0) {
            std::printf("terminator %llu type=%u varlen=%u entrycrc=%s\n", static_cast<unsigned long long>(at),
                        e.entry_type, e.variable_length, e.entry_crc_error ? "bad" : "ok");
            return 0;
        }
        std::string data_check = "-";
        // Only stored data is byte for byte what the CRC was taken over; other methods keep "-".
        // Data running past the end of the file counts as bad.
        if (e.method == METHOD_STORED) {
            auto crc = crc_at(file, e.data_offset, e.stored_size);
            data_check = crc && *crc == e.data_crc ? "ok" : "bad";
        }
        // The separator is looked for in the five bytes just before the data, and its length is
        // given explicitly so that the closing NUL is compared too.
        std::printf("entry %llu type=%u method=%u next=%u data=%u sep=%s date=%s time=%s crc=%04x"
                    " size=%u stored=%u need=%u.%u deleted=%u comment=%u+%u short=%s long=%s dir=%s"
                    " varlen=%u tz=%u origin=%u attr=%u gen=0x%02x genno=%u entrycrc=%s datacrc=%s\n",
                    static_cast<unsigned long long>(at), e.entry_type, e.method, e.next_offset,
                    e.data_offset,
                    bytes_at(file, e.data_offset - 5, 5) == std::string("@)#(\0", 5) ? "ok" : "no",
                    date_text(e.file_date).c_str(), time_text(e.file_time).c_str(), e.data_crc,
                    e.unpacked_size, e.stored_size, e.need_major, e.need_minor, e.deleted,
                    e.comment_offset, e.comment_length, quoted(std::string(short_name_of(e))).c_str(),
                    quoted(e.long_name).c_str(), quoted(e.dir_name).c_str(), e.variable_length,
                    e.timezone, e.origin_system, e.attributes, e.generation_flags,
                    e.generation_number, e.entry_crc_error ? "bad" : "ok", data_check.c_str());
        if (e.comment_length)
            std::printf("  comment %s\n", quoted(bytes_at(file, e.comment_offset, e.comment_length)).c_str());
        at = e.next_offset;
    }
}
