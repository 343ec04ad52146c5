/*
 * Copies bytes between two streams block by block, for a given count or until the input ends,
 * optionally adding them to the CRC. getfile picks the route, stream calls or bare descriptors,
 * and both run the same copy_loop. The result is 0 when done, 3 when a counted read comes up
 * short, and 2 for a short write or a read error while copying to the end.
 */
#include "kiv/getfile.h"

#include <cerrno>
#include <unistd.h>

#include "common/crc.h"
#include "host/file.h"
#include "kiv/workblocks.h"

namespace {

// The two loops over any pair of "read" and "write" operations.
template <typename Read, typename Write>
int copy_loop(Read read, Write write, int32_t count, bool use_crc) {
    allocate_work_blocks();
    uint8_t* block = block_out;
    if (count == GETFILE_TO_END) {
        for (;;) {
            long got = read(block, GETFILE_BLOCK);
            if (got == 0)
                return 0;
            if (got < 0)
                return 2;
            if (write(block, static_cast<size_t>(got)) != got)
                return 2;
            if (use_crc)
                crc_block(block, static_cast<size_t>(got));
        }
    }
    while (count > 0) {
        auto n = static_cast<size_t>(count < static_cast<int32_t>(GETFILE_BLOCK) ? count : GETFILE_BLOCK);
        count -= static_cast<int32_t>(n);
        if (read(block, n) != static_cast<long>(n))
            return 3;
        // Here a block enters the CRC before it is written, in the loop above only afterwards, so
        // after a failed write the CRC includes that block only in counted copies.
        if (use_crc)
            crc_block(block, n);
        if (write(block, n) != static_cast<long>(n))
            return 2;
    }
    return 0;
}

} // namespace

int getfile(Stream* in, Stream* out, int32_t count, bool use_crc) {
    // Counts up to 512 and anything sent to null_stream go through the stream calls; the rest
    // bypasses them.
    const bool direct = out != null_stream && (count == GETFILE_TO_END || count > 512);
    if (!direct) {
        return copy_loop([&](uint8_t* b, size_t n) { return static_cast<long>(arc_read(in, b, n)); },
                         [&](uint8_t* b, size_t n) { return static_cast<long>(arc_write(out, b, n)); },
                         count, use_crc);
    }
    int in_fd = sync_handle(in);
    int out_fd = sync_handle(out);
    int result = copy_loop([&](uint8_t* b, size_t n) { return static_cast<long>(host::read_full(in_fd, b, n)); },
                           [&](uint8_t* b, size_t n) { return static_cast<long>(host::write_full(out_fd, b, n)); },
                           count, use_crc);
    // The copy moved the descriptors without going through the streams, so both must be
    // resynchronised before further stream calls; this is done only on success.
    if (result == 0) {
        resync_from_handle(in);
        resync_from_handle(out);
    }
    return result;
}

// getfile takes a signed count, so large ones go in pieces of at most 1 GiB: 0x90000000 becomes
// 0x40000000 twice and then 0x10000000. A count of 0 still makes one getfile call.
int getfile_counted(Stream* in, Stream* out, uint32_t count, bool use_crc) {
    constexpr uint32_t PIECE = 0x40000000;
    do {
        uint32_t n = count < PIECE ? count : PIECE;
        if (int result = getfile(in, out, static_cast<int32_t>(n), use_crc); result != 0)
            return result;
        count -= n;
    } while (count > 0);
    return 0;
}
