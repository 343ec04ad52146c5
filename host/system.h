// Directory search, free space and the keyboard interrupt, as the host
// provides them.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The names of the regular files in `directory` ("" is the current one), in
// the order the directory yields them. A symbolic link counts as what it
// points to. Empty when the directory cannot be read.
std::vector<std::string> regular_files_in(const std::string& directory);

struct FreeSpace {
    uint32_t bytes = 0;        // available to the user, clamped to 32 bits
    uint32_t cluster_size = 0; // the file system's fragment size, clamped
};
// The free space of the file system holding `path`; nullopt when unknown.
std::optional<FreeSpace> free_space_of(const std::string& path);

// Keyboard interrupt. The signal handler only records that SIGINT arrived;
// the program acts on it at its own poll points.
void install_interrupt_recorder();
[[nodiscard]] bool interrupt_pending();
void clear_interrupt();
// Ends the process by SIGINT itself, with the default action restored, so
// that a calling shell sees an interrupt.
[[noreturn]] void die_by_interrupt();

} // namespace host
