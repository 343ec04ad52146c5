/*
 * Converts the archive header and directory entries between raw bytes and structs, one field at a
 * time at fixed offsets. The decoders first copy their input into a zeroed local buffer, so a
 * record cut short reads as zeros, while the encoders clear the whole output before placing
 * fields. An entry is decoded in two layers: the fixed part always, then the variable part and its
 * checksum for type 2. Entry coding restarts the shared running_crc, so a data checksum still in
 * progress there must be saved first.
 */
#include "common/records.h"

#include <algorithm>
#include <cstring>

#include "common/crc.h"

// Does no bounds check: the caller guarantees that at + 1 lies inside the span. Bytes 34 12 (hex)
// give 0x1234.
uint16_t get16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Each byte is widened before its shift, because a plain uint8_t would promote to signed int and a
// top byte of 0x80 or more would reach the sign bit.
uint32_t get32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Bits of value above the low 16 are dropped silently.
void put16(std::span<uint8_t> bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

ArchiveHeader new_archive_header() {
    ArchiveHeader h;
    std::copy(BANNER_TEXT.begin(), BANNER_TEXT.end(), h.banner.begin());
    h.tag = ARCHIVE_TAG;
    h.first_entry_offset = NEW_FIRST_ENTRY;
    // Unsigned wraparound gives 0xFFFFFFD6 for 42, so the two fields add up to 0 modulo 2^32, as
    // header_consistent expects.
    h.first_entry_check = 0u - NEW_FIRST_ENTRY;
    h.need_major = 2;
    h.need_minor = 0;
    h.header_type = 1;
    h.generation_settings = 1;
    return h;
}

bool header_consistent(const ArchiveHeader& header) {
    return static_cast<uint32_t>(header.first_entry_offset + header.first_entry_check) == 0;
}

void decode_header(ArchiveHeader& header, std::span<const uint8_t> bytes) {
    std::array<uint8_t, HEADER_SIZE> b{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    std::copy_n(b.begin(), header.banner.size(), header.banner.begin());
    header.tag = get32(b, 20);
    header.first_entry_offset = get32(b, 24);
    header.first_entry_check = get32(b, 28);
    header.need_major = b[32];
    header.need_minor = b[33];
    // Cleared first because the caller may reuse a header, and an old archive skips the block
    // below. The type 0 left here also makes encode_header return the 34-byte length.
    header.header_type = 0;
    header.comment_offset = 0;
    header.comment_length = 0;
    header.generation_settings = 0;
    // An old archive's first entry follows a 34-byte header: what lies at 34
    // belongs to that entry, not to the header.
    if (header.first_entry_offset != OLD_HEADER_SIZE) {
        header.header_type = b[34];
        header.comment_offset = get32(b, 35);
        header.comment_length = get16(b, 39);
        header.generation_settings = b[41];
    }
}

size_t encode_header(std::span<uint8_t, HEADER_SIZE> bytes, const ArchiveHeader& header) {
    std::fill(bytes.begin(), bytes.end(), 0);
    std::copy(header.banner.begin(), header.banner.end(), bytes.begin());
    put32(bytes, 20, header.tag);
    put32(bytes, 24, header.first_entry_offset);
    put32(bytes, 28, header.first_entry_check);
    bytes[32] = header.need_major;
    bytes[33] = header.need_minor;
    bytes[34] = header.header_type;
    if (header.header_type == 0)
        return OLD_HEADER_SIZE;
    put32(bytes, 35, header.comment_offset);
    put16(bytes, 39, header.comment_length);
    bytes[41] = static_cast<uint8_t>(header.generation_settings);
    return HEADER_SIZE;
}

namespace {

// A name stored in `length` bytes ends at its first NUL, or after them all.
std::string stored_name(std::span<const uint8_t> bytes) {
    auto end = std::find(bytes.begin(), bytes.end(), 0);
    return std::string(bytes.begin(), end);
}

} // namespace

void decode_entry_fixed(DirEntry& e, std::span<const uint8_t> bytes) {
    std::array<uint8_t, ENTRY_FIXED_SIZE> b{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    // Resets a reused entry, so nothing of the previous record survives in fields that this one
    // does not carry.
    e = DirEntry{};
    e.tag = get32(b, 0);
    e.entry_type = b[4];
    e.method = b[5];
    e.next_offset = get32(b, 6);
    e.data_offset = get32(b, 10);
    e.file_date = get16(b, 14);
    e.file_time = get16(b, 16);
    e.data_crc = get16(b, 18);
    e.unpacked_size = get32(b, 20);
    e.stored_size = get32(b, 24);
    e.need_major = b[28];
    e.need_minor = b[29];
    e.deleted = b[30];
    e.structure = b[31];
    e.comment_offset = get32(b, 32);
    e.comment_length = get16(b, 36);
    std::copy_n(b.begin() + 38, SHORT_NAME_SIZE, e.short_name.begin());
}

void decode_entry(DirEntry& e, std::span<const uint8_t> bytes) {
    decode_entry_fixed(e, bytes);
    if (e.entry_type != 2)
        return;

    // Work on a zeroed copy of the bytes as read, so that every field lies
    // inside it and a record cut short reads as zeros past its end.
    const size_t have = std::min(bytes.size(), ENTRY_READ_SIZE);
    std::array<uint8_t, ENTRY_BUFFER_SIZE> b{};
    std::copy_n(bytes.begin(), have, b.begin());

    // With both name lengths at 255 the last field ends at byte 575, so every read below stays
    // inside the 640-byte buffer.
    e.variable_length = std::min<uint16_t>(get16(b, 51), ENTRY_READ_SIZE);
    e.timezone = b[53];
    if (e.variable_length > 0)
        e.long_name_length = b[56];
    if (e.variable_length > 1)
        e.dir_name_length = b[57];
    const size_t lnl = e.long_name_length, dnl = e.dir_name_length;
    e.long_name = stored_name(std::span(b).subspan(58, lnl));
    e.dir_name = stored_name(std::span(b).subspan(58 + lnl, dnl));

    const size_t p = 58 + lnl + dnl, s = lnl + dnl;
    // The variable part starts at byte 56 with two length bytes, then the names. Each test asks
    // whether a field's first byte lies within it: with names of 6 and 0 bytes, s is 6 and p is
    // 64, so the origin needs a variable length of 9, the attributes 11 and the generation fields
    // 14.
    if (e.variable_length > s + 2)
        e.origin_system = get16(b, p);
    if (e.variable_length > s + 4)
        e.attributes = b[p + 2] | b[p + 3] << 8 | static_cast<uint32_t>(b[p + 4]) << 16;
    if (e.variable_length > s + 7) {
        e.generation_flags = b[p + 5];
        e.generation_number = get16(b, p + 6);
    }

    // The entry CRC covers the record with its own two bytes taken as 0, but
    // never more than the bytes actually read.
    const uint16_t stored = get16(b, 54);
    // The stored value has to be picked up before this clears it.
    b[54] = b[55] = 0;
    running_crc = 0;
    crc_block(b.data(), std::min(ENTRY_TYPE2_SIZE + e.variable_length, have));
    e.entry_crc_error = static_cast<uint16_t>(running_crc - stored);
}

size_t encode_entry(std::span<uint8_t, ENTRY_BUFFER_SIZE> b, const DirEntry& e) {
    std::fill(b.begin(), b.end(), 0);
    put32(b, 0, e.tag);
    b[4] = e.entry_type;
    b[5] = e.method;
    put32(b, 6, e.next_offset);
    put32(b, 10, e.data_offset);
    put16(b, 14, e.file_date);
    put16(b, 16, e.file_time);
    put16(b, 18, e.data_crc);
    put32(b, 20, e.unpacked_size);
    put32(b, 24, e.stored_size);
    b[28] = e.need_major;
    b[29] = e.need_minor;
    b[30] = e.deleted;
    b[31] = e.structure;
    put32(b, 32, e.comment_offset);
    put16(b, 36, e.comment_length);
    std::copy(e.short_name.begin(), e.short_name.end(), b.begin() + 38);
    b[53] = 127;

    size_t length = ENTRY_FIXED_SIZE;
    if (e.entry_type == 2) {
        // A variable length of 10 gives 66 bytes; one of 600 would give 656 and is cut to 583.
        length = std::min(ENTRY_TYPE2_SIZE + e.variable_length, ENTRY_READ_SIZE);
        b[53] = e.timezone;
        const size_t lnl = e.long_name_length, dnl = e.dir_name_length;
        if (lnl != 0) {
            b[56] = e.long_name_length;
            // The stored length counts the NUL, which comes from the cleared buffer: a.txt with
            // length 6 copies five bytes to 58 and leaves byte 63 at 0.
            std::copy_n(e.long_name.begin(), std::min(lnl, e.long_name.size()), b.begin() + 58);
        }
        if (dnl != 0) {
            b[57] = e.dir_name_length;
            std::copy_n(e.dir_name.begin(), std::min(dnl, e.dir_name.size()), b.begin() + 58 + lnl);
        }
        // Same position as in decode_entry. The fields are placed whatever variable_length says;
        // those beyond the returned length are neither part of the record nor covered by its CRC.
        const size_t p = 58 + lnl + dnl;
        put16(b, p, e.origin_system);
        b[p + 2] = static_cast<uint8_t>(e.attributes);
        b[p + 3] = static_cast<uint8_t>(e.attributes >> 8);
        b[p + 4] = static_cast<uint8_t>(e.attributes >> 16);
        b[p + 5] = static_cast<uint8_t>(e.generation_flags);
        put16(b, p + 6, e.generation_number);
    }
    // Must precede the CRC, which covers these bytes. The CRC's own field at 54 is still 0 at that
    // point, matching how decode_entry computes it.
    put16(b, 51, e.variable_length);
    running_crc = 0;
    crc_block(b.data(), length);
    put16(b, 54, running_crc);
    return length;
}

// The view points into the entry, so it is valid only while the entry lives and its short name
// stays unchanged.
std::string_view short_name_of(const DirEntry& entry) {
    const auto& n = entry.short_name;
    return std::string_view(n.data(), std::find(n.begin(), n.end(), '\0') - n.begin());
}

void set_short_name(DirEntry& entry, std::string_view name) {
    entry.short_name.fill('\0');
    // Stopping one short of the field keeps its last byte NUL.
    std::copy_n(name.begin(), std::min(name.size(), SHORT_NAME_SIZE - 1), entry.short_name.begin());
}

DirEntry terminator_entry() {
    DirEntry t;
    t.tag = ARCHIVE_TAG;
    t.entry_type = 2;
    // Replaces the default of 127, which encode_entry would otherwise store at byte 53.
    t.timezone = 0;
    return t;
}
