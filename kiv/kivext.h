// The extract command, also the test and print commands: a walk of one
// archive's chain of directory entries, or of each archive of a volume
// sequence in turn, that selects members by the file arguments and by their
// deleted mark, and expands each selected member into a file, onto standard
// output, or nowhere (testing), checking the CRC of what it expanded. With
// "z" a member is instead copied, still packed, into a file of its own in
// Z format.
//
// Files are only written below the current directory, and a file is only
// ever replaced whole: each member's data goes to a temporary file beside
// its target, which takes the target's name once the transfer has ended.
// A member that cannot be extracted, or an interrupt, removes the temporary
// file and leaves whatever stood under the name before.
//
// `extract` ends the program itself, with status 0 when every selected
// member was handled cleanly and 1 otherwise.
#pragma once

#include <cstdint>
#include <string>

[[noreturn]] void extract(const std::string& archive, const std::string& modifiers);

// The free space a member of `size` bytes is taken to use: its size rounded
// up to whole clusters, plus a cluster when it fills its last one exactly
// (so that even an empty file counts one cluster). Unsigned 32-bit.
uint32_t space_taken(uint32_t size, uint32_t cluster_size);
