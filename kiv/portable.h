// The stream layer through which the archiver does all archive file access,
// and the header and entry readers and writers on top of it.
//
// A stream reads through a small buffer and writes straight to its file, so
// that no written byte can be lost when the program ends early and the
// descriptor can be handed to the coders and the direct copy at any moment:
// `sync_handle` puts the descriptor's position where the stream stands, and
// `resync_from_handle` takes the stream to where the descriptor was left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/records.h"

struct Stream {
    int fd = -1;
    bool owned = true;    // close the descriptor with the stream
    bool seekable = true; // a regular file rather than a pipe or terminal
    int64_t pos = 0;      // the logical position
    std::vector<uint8_t> buffer; // read-ahead: buffer_len bytes from buffer_pos
    int64_t buffer_pos = 0;
    size_t buffer_len = 0;
};

// Writes to it succeed and are dropped; reads find nothing.
extern Stream* const null_stream;

// Modes "rb", "r+b" and "w+b". Null when the file cannot be opened.
[[nodiscard]] Stream* arc_open(const std::string& name, const char* mode);
[[nodiscard]] Stream* arc_create(const std::string& name);
// A stream over a descriptor the caller keeps (standard output, say).
[[nodiscard]] Stream* arc_from_fd(int fd);
size_t arc_read(Stream* s, void* buffer, size_t count);
size_t arc_write(Stream* s, const void* buffer, size_t count);
// Origin 0 from the start, 1 from the current position, 2 from the end.
// 0 on success.
int arc_seek(Stream* s, int64_t offset, int origin);
// The current position, or -1.
int64_t arc_tell(Stream* s);
void arc_close(Stream* s);
// Files are never shortened: bytes beyond a new end stay where they are.
void arc_truncate(Stream* s);

// The descriptor, positioned where the stream stands.
int sync_handle(Stream* s);
// Takes the stream to the descriptor's position after direct I/O on it.
void resync_from_handle(Stream* s);

// 0, or -1 when fewer than 34 bytes could be read (the header is decoded
// from what was read all the same, the rest taken as 0).
int read_header(ArchiveHeader& header, Stream* s);
int write_header(const ArchiveHeader& header, Stream* s);
// 0, or -1 when fewer than 51 bytes could be read. One read of up to 583
// bytes; the stream is left where that read ended.
int read_entry(DirEntry& entry, Stream* s);
int write_entry(const DirEntry& entry, Stream* s);
