// The pack command: rewrites an archive into a new file that holds only its
// live members, laid out without gaps (header, archive comment, then for
// each member its entry, the data separator, its data and its comment, and
// the chain terminator), and puts the new file in the archive's place.
//
// Packing is the only way to reclaim the space of deleted members, of
// superseded entries and of replaced comment texts, and the way an archive
// with the old 34-byte header comes to the current form. The source archive
// is only read until the new one is complete, so a pack that fails or is
// interrupted leaves it as it was, plus at most the temporary file.
#pragma once

#include <string>

// Modifiers (the command letter "P" is counted with them): "P" twice or
// more lets an existing backup be replaced, "E" erases the old archive
// instead of keeping it as the backup, "." puts the packed archive in the
// current directory, "q" quiets. Returns when the archive has been replaced
// or nothing was moved; every failure ends the program with status 1.
void pack(const std::string& archive, const std::string& modifiers);
