// Member and archive comments: the comment command, and the routines that
// show a comment and take a new one from standard input, which the list and
// add commands share.
//
// A comment is text of lines ended by line feeds, reached through the
// `comment_offset` and `comment_length` of its header or entry. A new text
// never overwrites the old one: it is appended at the end of the archive
// file, and only then is the header or entry pointed at it, so that an
// interruption in between leaves the old comment in force (the new bytes
// stay behind as dead space until the archive is packed).
#pragma once

#include <string>
#include <string_view>

#include "common/records.h"
#include "kiv/portable.h"

// The handler of the "c" command. The only modifier after the command
// letter is "A": work on the archive comment instead of member comments.
void comment(const std::string& archive_name, const std::string& modifiers);

// Prints the member's comment to standard output, each line behind " |";
// with `with_heading`, first "Current comment for NAME is:". Nothing for a
// member without a comment.
void show_comment(const DirEntry& entry, Stream* archive, bool with_heading, std::string_view name);
// Reads a new member comment from standard input and appends it to the
// archive, setting the entry's comment fields in memory; the caller writes
// the entry.
void enter_comment(DirEntry& entry, Stream* archive, std::string_view name);
// Prints the archive's comment, each line behind ">> "; with `with_heading`,
// first "Current archive comment is:". Nothing for an old 34-byte header.
void show_archive_comment(const ArchiveHeader& header, Stream* archive, bool with_heading);
// Shows the archive comment, reads a new one from standard input, appends
// it and writes the header back at offset 0.
void enter_archive_comment(ArchiveHeader& header, Stream* archive, const std::string& archive_name);
