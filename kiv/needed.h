// Which members the file arguments of the command line select, the
// wildcard matcher behind that choice and behind the argument expansion,
// the generation suffix of a member's name, and numeric modifier arguments.
//
// The file arguments are read from the saved command line (`saved_args`,
// from the fourth word on), so every command sees the same ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/records.h"

// The index of the first file argument in the saved command line.
constexpr size_t FIRST_FILE_ARG = 3;

// True when the file arguments select the entry whose candidate name (its
// full name, with the generation suffix when the caller adds one) is
// `name`. Folds `name` and every argument it examines to lower case in
// place; the arguments stay folded for the rest of the run.
bool needed(std::string& name, const DirEntry& entry, const ArchiveHeader& header);
// "*" matches any run of characters, "?" any one; other characters match
// themselves with A to Z folded. A "*" or "?" in the text that meets the
// same character in the pattern is taken literally.
bool match(std::string_view text, std::string_view pattern);
// Appends ";" and the generation number when the entry takes part in
// generations.
void addgen(std::string& name, const DirEntry& entry);
// The decimal value of `text` (0 when empty), wrapping in 32 bits; any
// other character is the fatal "Invalid number".
int32_t readnumber(std::string_view text);

// The numbers after "@": the start position n and, after a comma, the
// offset m (0 when absent); both through readnumber, m first.
struct StartPosition {
    int32_t start = 0;
    int32_t offset = 0;
};
StartPosition readstart(std::string_view text);
