// Splitting a path into drive, directory, name and extension; the short
// name every directory entry carries; normalising separators and case; and
// the 7-bit character tests on which folding and wildcard matching rest.
//
// A short name is what the oldest systems that read these archives accept:
// at most eight characters, a dot and three, drawn from a fixed set of
// characters. Paths are held whole; only the name and extension fields of
// `PathParts` are cut, to 8 and 3 characters.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
    std::string drive;    // the path's first character and ":" when it has a ":"
    std::string dir;      // without its trailing separator, except the root "/"
    std::string name;     // the last component without its extension, at most 8
    std::string fullname; // the whole last component
    std::string ext;      // without its dot, at most 3
};

// Characters are taken as signed bytes, so one with bit 7 set is never a
// digit or upper case.
constexpr bool isdigit7(char c) { return c >= '0' && c <= '9'; }
constexpr bool isupper7(char c) { return c >= 'A' && c <= 'Z'; }
constexpr char toascii7(char c) { return static_cast<char>(c & 0x7F); }
constexpr char tolower7(char c) { return isupper7(c) ? static_cast<char>(c | 0x20) : c; }

PathParts parsepath(std::string_view path);
// Makes one name component acceptable as part of a short name, in place.
void fixcomp(std::string& s);
// The short name of the path's last component: at most 8 + 1 + 3
// characters, case kept.
std::string dosname(std::string_view path);
// Every backslash becomes "/".
std::string& toslash(std::string& s);
// Folded to lower case, then backslashes made "/".
std::string& normname(std::string& s);
// Equal when A to Z are taken as a to z.
bool samename(std::string_view a, std::string_view b);
