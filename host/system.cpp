/*
 * Asks the host for directory listings and free space, and turns SIGINT into a flag that the
 * program polls. The handler does nothing but set that flag, which stays set until
 * clear_interrupt; die_by_interrupt instead restores the default action and raises the signal
 * again.
 */
#include "host/system.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace host {

std::vector<std::string> regular_files_in(const std::string& directory) {
    std::vector<std::string> names;
    const std::string dir = directory.empty() ? "." : directory;
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return names;
    std::string prefix = dir;
    if (prefix.back() != '/')
        prefix += '/';
    while (dirent* ent = ::readdir(d)) {
        struct stat st {};
        std::string path = prefix + ent->d_name;
        // d_name is relative to the directory searched, so stat needs the prefixed path; an entry
        // that vanishes before this call is left out.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(ent->d_name);
    }
    ::closedir(d);
    return names;
}

std::optional<FreeSpace> free_space_of(const std::string& path) {
    struct statvfs vfs {};
    if (::statvfs(path.empty() ? "." : path.c_str(), &vfs) != 0)
        return std::nullopt;
    // Saturates instead of truncating: 5 GiB free becomes 0xFFFFFFFF, where a plain cast would
    // give 1 GiB.
    auto clamp = [](unsigned long long v) {
        return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
    };
    unsigned long long frag = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    FreeSpace fs;
    fs.bytes = clamp(static_cast<unsigned long long>(vfs.f_bavail) * frag);
    fs.cluster_size = clamp(frag);
    return fs;
}

namespace {

volatile std::sig_atomic_t interrupt_flag = 0;

extern "C" void record_interrupt(int) { interrupt_flag = 1; }

} // namespace

void install_interrupt_recorder() {
    struct sigaction sa {};
    sa.sa_handler = record_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocked read of standard input returns EINTR
    ::sigaction(SIGINT, &sa, nullptr);
}

bool interrupt_pending() { return interrupt_flag != 0; }

void clear_interrupt() { interrupt_flag = 0; }

void die_by_interrupt() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    // A blocked SIGINT would merely stay pending after raise, so it is unblocked first; the _Exit
    // with status 130 is reached only if the signal did not end the process.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

} // namespace host
