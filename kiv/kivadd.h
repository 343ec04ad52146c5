// The add, update, freshen, move and time-stamp commands: `addfiles` creates
// the archive when it is missing, appends each named file as a new member
// (compressed, or stored when compression does not make it smaller), keeps
// or retires the older copies by the generation rules, writes a sequence of
// volumes when the archive's size is limited, and afterwards packs the
// archive and erases the files it added when asked to.
//
// While a member's data is written the chain ends in an entry whose next
// offset is 0 (the old terminator or the new entry, written provisionally),
// and before a finished entry is linked on, a terminator stands where it
// will point: so an archive cut short at any moment, a crash included,
// still reads as every member finished before.
#pragma once

#include <span>
#include <string>

void addfiles(const std::string& archive, std::span<std::string> files, const std::string& command);
