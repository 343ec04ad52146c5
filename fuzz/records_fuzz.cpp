// Headers and directory entries decoded from arbitrary bytes: decoding never
// reads outside what it is given, an entry encoded again never grows past
// the bytes a reader takes, and an entry laid out as the archiver writes
// them (its variable part exactly its names and eight bytes more) comes back
// field for field with an intact entry CRC.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/records.h"

namespace {

bool same(const DirEntry& a, const DirEntry& b) {
    return a.tag == b.tag && a.entry_type == b.entry_type && a.method == b.method &&
           a.next_offset == b.next_offset && a.data_offset == b.data_offset &&
           a.file_date == b.file_date && a.file_time == b.file_time && a.data_crc == b.data_crc &&
           a.unpacked_size == b.unpacked_size && a.stored_size == b.stored_size &&
           a.need_major == b.need_major && a.need_minor == b.need_minor && a.deleted == b.deleted &&
           a.structure == b.structure && a.comment_offset == b.comment_offset &&
           a.comment_length == b.comment_length && a.short_name == b.short_name &&
           a.variable_length == b.variable_length && a.timezone == b.timezone &&
           a.long_name_length == b.long_name_length && a.dir_name_length == b.dir_name_length &&
           a.long_name == b.long_name && a.dir_name == b.dir_name &&
           a.origin_system == b.origin_system && a.attributes == b.attributes &&
           a.generation_flags == b.generation_flags && a.generation_number == b.generation_number;
}

// The stored bytes of a name hold the name and its NUL, nothing after.
bool fills(const std::string& name, uint8_t length) {
    return length == 0 || name.size() + 1 == length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size); // exactly as long as the input
    ArchiveHeader header;
    if (size >= OLD_HEADER_SIZE)
        decode_header(header, bytes);
    if (size < ENTRY_FIXED_SIZE)
        return 0;

    DirEntry entry;
    decode_entry(entry, bytes);
    std::array<uint8_t, ENTRY_BUFFER_SIZE> buffer{};
    const size_t length = encode_entry(buffer, entry);
    if (length > ENTRY_READ_SIZE)
        std::abort();

    const bool archiver_layout =
        entry.entry_type == 2 && entry.variable_length == entry.long_name_length + entry.dir_name_length + 10 &&
        fills(entry.long_name, entry.long_name_length) && fills(entry.dir_name, entry.dir_name_length);
    if (archiver_layout) {
        DirEntry again;
        decode_entry(again, std::span(buffer).first(length));
        entry.entry_crc_error = 0;
        if (!same(entry, again) || again.entry_crc_error != 0)
            std::abort();
    }
    return 0;
}
