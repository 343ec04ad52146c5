// Finding the last component of a path, its stem, creating every directory
// of a path, and adding a default extension.
//
// A last component ends a drive prefix ("c:"), a slash or a backslash,
// whichever comes last. Names are held whole, whatever their length; views
// returned point into the caller's text and live as long as it does. Where
// a null string once stood for "no string", an empty view does here; only
// `lastptr` keeps the pointer form, for its null argument is a fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The last character of `s`, or null for an empty string. Null itself is a
// fatal "lastptr:  received null pointer".
const char* lastptr(const char* s);
// The position of the last character of `s` that occurs in `set`; nothing
// when there is none or either is empty.
std::optional<size_t> lastof(std::string_view s, std::string_view set);
// What follows the last colon, slash or backslash of `path` (all of it when
// there is none).
std::string_view lastcomp(std::string_view path);
std::string copylastcomp(std::string_view path);
// `out` becomes the last component cut at its last "."; the result is the
// position in `out` where that dot stood, or nothing when it had none.
std::optional<size_t> stemof(std::string_view path, std::string& out);
// Creates every directory of `path` ("/" separates), outermost first,
// ignoring every failure (directories that exist are simply passed over).
// The argument is consumed: on return it holds only a leading part of the
// path, so callers hand over a copy they no longer need.
void makepath(std::string& path);
// `name` when its last component has a ".", else `name` followed by `ext`.
std::string addext(std::string_view name, std::string_view ext);
