// The extractor's command driver: the archive loop over the names the
// search finds, the walk along each archive's chain, the selection of
// members, the extract and test path with its overwrite question and CRC
// verdict, and the exit status (the number of errors counted).
#pragma once

namespace pelk {

// Checks the command line, prints the usage text when it is wrong, and runs
// the driver; never returns.
[[noreturn]] void pelk_main(int argc, char** argv);

// True when `name` matches `pattern`; folds A to Z in both to a to z, in
// place, first.
bool wildmatch(char* name, char* pattern);
// Members are selected by the inclusions among the patterns, and never when
// an exclusion ("^pattern") catches them; with no inclusion, every member
// that no exclusion catches.
bool selected(char* name, int count, char** patterns);
// Makes a member name safe for the file system, in place: 7 bits, one dot,
// and no character outside the short-name set (no separators, no drive).
void safename(char* name);

} // namespace pelk
