// Expanding file arguments into a sorted list of existing files, and
// reading file names from standard input.
//
// The user's wildcard applies to the last component of an argument only:
// the directory part is searched for every regular file, and the names
// found are then filtered with the archiver's own matcher (so "*" also
// matches names without a dot, and letter ranges such as "a-m" work).
// Names keep their case for opening and storing; folding is only for
// matching.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Fills `list` with at most `capacity` - 1 names found for `args`, sorted in
// byte order with exact duplicates removed, and sets `width` to the length
// of the longest. A found name whose last component equals (ignoring case)
// one of the three exclusions is never stored; with no first exclusion
// nothing is excluded. An argument that yields no name is reported with
// "Could not open", as typed; a full list is warned about.
void makelist(std::span<const std::string> args, std::vector<std::string>& list, int capacity,
              std::optional<std::string_view> exclude1, std::string_view exclude2,
              std::string_view exclude3, int& width);
// The next name read from `in`, one a line: the line up to its first tab,
// blank or line feed, lines that give nothing skipped. Nothing at the end
// of the input. An interrupted read lets the keyboard interrupt act, then
// goes on.
std::optional<std::string> readname(std::FILE* in = stdin);
