// Directory search in four independent slots, as the argument expansion
// uses it: start a search with a pattern, then take one name after another.
#pragma once

#include <optional>
#include <string>

constexpr int SEARCH_SLOTS = 4;

// Mode 0 starts a search of `pattern` in `slot` and returns nothing. Any
// other mode returns the next regular file found, with the pattern's
// directory prefix, or nothing when there are no more. A search that finds
// nothing at all hands its pattern back once, so that the caller's attempt
// to open it gives the caller's own message.
std::optional<std::string> nextfile(int mode, const std::string& pattern, int slot);
