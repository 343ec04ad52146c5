#include "kiv/kivadd2.h"

#include <algorithm>
#include <optional>

#include "kiv/basename.h"
#include "kiv/parse.h"
#include "kiv/prterror.h"

namespace {

constexpr size_t STEM_KEPT = 6; // characters of a long stem kept before the field

} // namespace

void makemask(std::string_view archive_name) {
    VolumeMask& v = volume_mask;
    v = VolumeMask{};
    v.mask = archive_name;
    const size_t last = archive_name.size() - lastcomp(archive_name).size();
    if (lastcomp(archive_name).find('X') != std::string_view::npos) {
        // The run of "X" ending at the last one becomes the field.
        size_t end = v.mask.rfind('X') + 1;
        size_t start = end;
        while (start > 0 && v.mask[start - 1] == 'X')
            v.mask[--start] = '0';
        v.field = start;
        v.width = end - start;
    } else {
        std::string stem;
        std::optional<size_t> dot = stemof(archive_name, stem);
        std::string ext = dot ? std::string(archive_name.substr(last + *dot)) : std::string();
        v.mask.resize(last);
        if (stem.size() >= STEM_KEPT) {
            v.mask += stem.substr(0, STEM_KEPT);
            v.field = v.mask.size();
            v.mask += "00";
        } else {
            v.mask += stem;
            v.mask += '_';
            v.field = v.mask.size();
            v.mask += "00";
        }
        v.mask += ext;
        v.width = 2;
    }
    v.last_component = last;
}

const std::string& nextvolume() {
    VolumeMask& v = volume_mask;
    v.counter = static_cast<int16_t>(v.counter + 1);
    if (v.counter < 1)
        prterror('f', "Internal error.\n");
    const bool too_narrow = (v.width == 1 && v.counter > 9) || (v.width == 2 && v.counter > 99) ||
                            (v.width == 3 && v.counter > 999);
    if (too_narrow) {
        if (v.field == 0)
            prterror('f', "Can't grow number in mask.\n");
        --v.field; // over the character before the field
        ++v.width;
    }
    std::string digits = std::to_string(v.counter);
    if (digits.size() < v.width)
        digits.insert(0, v.width - digits.size(), '0');
    // A field of four or more never grows to the left; a number too long
    // for it widens it to the right, keeping the text after it.
    v.mask.replace(v.field, v.width, digits);
    v.width = digits.size();
    return v.mask;
}

bool isvolume(std::string_view name) {
    const VolumeMask& v = volume_mask;
    std::string_view mask = v.mask;
    // A field grown over the start of the last component leaves nothing
    // before it there.
    std::string_view before =
        v.field > v.last_component ? mask.substr(v.last_component, v.field - v.last_component)
                                   : std::string_view();
    std::string_view after = mask.substr(v.field + v.width);
    if (name.size() < before.size() + after.size() || !name.starts_with(before) ||
        !name.ends_with(after))
        return false;
    std::string_view digits = name.substr(before.size(), name.size() - before.size() - after.size());
    return std::all_of(digits.begin(), digits.end(), isdigit7);
}
