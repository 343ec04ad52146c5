#include "kiv/needed.h"

#include "kiv/basename.h"
#include "kiv/kiv.h"
#include "kiv/misc.h"
#include "kiv/parse.h"
#include "kiv/prterror.h"

namespace {

// Three characters with "-" in the middle: a range of first letters.
bool is_range(std::string_view arg) { return match(arg, "?-?"); }

bool in_range(std::string_view range, std::string_view name) {
    char first = name.empty() ? '\0' : name[0];
    return range[0] <= first && first <= range[2];
}

std::string_view up_to(std::string_view s, size_t at) {
    return at == std::string_view::npos ? s : s.substr(0, at);
}

// The latest generation of a file, or a file outside generations.
bool is_latest(const DirEntry& entry) {
    return (entry.generation_flags & GEN_ON) == 0 || (entry.generation_flags & GEN_NEWEST) != 0;
}

// Whether the single argument `arg` selects the candidate.
bool selects(std::string_view arg, std::string_view name, const DirEntry& entry) {
    if (size_t slash = arg.rfind('/'); slash != std::string_view::npos) {
        // A name without a directory serves as its own directory part.
        size_t name_slash = name.rfind('/');
        std::string_view name_dir =
            up_to(name, name_slash != std::string_view::npos ? name_slash : name.rfind(';'));
        if (!match(name_dir, arg.substr(0, slash)))
            return false;
    }
    const size_t gen_at = arg.find_last_of(":;");
    const size_t suffix_at = name.rfind(';');
    const bool has_gen = gen_at != std::string_view::npos;
    const bool has_suffix = suffix_at != std::string_view::npos;
    // Only a name that carries a generation suffix can fail the generation
    // part of an argument.
    if (has_gen && gen_at + 1 < arg.size() && has_suffix) {
        std::string_view spec = arg.substr(gen_at + 1);
        const bool newest = (entry.generation_flags & GEN_NEWEST) != 0;
        if (spec == "0") {
            if (!newest)
                return false;
        } else if (spec == "^0") {
            if (newest)
                return false;
        } else if (!match(name.substr(suffix_at + 1), spec)) {
            return false;
        }
    }
    if (has_gen && gen_at == 0)
        return true; // a generation part alone, whatever the name
    // Without a generation part an argument stands for the latest only.
    if (!has_gen && !is_latest(entry) && has_suffix)
        return false;
    std::string_view name_last = lastcomp(up_to(name, suffix_at));
    if (match(name_last, lastcomp(up_to(arg, gen_at))))
        return true;
    return is_range(arg) && in_range(arg, name_last);
}

} // namespace

bool needed(std::string& name, const DirEntry& entry, const ArchiveHeader& header) {
    if (saved_args.size() <= FIRST_FILE_ARG)
        return (header.generation_settings & GEN_ON) == 0 || is_latest(entry);
    for (size_t i = saved_args.size(); i-- > FIRST_FILE_ARG;) {
        std::string& arg = saved_args[i];
        fold_lower(name);
        fold_lower(arg);
        if (arg == "+")
            return false; // what comes before the last "+" is never consulted
        if (selects(arg, name, entry))
            return true;
    }
    return false;
}

bool match(std::string_view text, std::string_view pattern) {
    // The end of either string reads as a NUL that matches only the other
    // end; a star remembers where to go on when the rest fails.
    auto at = [](std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; };
    auto ended = [](std::string_view s, size_t i) { return i >= s.size(); };
    size_t t = 0, p = 0;
    bool starred = false;
    size_t star_p = 0, star_t = 0;
    for (;;) {
        const char pc = tolower7(at(pattern, p));
        const char tc = tolower7(at(text, t));
        if (pc == tc && ended(pattern, p) == ended(text, t)) {
            if (ended(pattern, p))
                return true;
            ++p;
            ++t;
        } else if (!ended(text, t) && !ended(pattern, p) && pc == '?') {
            ++p;
            ++t;
        } else if (!ended(pattern, p) && pc == '*') {
            star_p = ++p;
            star_t = t;
            starred = true;
        } else if (starred && !ended(text, star_t)) {
            t = ++star_t;
            p = star_p;
        } else {
            return false;
        }
    }
}

void addgen(std::string& name, const DirEntry& entry) {
    if (entry.generation_flags & GEN_ON)
        name += ";" + std::to_string(entry.generation_number);
}

int32_t readnumber(std::string_view text) {
    // Unsigned steps give the wrap of 32-bit arithmetic without its
    // undefined behaviour.
    uint32_t value = 0;
    size_t i = 0;
    for (; i < text.size() && isdigit7(text[i]); ++i)
        value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    if (i < text.size())
        prterror('f', "Invalid number %s\n", std::string(text).c_str());
    return static_cast<int32_t>(value);
}

StartPosition readstart(std::string_view text) {
    StartPosition at;
    if (size_t comma = text.find(','); comma != std::string_view::npos) {
        at.offset = readnumber(text.substr(comma + 1));
        text = text.substr(0, comma);
    }
    at.start = readnumber(text);
    return at;
}
