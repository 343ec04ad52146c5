/*
 * Turns host results into the archiver's numbers: 1 or 0 for stamps, 0 or -1 for names and
 * directories.
 */
#include "kiv/machine.h"

#include "host/file.h"
#include "host/stamps.h"
#include "host/system.h"

int setfiletime(Stream* s, uint16_t date, uint16_t time) {
    if (!s || s == null_stream)
        return 0;
    return host::set_file_stamp(s->fd, DosStamp{date, time}) ? 1 : 0;
}

int getfiletime(Stream* s, uint16_t& date, uint16_t& time) {
    DosStamp stamp;
    bool ok = s && s != null_stream && host::get_file_stamp(s->fd, stamp);
    // Both words are overwritten even on failure, so the caller's old values never survive.
    date = stamp.date;
    time = stamp.time;
    return ok ? 1 : 0;
}

uint32_t diskfree(int drive, uint32_t& cluster_size) {
    if (drive != 0)
        return 0;
    auto fs = host::free_space_of(".");
    // On either zero return cluster_size keeps the caller's value.
    if (!fs)
        return 0;
    cluster_size = fs->cluster_size;
    return fs->bytes;
}

int rename_file(const std::string& new_name, const std::string& existing) {
    // The host call takes the existing name first, the reverse of this function's order.
    return host::rename_no_replace(existing, new_name) ? 0 : -1;
}

int make_directory(const std::string& path) { return host::make_directory(path) ? 0 : -1; }

int delete_file(const std::string& name) { return host::remove_file(name) ? 0 : -1; }
