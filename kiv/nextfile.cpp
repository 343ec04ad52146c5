/*
 * Hands out the files matching a pattern one per call, keeping each search in its own static slot.
 * Mode 0 stores the pattern and clears old results; the next call reads the whole directory into
 * the slot, and later calls walk that list, so files created meanwhile are not seen.
 */
#include "kiv/nextfile.h"

#include <array>
#include <fnmatch.h>
#include <vector>

#include "host/system.h"

namespace {

struct FindSlot {
    std::string pattern;
    bool first_call = false;
    std::vector<std::string> found; // the directory as read on the first call
    size_t next = 0;
};

std::array<FindSlot, SEARCH_SLOTS> slots;

size_t prefix_length(const std::string& pattern) {
    size_t at = pattern.find_last_of("/\\:");
    return at == std::string::npos ? 0 : at + 1;
}

// "*.*" stands for every file, as it does on the system the names come from.
bool wanted(const std::string& name, const std::string& wildcard) {
    // Left to fnmatch, "*.*" would miss names without a dot, and FNM_PERIOD would hide names
    // starting with one.
    if (wildcard == "*.*" || wildcard == "*")
        return true;
    return ::fnmatch(wildcard.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

} // namespace

std::optional<std::string> nextfile(int mode, const std::string& pattern, int slot) {
    FindSlot& s = slots.at(static_cast<size_t>(slot));
    if (mode == 0) {
        s.pattern = pattern;
        s.first_call = true;
        s.found.clear();
        s.next = 0;
        return std::nullopt;
    }
    const size_t prefix = prefix_length(s.pattern);
    if (s.first_call) {
        std::string dir = s.pattern.substr(0, prefix);
        std::string wildcard = s.pattern.substr(prefix);
        for (auto& name : host::regular_files_in(dir))
            if (wanted(name, wildcard))
                s.found.push_back(std::move(name));
        s.next = 0;
    }
    if (s.next >= s.found.size()) {
        // Still set here means that no name has been handed out.
        if (s.first_call) {
            s.first_call = false;
            return s.pattern;
        }
        return std::nullopt;
    }
    s.first_call = false;
    return s.pattern.substr(0, prefix) + s.found[s.next++];
}
