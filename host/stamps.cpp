#include "host/stamps.h"

#include <sys/stat.h>

namespace host {

namespace {

constexpr int FIRST_YEAR = 1980;
constexpr int LAST_YEAR = 2107;

} // namespace

DosStamp dos_stamp_from_time(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return DosStamp{0x21, 0}; // 1980-01-01 00:00:00
    int year = tm.tm_year + 1900;
    if (year < FIRST_YEAR)
        return DosStamp{static_cast<uint16_t>((1 << 5) | 1), 0};
    if (year > LAST_YEAR)
        return DosStamp{static_cast<uint16_t>((LAST_YEAR - FIRST_YEAR) << 9 | 12 << 5 | 31),
                        static_cast<uint16_t>(23 << 11 | 59 << 5 | 29)};
    int sec = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second counts as :58
    DosStamp s;
    s.date = static_cast<uint16_t>((year - FIRST_YEAR) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    s.time = static_cast<uint16_t>(tm.tm_hour << 11 | tm.tm_min << 5 | sec / 2);
    return s;
}

std::time_t time_from_dos_stamp(DosStamp stamp) {
    std::tm tm{};
    tm.tm_year = (stamp.date >> 9) + FIRST_YEAR - 1900;
    tm.tm_mon = ((stamp.date >> 5) & 15) - 1;
    tm.tm_mday = stamp.date & 31;
    tm.tm_hour = stamp.time >> 11;
    tm.tm_min = (stamp.time >> 5) & 63;
    tm.tm_sec = (stamp.time & 31) * 2;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool get_file_stamp(int fd, DosStamp& stamp) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    stamp = dos_stamp_from_time(st.st_mtime);
    return true;
}

bool set_file_stamp(int fd, DosStamp stamp) {
    std::time_t t = time_from_dos_stamp(stamp);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = t;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return ::futimens(fd, times) == 0;
}

} // namespace host
