#include "kiv/makelist.h"

#include <algorithm>
#include <cerrno>

#include "kiv/basename.h"
#include "kiv/misc.h"
#include "kiv/needed.h"
#include "kiv/nextfile.h"
#include "kiv/parse.h"
#include "kiv/prterror.h"

namespace {

constexpr int SEARCH_SLOT = 0;

bool excluded(std::string_view candidate, const std::optional<std::string_view>& exclude1,
              std::string_view exclude2, std::string_view exclude3) {
    if (!exclude1)
        return false;
    return samename(candidate, *exclude1) || samename(candidate, exclude2) ||
           samename(candidate, exclude3);
}

bool accepted(std::string candidate, std::string_view pattern) {
    fold_lower(candidate);
    if (match(candidate, pattern))
        return true;
    // A letter range names the first character.
    if (!match(pattern, "?-?"))
        return false;
    char first = candidate.empty() ? '\0' : candidate[0];
    return pattern[0] <= first && first <= pattern[2];
}

// Gaps of half the count, halved down to 1; a name moves down while the
// one a gap before it is greater. Byte order, as the names were found.
void shell_sort(std::vector<std::string>& names) {
    for (size_t gap = names.size() / 2; gap > 0; gap /= 2)
        for (size_t i = gap; i < names.size(); ++i)
            for (size_t j = i; j >= gap && names[j - gap] > names[j]; j -= gap)
                std::swap(names[j - gap], names[j]);
}

} // namespace

void makelist(std::span<const std::string> args, std::vector<std::string>& list, int capacity,
              std::optional<std::string_view> exclude1, std::string_view exclude2,
              std::string_view exclude3, int& width) {
    const size_t room = capacity > 1 ? static_cast<size_t>(capacity - 1) : 0;
    list.clear();
    width = 0;
    bool last_found = false; // the last search result taken was a name
    for (const std::string& arg : args) {
        // The pattern is matched folded; the directory keeps its case, for
        // it is opened.
        std::string pattern(lastcomp(arg));
        fold_lower(pattern);
        std::string search = arg;
        toslash(search);
        if (!search.empty() && search.back() == '/')
            pattern = "*";
        const size_t prefix = search.size() - lastcomp(search).size();
        search.replace(prefix, std::string::npos, "*.*");

        (void)nextfile(0, search, SEARCH_SLOT);
        size_t stored_before = list.size();
        while (list.size() < room) {
            std::optional<std::string> found = nextfile(1, "", SEARCH_SLOT);
            last_found = found.has_value();
            if (!found)
                break;
            // The name as found after the directory prefix: on this host it
            // may itself hold a colon or a backslash.
            std::string_view candidate = std::string_view(*found).substr(prefix);
            if (excluded(candidate, exclude1, exclude2, exclude3))
                continue;
            if (!accepted(std::string(candidate), pattern))
                continue;
            width = std::max(width, static_cast<int>(found->size()));
            list.push_back(std::move(*found));
        }
        if (list.size() == stored_before)
            prterror('e', "Could not open %s\n", arg.c_str());
    }
    if (last_found && list.size() >= room)
        prterror('w', "Some filenames ignored -- can only handle %d.\n", static_cast<int>(room));
    shell_sort(list);
    // Only names that are exactly alike are the same file here.
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

std::optional<std::string> readname(std::FILE* in) {
    for (;;) {
        std::string line;
        bool got_any = false;
        for (;;) {
            int c = std::getc(in);
            if (c == EOF) {
                if (std::ferror(in) && errno == EINTR) {
                    // A keyboard interrupt broke the read: let it act, then
                    // read on where the line stood.
                    std::clearerr(in);
                    poll_interrupt();
                    continue;
                }
                break;
            }
            got_any = true;
            if (c == '\n')
                break;
            line += static_cast<char>(c);
        }
        if (!got_any)
            return std::nullopt;
        if (size_t end = line.find_first_of("\t "); end != std::string::npos)
            line.resize(end); // the rest of the line is a remark
        if (!line.empty())
            return line;
    }
}
