// The archive's on-disk records and their in-memory forms.
//
// An archive is a 34- or 42-byte header at offset 0 and a chain of directory
// entries linked by absolute offsets, each pointing at its member's data and
// comment. All integers are little-endian and pass through get16/get32 and
// put16/put32 field by field; no record is ever copied as a memory image.
// This module does no I/O: each program reads the bytes its own way and
// decodes them here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr uint32_t ARCHIVE_TAG = 0xFDC4A7DC;
constexpr uint8_t METHOD_STORED = 0;
constexpr uint8_t METHOD_LZW = 1;

constexpr size_t HEADER_SIZE = 42;     // the current header
constexpr size_t OLD_HEADER_SIZE = 34; // the header of the oldest archives
constexpr uint32_t NEW_FIRST_ENTRY = 42;

constexpr size_t ENTRY_FIXED_SIZE = 51;  // bytes common to entry types 1 and 2
constexpr size_t ENTRY_TYPE2_SIZE = 56;  // a type 2 entry before its variable part
constexpr size_t ENTRY_READ_SIZE = 583;  // the most of a record any reader takes
constexpr size_t ENTRY_BUFFER_SIZE = 640; // room for every field an encoder may place
constexpr size_t SHORT_NAME_SIZE = 13;

// Written before every member's data; readers never test it.
constexpr std::array<uint8_t, 5> DATA_SEPARATOR = {'@', ')', '#', '(', 0};

// The banner of every header: 17 characters, 0x1A, then two NULs.
constexpr std::string_view BANNER_TEXT = "KIV 2.00 Archive.\x1a";

struct ArchiveHeader {
    std::array<uint8_t, 20> banner{};
    uint32_t tag = 0;
    uint32_t first_entry_offset = 0;
    uint32_t first_entry_check = 0;
    uint8_t need_major = 0;
    uint8_t need_minor = 0;
    uint8_t header_type = 0;
    uint32_t comment_offset = 0;
    uint16_t comment_length = 0;
    uint16_t generation_settings = 0; // only the low byte is stored
};

struct DirEntry {
    uint32_t tag = 0;
    uint8_t entry_type = 0;
    uint8_t method = 0;
    uint32_t next_offset = 0;
    uint32_t data_offset = 0;
    uint16_t file_date = 0;
    uint16_t file_time = 0;
    uint16_t data_crc = 0;
    uint32_t unpacked_size = 0;
    uint32_t stored_size = 0;
    uint8_t need_major = 0;
    uint8_t need_minor = 0;
    uint8_t deleted = 0;
    uint8_t structure = 0;
    uint32_t comment_offset = 0;
    uint16_t comment_length = 0;
    std::array<char, SHORT_NAME_SIZE> short_name{}; // NUL-terminated unless all 13 are used
    uint16_t variable_length = 0;
    uint8_t timezone = 127;
    uint16_t entry_crc_error = 0; // computed minus stored entry CRC; 0 = intact
    uint8_t long_name_length = 0; // counts the terminating NUL; 0 = no long name
    uint8_t dir_name_length = 0;  // likewise
    std::string long_name;        // the name up to its first NUL
    std::string dir_name;
    uint16_t origin_system = 0;
    uint32_t attributes = 0; // 24 bits are stored
    uint16_t generation_flags = 0; // 8 bits are stored
    uint16_t generation_number = 0;
};

// Generation bits of the header's settings and of an entry's flags.
constexpr uint16_t GEN_LIMIT_MASK = 0x0F;
constexpr uint16_t GEN_NEWEST = 0x40; // entry: the latest generation of its file
constexpr uint16_t GEN_ON = 0x80;     // header: generations on; entry: takes part

uint16_t get16(std::span<const uint8_t> bytes, size_t at);
uint32_t get32(std::span<const uint8_t> bytes, size_t at);
void put16(std::span<uint8_t> bytes, size_t at, uint32_t value);
void put32(std::span<uint8_t> bytes, size_t at, uint32_t value);

// The header a new archive gets: tag, banner, first entry at 42, version 2.0,
// header type 1, no comment, generation limit 1 with generations off.
ArchiveHeader new_archive_header();

// True when `first_entry_offset` and `first_entry_check` add up to 0.
bool header_consistent(const ArchiveHeader& header);

// `bytes` holds at least 34 bytes; bytes 34 to 41 are taken only when the
// first entry does not sit at 34, and count as 0 where `bytes` is shorter.
void decode_header(ArchiveHeader& header, std::span<const uint8_t> bytes);
// Fills 42 bytes and returns the header's length: 34 for type 0, else 42.
size_t encode_header(std::span<uint8_t, HEADER_SIZE> bytes, const ArchiveHeader& header);

// Decodes the bytes of a record as read (at least 51, at most 583 are
// looked at; a field beyond the bytes given reads as 0). Sets
// `entry_crc_error` for a type 2 entry, which changes `running_crc`.
void decode_entry(DirEntry& entry, std::span<const uint8_t> bytes);
// Only the 51 bytes common to both entry types; the rest keeps its defaults.
void decode_entry_fixed(DirEntry& entry, std::span<const uint8_t> bytes);
// Fills the buffer and returns the record's length: 51 for a type 1 entry,
// 56 + `variable_length` for type 2 (never more than the 583 bytes a reader
// takes, so an entry rewritten in place never grows over what follows it).
// Computes the entry CRC, which changes `running_crc`.
size_t encode_entry(std::span<uint8_t, ENTRY_BUFFER_SIZE> bytes, const DirEntry& entry);

// The short name as text, up to its NUL (or all 13 bytes).
std::string_view short_name_of(const DirEntry& entry);
// Stores at most 12 characters and clears the rest of the field.
void set_short_name(DirEntry& entry, std::string_view name);

// The chain terminator as `kiv` writes it: a type 2 entry of 56 bytes with
// only its tag set.
DirEntry terminator_entry();
