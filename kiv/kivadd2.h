// The names of the volumes of a multi-volume archive.
//
// Each volume is named from the archive name by a number field that counts
// the volumes: the run of upper-case "X" in the name's last component when
// it has one, else two digits after the stem's sixth character or after a
// "_" appended to a shorter stem. The add command and the extract command
// make the mask once per run and take one name after another from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct VolumeMask {
    std::string mask;          // the current volume name
    size_t field = 0;          // where the number field starts in `mask`
    size_t width = 2;          // the field's width in digits
    size_t last_component = 0; // where the mask's last component starts
    int16_t counter = 0;       // the number of the current volume
};

inline VolumeMask volume_mask;

// Sets up `volume_mask` from the archive name; the counter starts at 0.
void makemask(std::string_view archive_name);
// Counts on and returns the next volume name. A field that has become too
// narrow grows by one character to its left; at the start of the mask it
// cannot, which is fatal "Can't grow number in mask.".
const std::string& nextvolume();
// True when `name` (a last component) is a volume of the mask: its text
// before the number field, any run of digits, then its text after the
// field, case included.
bool isvolume(std::string_view name);
