// MS-DOS date and time words against the host's clock. The words hold local
// time; times outside the range the words can describe are clamped to its
// ends, and odd seconds round down.
#pragma once

#include <cstdint>
#include <ctime>

namespace host {

struct DosStamp {
    uint16_t date = 0;
    uint16_t time = 0;
};

DosStamp dos_stamp_from_time(std::time_t t);
// The instant a stamp stands for; fields out of range are normalised the way
// mktime does.
std::time_t time_from_dos_stamp(DosStamp stamp);

// The modification time of an open file as a stamp.
bool get_file_stamp(int fd, DosStamp& stamp);
// Sets the access and modification times of an open file.
bool set_file_stamp(int fd, DosStamp stamp);

} // namespace host
