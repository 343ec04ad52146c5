#include "common/dosstamp.h"

namespace {

constexpr int FIRST_YEAR = 1980;
constexpr int LAST_YEAR = 2107;
constexpr DosStamp EARLIEST{(1 << 5) | 1, 0};
constexpr DosStamp LATEST{(LAST_YEAR - FIRST_YEAR) << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29};

} // namespace

DosStamp dos_stamp_from_time(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return EARLIEST;
    int year = tm.tm_year + 1900;
    if (year < FIRST_YEAR)
        return EARLIEST;
    if (year > LAST_YEAR)
        return LATEST;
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
    std::time_t t = std::mktime(&tm);
    // A damaged stamp (day or month 0) normalises to before the first
    // instant the words can hold; keep to the range they describe.
    std::tm first{};
    first.tm_year = FIRST_YEAR - 1900;
    first.tm_mday = 1;
    first.tm_isdst = -1;
    std::time_t earliest = std::mktime(&first);
    return t < earliest ? earliest : t;
}
