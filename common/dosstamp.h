// MS-DOS date and time words against the host's clock, as pure arithmetic.
// The words hold local time; instants outside the range the words can
// describe (1980-01-01 00:00:00 to 2107-12-31 23:59:58) are clamped to its
// ends, and odd seconds round down.
#pragma once

#include <cstdint>
#include <ctime>

struct DosStamp {
    uint16_t date = 0;
    uint16_t time = 0;
};

DosStamp dos_stamp_from_time(std::time_t t);
// The instant a stamp stands for; fields out of range are normalised the way
// mktime does, and nothing comes out before 1980-01-01 00:00:00.
std::time_t time_from_dos_stamp(DosStamp stamp);
