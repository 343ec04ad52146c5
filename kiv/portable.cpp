/*
 * Implements archive streams over file descriptors, with record reading and writing on top. On a
 * seekable stream `pos` is the real position: reads and writes pass it to pread and pwrite, and
 * one read-ahead window serves small reads. A pipe is read and written in sequence, with `pos` as
 * a mere count. The null stream is recognised by its address: it reads as empty and accepts every
 * write.
 */
#include "kiv/portable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/file.h"

namespace {

constexpr size_t READ_AHEAD = 4096;

Stream null_stream_object{};

// Empties the read-ahead window, so the next small read goes to the file.
void drop_buffer(Stream* s) {
    s->buffer_len = 0;
    s->buffer_pos = s->pos;
}

Stream* make_stream(int fd, bool owned) {
    auto* s = new Stream;
    s->fd = fd;
    s->owned = owned;
    // lseek fails on a pipe, which then counts from 0; a seekable descriptor starts at its current
    // offset.
    s->seekable = ::lseek(fd, 0, SEEK_CUR) >= 0;
    s->pos = s->seekable ? ::lseek(fd, 0, SEEK_CUR) : 0;
    s->buffer.resize(READ_AHEAD);
    drop_buffer(s);
    return s;
}

} // namespace

Stream* const null_stream = &null_stream_object;

Stream* arc_open(const std::string& name, const char* mode) {
    int flags;
    if (std::strcmp(mode, "rb") == 0)
        flags = O_RDONLY;
    else if (std::strcmp(mode, "r+b") == 0)
        flags = O_RDWR;
    else if (std::strcmp(mode, "w+b") == 0)
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else
        return nullptr;
    int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // A directory opens for reading here, but it is no file to read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return make_stream(fd, true);
}

Stream* arc_create(const std::string& name) { return arc_open(name, "w+b"); }

// The descriptor stays the caller's: arc_close frees the stream but leaves it open.
Stream* arc_from_fd(int fd) { return make_stream(fd, false); }

// Returns the bytes read; the end of the file and an error both show as a short count.
size_t arc_read(Stream* s, void* buffer, size_t count) {
    if (s == null_stream || count == 0)
        return 0;
    auto* out = static_cast<uint8_t*>(buffer);
    if (!s->seekable) {
        ssize_t n = host::read_full(s->fd, out, count);
        if (n <= 0)
            return 0;
        s->pos += n;
        return static_cast<size_t>(n);
    }
    size_t done = 0;
    while (done < count) {
        // With a window of 4096 bytes at 0, reading 10 bytes at 4090 copies 6 here, refills at
        // 4096 and copies the other 4.
        if (s->pos >= s->buffer_pos && s->pos < s->buffer_pos + static_cast<int64_t>(s->buffer_len)) {
            size_t at = static_cast<size_t>(s->pos - s->buffer_pos);
            size_t n = std::min(count - done, s->buffer_len - at);
            std::memcpy(out + done, s->buffer.data() + at, n);
            done += n;
            s->pos += static_cast<int64_t>(n);
            continue;
        }
        // Large reads bypass the buffer.
        if (count - done >= READ_AHEAD) {
            ssize_t n = ::pread(s->fd, out + done, count - done, s->pos);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
            s->pos += n;
            continue;
        }
        ssize_t n = ::pread(s->fd, s->buffer.data(), READ_AHEAD, s->pos);
        if (n < 0 && errno == EINTR)
            continue;
        // The window is recorded even when the read fails, with length 0, because the old bytes
        // may no longer describe it.
        s->buffer_pos = s->pos;
        s->buffer_len = n > 0 ? static_cast<size_t>(n) : 0;
        if (n <= 0)
            break;
    }
    return done;
}

size_t arc_write(Stream* s, const void* buffer, size_t count) {
    if (s == null_stream)
        return count;
    if (count == 0)
        return 0;
    const auto* in = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    if (!s->seekable) {
        ssize_t n = host::write_full(s->fd, in, count);
        done = n > 0 ? static_cast<size_t>(n) : 0;
    } else {
        while (done < count) {
            // `pos` moves after the loop, so `done` must be added to place the rest of a partial
            // write.
            ssize_t n = ::pwrite(s->fd, in + done, count - done, s->pos + static_cast<int64_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // What was read ahead over the written range is stale now.
        int64_t end = s->pos + static_cast<int64_t>(done);
        // Drops the window when the two ranges overlap: for a window of 0 to 4096, a write at 4096
        // keeps it and one at 4090 discards it.
        if (s->buffer_len && s->pos < s->buffer_pos + static_cast<int64_t>(s->buffer_len) &&
            end > s->buffer_pos)
            s->buffer_len = 0;
    }
    s->pos += static_cast<int64_t>(done);
    return done;
}

int arc_seek(Stream* s, int64_t offset, int origin) {
    if (s == null_stream)
        return 0;
    if (!s->seekable)
        return -1;
    int64_t target;
    switch (origin) {
    case 0: target = offset; break;
    case 1: target = s->pos + offset; break;
    case 2: {
        // This moves the descriptor's own offset, which does no harm because reads and writes here
        // use `pos`.
        off_t end = ::lseek(s->fd, 0, SEEK_END);
        if (end < 0)
            return -1;
        target = end + offset;
        break;
    }
    default: return -1;
    }
    // A target past the end is accepted; one before the start leaves `pos` unchanged.
    if (target < 0)
        return -1;
    s->pos = target;
    return 0;
}

int64_t arc_tell(Stream* s) {
    if (s == null_stream)
        return 0;
    return s->pos;
}

void arc_close(Stream* s) {
    if (!s || s == null_stream)
        return;
    if (s->owned)
        ::close(s->fd);
    delete s;
}

void arc_truncate(Stream*) {}

// Moves the descriptor's offset to `pos` before code uses the descriptor directly, since pread and
// pwrite leave that offset alone. Call resync_from_handle afterwards.
int sync_handle(Stream* s) {
    if (s->seekable)
        ::lseek(s->fd, s->pos, SEEK_SET);
    return s->fd;
}

void resync_from_handle(Stream* s) {
    if (!s->seekable)
        return;
    off_t at = ::lseek(s->fd, 0, SEEK_CUR);
    if (at >= 0)
        s->pos = at;
    // Direct use of the descriptor may have changed the file, so the window cannot be kept.
    s->buffer_len = 0;
}

int read_header(ArchiveHeader& header, Stream* s) {
    std::array<uint8_t, HEADER_SIZE> bytes{};
    size_t got = arc_read(s, bytes.data(), bytes.size());
    decode_header(header, bytes);
    // A file that ends between the old and the full header size still passes, its missing bytes
    // decoded as zeros.
    return got < OLD_HEADER_SIZE ? -1 : 0;
}

int write_header(const ArchiveHeader& header, Stream* s) {
    std::array<uint8_t, HEADER_SIZE> bytes{};
    size_t length = encode_header(bytes, header);
    return arc_write(s, bytes.data(), length) == length ? 0 : -1;
}

int read_entry(DirEntry& entry, Stream* s) {
    std::array<uint8_t, ENTRY_READ_SIZE> bytes{};
    size_t got = arc_read(s, bytes.data(), bytes.size());
    if (got < ENTRY_FIXED_SIZE)
        return -1;
    // Only the bytes received are decoded, not the zero padding. The stream ends up behind all
    // bytes read, which need not be the entry's end, so seek before reading on.
    decode_entry(entry, std::span(bytes).first(got));
    return 0;
}

int write_entry(const DirEntry& entry, Stream* s) {
    std::array<uint8_t, ENTRY_BUFFER_SIZE> bytes{};
    size_t length = encode_entry(bytes, entry);
    return arc_write(s, bytes.data(), length) == length ? 0 : -1;
}
