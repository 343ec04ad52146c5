// The archive access helpers every command shares: opening and checking the
// header of an archive that is about to change, reading and writing
// directory entries with the standard checks and messages, writing the
// chain terminator, telling whether an archive exists, composing the names
// under which a member is shown and extracted, and the compression
// percentage that listings and the add command print.
//
// Their failures are fatal diagnostics: an archive that cannot be trusted or
// written is never worked on further.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/chain.h"
#include "common/records.h"
#include "kiv/portable.h"

// The newest archive format this archiver changes.
constexpr uint8_t KIV_MAJOR = 2;
constexpr uint8_t KIV_MINOR = 0;

// Reads the header at the stream's position and checks it: consistency,
// version, and (unless `old_format_allowed`) the header type. A header that
// asks for an older version is rewritten in place as 2.0, keeping its
// length. Leaves the stream at `first_entry_offset`. Every failure is fatal.
void open_header(ArchiveHeader& header, Stream* s, bool old_format_allowed);
// True when the header asks for more than 2.0.
bool version_too_new(const ArchiveHeader& header);
// 0 when an entry with the archive tag was read; otherwise -1, or with
// `report` set the fatal "Directory entry in archive is invalid.".
int get_entry(DirEntry& entry, Stream* s, bool report);
// Writes the entry at the stream's position, shielded from the keyboard
// interrupt so that no entry is left half written. A short write is fatal.
void put_entry(const DirEntry& entry, Stream* s);
// Writes the 56-byte chain terminator at the stream's position, as
// `put_entry` does.
void put_terminator(Stream* s);
// True when the file can be opened for reading, or else for update.
bool archive_exists(const std::string& name);

// The name a member is extracted under: its long name when it has one and
// comes from a system that keeps long names (origin 0 to 2), else its short
// name.
std::string name_for_system(const DirEntry& entry);
// `dir` and `name` joined by one "/" (none when `dir` is empty or already
// ends in "/").
std::string join_path(std::string_view dir, std::string_view name);
// The member's directory and name (long name when present, whatever the
// origin, else short name): what is shown and what patterns are matched
// against. Held whole, however long.
std::string full_name(const DirEntry& entry);

// The percentage saved by packing `unpacked` bytes into `stored`. Members
// that grew give whatever the arithmetic gives, sign included.
int16_t compression_percent(uint32_t unpacked, uint32_t stored);

// A chain guard for the archive open on `s`, told the file's size (no end
// check when the size cannot be had).
ChainWalk chain_walk_of(Stream* s);

// Prints "The rest of the archive (%lu bytes) cannot be processed.", the
// bytes from where the unreadable entry at `entry_at` begins to the end of
// the file (none when the entry is said to begin past the end); nothing
// when the archive's length cannot be had.
void report_rest_of_archive(Stream* archive, int64_t entry_at);
