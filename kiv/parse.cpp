#include "kiv/parse.h"

#include <algorithm>
#include <array>

#include "kiv/misc.h"

namespace {

// The characters a short-name component may keep. Its first 26 entries
// also serve as replacements for every other character, so their order is
// fixed: the alphabet with "t" moved to the front and "_" in its place.
constexpr std::string_view SHORT_NAME_CHARS =
    "tabcdefghijklmnopqrs_uvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ@^`{}~!#$%&'()-";
static_assert(SHORT_NAME_CHARS.size() == 78);

constexpr std::string_view SEPARATORS = ":/\\";
constexpr size_t NAME_MAX_CHARS = 8;
constexpr size_t EXT_MAX_CHARS = 3;

} // namespace

PathParts parsepath(std::string_view path) {
    PathParts parts;
    std::string_view rest = path;
    // The drive is the path's first character, wherever its colon stands.
    if (size_t colon = path.find(':'); colon != std::string_view::npos) {
        parts.drive = std::string(1, path[0]) + ":";
        rest = path.substr(colon + 1);
    }
    size_t sep = rest.find_last_of(SEPARATORS);
    parts.fullname = sep == std::string_view::npos ? rest : rest.substr(sep + 1);

    // A dot after the last separator starts the extension.
    size_t mark = rest.find_last_of(":/\\.");
    if (mark != std::string_view::npos && rest[mark] == '.') {
        parts.ext = rest.substr(mark + 1, EXT_MAX_CHARS);
        rest = rest.substr(0, mark);
    }
    sep = rest.find_last_of(SEPARATORS);
    if (sep != std::string_view::npos) {
        parts.name = rest.substr(sep + 1, NAME_MAX_CHARS);
        rest = rest.substr(0, sep + 1);
    } else {
        parts.name = rest.substr(0, NAME_MAX_CHARS);
        rest = {};
    }
    parts.dir = rest;
    if (parts.dir.size() > 1)
        parts.dir.pop_back(); // the separator; the root "/" stays
    // A long name without a dot lends its 9th to 11th characters to the
    // extension, so that they still show in the short name.
    if (parts.ext.empty() && parts.fullname.size() > NAME_MAX_CHARS)
        parts.ext = parts.fullname.substr(NAME_MAX_CHARS, EXT_MAX_CHARS);
    return parts;
}

void fixcomp(std::string& s) {
    if (s.empty()) {
        s = "X";
        return;
    }
    if (s[0] == '.')
        s[0] = '_';
    for (char& c : s)
        if (SHORT_NAME_CHARS.find(c) == std::string_view::npos)
            c = SHORT_NAME_CHARS[static_cast<unsigned char>(c) % 26];
}

std::string dosname(std::string_view path) {
    PathParts parts = parsepath(path);
    std::string out = parts.name;
    fixcomp(out);
    if (!parts.ext.empty()) {
        fixcomp(parts.ext);
        out += '.';
        out += parts.ext;
    }
    return out;
}

std::string& toslash(std::string& s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string& normname(std::string& s) { return toslash(fold_lower(s)); }

bool samename(std::string_view a, std::string_view b) { return compare_folded(a, b) == 0; }
