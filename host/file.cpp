/*
 * Wraps POSIX descriptors in a move-only owner, moves whole buffers through read and write, and
 * creates temporary files that end up renamed, kept or removed. A temporary's path is held twice:
 * in its object, whose destructor unlinks it while the path is non-empty, and in a fixed table
 * that the exit clean-up walks. create_in fills both; keep and a successful commit clear both, so
 * neither route removes a file that has been handed over.
 */
#include "host/file.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed before the new one is taken; the check above keeps a
        // self-move from closing the descriptor it should retain.
        close();
        fd_ = other.release();
    }
    return *this;
}

int File::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void File::close() {
    if (fd_ >= 0)
        ::close(fd_);
    // With -1 stored, a second close, such as the destructor's after an explicit one, does
    // nothing; the stale number could by then belong to another open file.
    fd_ = -1;
}

std::optional<File> open_read(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return File(fd);
}

ssize_t read_full(int fd, void* buffer, size_t count) {
    auto* p = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes already moved take precedence over the error: a failure after 300 of 512 bytes
            // returns 300, so callers detect it by comparing the result with count.
            return done ? static_cast<ssize_t>(done) : -1;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

ssize_t write_full(int fd, const void* buffer, size_t count) {
    const auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return done ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

namespace {

// Paths of temporary files not yet committed, kept in fixed storage so that
// the exit path can remove them without allocating.
constexpr size_t MAX_PENDING = 8;
constexpr size_t MAX_PATH = 4096;
std::array<std::array<char, MAX_PATH>, MAX_PENDING> pending_paths{};
std::array<bool, MAX_PENDING> pending_used{};

int track(const std::string& path) {
    // The terminating NUL has to fit as well, so the longest path accepted is 4095 bytes.
    if (path.size() >= MAX_PATH)
        return -1;
    for (size_t i = 0; i < MAX_PENDING; ++i) {
        if (!pending_used[i]) {
            std::memcpy(pending_paths[i].data(), path.c_str(), path.size() + 1);
            pending_used[i] = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Finds the slot by its path text, so a TempFile need not remember a slot number; a path that is
// not in the table changes nothing.
void untrack(const std::string& path) {
    for (size_t i = 0; i < MAX_PENDING; ++i)
        if (pending_used[i] && path == pending_paths[i].data())
            pending_used[i] = false;
}

} // namespace

void remove_pending_temporaries() {
    for (size_t i = 0; i < MAX_PENDING; ++i) {
        if (pending_used[i]) {
            ::unlink(pending_paths[i].data());
            // The slot is freed whether or not the unlink worked, so a second call does not try
            // the same path again.
            pending_used[i] = false;
        }
    }
}

TempFile::TempFile(File file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

TempFile::TempFile(TempFile&& other) noexcept
    : file_(std::move(other.file_)), path_(std::move(other.path_)) {
    // A moved-from string has an unspecified value, so it is cleared by hand; a path left here
    // would make the source's destructor unlink the file that the new object now owns.
    other.path_.clear();
}

std::optional<TempFile> TempFile::create_in(std::string_view directory) {
    std::string name(directory);
    name += "XXXXXX";
    if (name.size() >= MAX_PATH)
        return std::nullopt;
    // mkstemp overwrites the six X characters in place, so from here on name is the real path of
    // the file.
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return std::nullopt;
    // The file is to take the place of an ordinary one, so it gets the
    // permissions an ordinary creation would give, not mkstemp's owner-only.
    mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    // A file the exit clean-up could not find is given up at once; with the length checked above,
    // this means all eight slots are taken.
    if (track(name) < 0) {
        ::close(fd);
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return TempFile(File(fd), std::move(name));
}

// An empty path marks an object that was moved from, committed or kept, and leaves nothing to
// unlink.
TempFile::~TempFile() {
    if (!path_.empty()) {
        file_.close();
        ::unlink(path_.c_str());
        untrack(path_);
    }
}

bool TempFile::commit(const std::string& target) {
    file_.close();
    // When the rename fails, for instance across file systems, path_ stays set and the destructor
    // still removes the temporary.
    bool ok = ::rename(path_.c_str(), target.c_str()) == 0;
    if (ok) {
        untrack(path_);
        path_.clear();
    }
    return ok;
}

void TempFile::keep() {
    file_.close();
    untrack(path_);
    path_.clear();
}

bool rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors lead on to the fallback, as they can mean the flag is unsupported; any
    // other, such as EEXIST, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse by itself: look first.
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link at the target counts as existing
    // too.
    if (::lstat(to.c_str(), &st) == 0)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool make_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::optional<uint64_t> file_size(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

} // namespace host
