/*
 * Appends member records to a shared list and answers lookups by a case-blind linear scan over it.
 * Nothing here sorts the list, so the order of the addfname calls decides which match findfname
 * reports as the first.
 */
#include "kiv/addfname.h"

#include "kiv/basename.h"
#include "kiv/misc.h"
#include "kiv/prterror.h"

void addfname(std::string_view name, uint32_t position, uint16_t file_date, uint16_t file_time,
              uint16_t generation_flags, uint16_t generation_number) {
    if (name_list.size() >= NAME_LIST_LIMIT)
        out_of_memory();
    name_list.push_back(NameRecord{std::string(name), position, file_date, file_time,
                                   generation_flags, generation_number});
}

FoundName findfname(std::string_view name, bool last_components) {
    auto same = [&](const NameRecord& r) {
        if (last_components)
            return compare_folded(lastcomp(r.name), lastcomp(name)) == 0;
        return compare_folded(r.name, name) == 0;
    };
    FoundName found;
    size_t first = 0;
    while (first < name_list.size() && !same(name_list[first]))
        ++first;
    if (first == name_list.size())
        return found;

    const NameRecord& oldest = name_list[first];
    found.position = oldest.position;
    found.first_number = oldest.generation_number;
    // The newest generation: a record wins only with a number above every
    // earlier winner's, and only with a number above 0.
    const NameRecord* winner = nullptr;
    uint16_t best = 0;
    // With matches numbered 3, 5 and 5 in list order, first_number is 3 and the winner is the
    // earlier 5, since an equal number does not replace it. If every match has number 0 there is
    // no winner: newest_number stays 0 and the other newest fields come from the first match.
    for (size_t i = first; i < name_list.size(); ++i) {
        const NameRecord& r = name_list[i];
        if (same(r) && r.generation_number > best) {
            best = r.generation_number;
            winner = &r;
        }
    }
    const NameRecord& newest = winner ? *winner : oldest;
    found.newest_number = best;
    found.newest_flags = newest.generation_flags;
    found.newest_position = newest.position;
    found.newest_date = newest.file_date;
    found.newest_time = newest.file_time;
    return found;
}
