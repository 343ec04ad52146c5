// The add command's list of the names already in an archive: one record per
// live member found by the scan, in chain order, with the position of its
// directory entry, its stamp and its generation fields. The add command
// looks each file up here to decide whether an archived copy exists, and
// which copy is the newest generation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct NameRecord {
    std::string name; // the member's full name
    uint32_t position = 0;
    uint16_t file_date = 0;
    uint16_t file_time = 0;
    uint16_t generation_flags = 0;
    uint16_t generation_number = 0;
};

// The list holds at most this many records, the empty records that start
// each volume included.
constexpr size_t NAME_LIST_LIMIT = 597;

inline std::vector<NameRecord> name_list;

// Appends a record with its own copy of the name; a record past the limit
// is fatal "Ran out of memory.".
void addfname(std::string_view name, uint32_t position, uint16_t file_date, uint16_t file_time,
              uint16_t generation_flags, uint16_t generation_number);

// What a lookup found: the first record whose name matches (the oldest
// generation still present) and the newest generation among the matches.
struct FoundName {
    long position = -1; // of the first match; -1 when nothing matched
    uint16_t first_number = 0;
    uint16_t newest_number = 0;
    uint16_t newest_flags = 0;
    uint32_t newest_position = 0;
    uint16_t newest_date = 0;
    uint16_t newest_time = 0;
};

// Looks `name` up, ignoring case; with `last_components` only the last
// components of the names are compared.
FoundName findfname(std::string_view name, bool last_components);
