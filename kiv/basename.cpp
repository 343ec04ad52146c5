/*
 * Splits path text at its last separator, and on that basis copies names, cuts or adds extensions
 * and creates directory chains. lastcomp does the split for the copying, stem and extension
 * functions, while makepath recognises only "/" and works on its argument in place.
 */
#include "kiv/basename.h"

#include <cstring>

#include "kiv/machine.h"
#include "kiv/misc.h"
#include "kiv/prterror.h"

namespace {

constexpr std::string_view COMPONENT_ENDS = ":/\\";

} // namespace

const char* lastptr(const char* s) {
    if (!s)
        prterror('f', "lastptr:  received null pointer\n");
    size_t length = std::strlen(s);
    return length == 0 ? nullptr : s + length - 1;
}

std::optional<size_t> lastof(std::string_view s, std::string_view set) {
    if (s.empty() || set.empty())
        return std::nullopt;
    size_t at = s.find_last_of(set);
    if (at == std::string_view::npos)
        return std::nullopt;
    return at;
}

std::string_view lastcomp(std::string_view path) {
    size_t at = path.find_last_of(COMPONENT_ENDS);
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

std::string copylastcomp(std::string_view path) { return std::string(lastcomp(path)); }

std::optional<size_t> stemof(std::string_view path, std::string& out) {
    out = lastcomp(path);
    size_t dot = out.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    // A leading dot counts as well: ".profile" leaves out empty and returns 0, which differs from
    // the empty optional for no dot.
    out.resize(dot);
    return dot;
}

void makepath(std::string& path) {
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return;
    size_t slash = path.rfind('/');
    // No parent is left to create: "a" sits in the current directory, and the parent of "/a" is
    // the root.
    if (slash == std::string::npos || slash == 0) {
        (void)make_directory(path);
        return;
    }
    std::string whole = path;
    // For "a/b/c" the recursion makes "a", then "a/b", and only then "a/b/c"; whole keeps the full
    // name because the call shortens path.
    path.resize(slash);
    makepath(path); // the parents first
    (void)make_directory(whole);
}

std::string addext(std::string_view name, std::string_view ext) {
    // Only the last component is searched, so the dot in "v1.2/data" does not keep ext from being
    // added.
    if (lastcomp(name).find('.') != std::string_view::npos)
        return std::string(name);
    return join_strings(name, ext);
}
