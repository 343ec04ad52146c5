// The archiver's entry: the command line, the help and usage texts, the
// argument-count rules and the dispatch to exactly one command handler.
#pragma once

#include <string>
#include <vector>

// The command line as given, kept for the whole run: the selection of
// members reads the file arguments (from index 3 on) from here and may fold
// them in place.
inline std::vector<std::string> saved_args;

// The archive name with ".kiv" appended when its last component (after the
// last ":", "/" or "\\") has no dot.
std::string with_default_extension(const std::string& name);

// Runs the archiver on the command line; never returns.
[[noreturn]] void kiv_main(int argc, char** argv);
