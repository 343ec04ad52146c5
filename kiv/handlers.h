// The command handlers the front end dispatches to. Each receives the
// archive name and the modifier string (the whole command word, command
// letter included); each lives in its own module.
#pragma once

#include <span>
#include <string>

// Add, update, move and fix the time stamp.
void addfiles(const std::string& archive, std::span<std::string> files, const std::string& command);
// Extract, test and print; ends the program with its own status.
[[noreturn]] void extract(const std::string& archive, const std::string& modifiers);
void pack(const std::string& archive, const std::string& modifiers);
// `args` runs from the archive argument to the end of the command line;
// `count` of them are archive names or patterns.
void list_archives(std::span<std::string> args, const std::string& modifiers, int count);
// Mode 1 delete, 0 undelete, 2 generation limits.
void kivdel(const std::string& archive, const std::string& modifiers, int mode);
void comment(const std::string& archive, const std::string& modifiers);
