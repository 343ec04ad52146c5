// Small string and stamp helpers shared by every command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string copy_string(std::string_view text);
std::string join_strings(std::string_view first, std::string_view second);
// Prints `text` unchanged to standard output unless it is null.
void print_if_set(const char* text);

// Every byte cut to 7 bits, then A to Z made a to z; in place.
std::string& fold_lower(std::string& text);
// Equal ignoring the case of A to Z: 0, else the difference of the first
// pair of differing folded characters, taken as signed bytes.
int compare_folded(std::string_view a, std::string_view b);
// Orders two date-and-time stamps, dates first, both unsigned: -1, 0 or 1.
int compare_stamps(uint16_t date1, uint16_t time1, uint16_t date2, uint16_t time2);
// The position of the first occurrence of `word` in `text`, or -1.
int find_text(std::string_view text, std::string_view word);
