// The list commands: one or many archives, in the long form (a line of
// sizes, percentage, date, time, marks and name for each member, with a
// heading, totals and footnotes) or the fast form (names only, set in
// columns), with archive comments, member comments, CRCs and generations on
// request. Archives are only ever opened for reading; member data is never
// read, only the chain of directory entries.
#pragma once

#include <span>
#include <string>

// `args` runs from the archive argument to the end of the command line;
// `count` of them are archive names or patterns. Ends the program with
// status 1 when nothing was listed.
void list_archives(std::span<std::string> args, const std::string& modifiers, int count);

// The fast form sets names at tab stops 16 columns apart, with at least two
// blanks between names: the column at which the next name would start after
// one that ends at `column`. A stop beyond the 78th column means a new row.
int fast_next_stop(int column);

// The widest a row of the fast form grows.
constexpr int FAST_ROW_END = 78;
