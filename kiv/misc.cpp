/*
 * Builds, folds and compares strings and orders stamps, keeping no state between calls. The two
 * foldings differ: fold_lower rewrites its argument and drops bit 7, while compare_folded works on
 * copies and keeps bit 7.
 */
#include "kiv/misc.h"

#include <cstdio>

std::string copy_string(std::string_view text) { return std::string(text); }

std::string join_strings(std::string_view first, std::string_view second) {
    std::string joined;
    joined.reserve(first.size() + second.size());
    joined.append(first).append(second);
    return joined;
}

void print_if_set(const char* text) {
    if (text)
        std::fputs(text, stdout);
}

std::string& fold_lower(std::string& text) {
    for (char& c : text) {
        // Bit 7 goes first, so byte 0xC1 becomes 'A' and is then folded to 'a'.
        c = static_cast<char>(c & 0x7F);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

namespace {

int8_t folded(char c) {
    if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return static_cast<int8_t>(c);
}

} // namespace

int compare_folded(std::string_view a, std::string_view b) {
    // The terminator takes part, as the shorter string's NUL.
    for (size_t i = 0;; ++i) {
        int8_t ca = i < a.size() ? folded(a[i]) : 0;
        int8_t cb = i < b.size() ? folded(b[i]) : 0;
        // Signed bytes put 0xE9 (-23) before the terminator's 0, so "a" followed by 0xE9 sorts
        // before plain "a".
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
}

int compare_stamps(uint16_t date1, uint16_t time1, uint16_t date2, uint16_t time2) {
    if (date1 != date2)
        return date1 < date2 ? -1 : 1;
    if (time1 != time2)
        return time1 < time2 ? -1 : 1;
    return 0;
}

int find_text(std::string_view text, std::string_view word) {
    // An empty text gives -1 even for an empty word, where find would give 0.
    if (text.empty())
        return -1;
    auto at = text.find(word);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
