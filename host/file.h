// Owned file descriptors and temporary files: the host's side of every file
// the programs touch outside the buffered streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace host {

// A file descriptor that closes itself. Move-only.
class File {
public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(other.release()) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] bool is_open() const { return fd_ >= 0; }
    int release();
    void close();

private:
    int fd_ = -1;
};

[[nodiscard]] std::optional<File> open_read(const std::string& path);

// read() and write() that go on after a signal and after short transfers
// until `count` bytes are moved, the input ends or an error occurs. They
// return the bytes moved, or -1 when nothing was moved because of an error.
[[nodiscard]] ssize_t read_full(int fd, void* buffer, size_t count);
[[nodiscard]] ssize_t write_full(int fd, const void* buffer, size_t count);

// A file created next to a target under a unique name (mkstemp of the
// template "<dir>XXXXXX"), with the permissions an ordinary creation gives
// (0666 less the umask). It removes itself when dropped, or when the
// program ends early through the clean-up of `remove_pending_temporaries`,
// unless `commit` has renamed it over its target.
class TempFile {
public:
    // `directory` is a prefix such as "" or "some/dir/"; the file is created
    // there. Empty when no file could be made.
    static std::optional<TempFile> create_in(std::string_view directory);
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    ~TempFile();

    [[nodiscard]] int fd() const { return file_.fd(); }
    [[nodiscard]] const std::string& path() const { return path_; }
    // Closes the file and renames it over `target`; false when that fails
    // (the temporary file is then removed).
    [[nodiscard]] bool commit(const std::string& target);
    // Keeps the file under its temporary name and stops tracking it.
    void keep();

private:
    TempFile(File file, std::string path);
    File file_;
    std::string path_;
};

// Removes every temporary file that is still pending. Safe to call from the
// program's final exit path; it does no allocation.
void remove_pending_temporaries();

// Renames `from` to `to`, but fails when `to` exists already.
bool rename_no_replace(const std::string& from, const std::string& to);
bool make_directory(const std::string& path);
bool remove_file(const std::string& path);
std::optional<uint64_t> file_size(int fd);

} // namespace host
