/*
 * Converts between an open file's modification time and DOS stamps, reading with fstat and writing
 * with futimens, both through the descriptor rather than a path.
 */
#include "host/stamps.h"

#include <sys/stat.h>

namespace host {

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
