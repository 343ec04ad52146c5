#include "kiv/lzwdecode.h"

#include <new>

#include "host/file.h"
#include "kiv/workblocks.h"

namespace {

struct Handles {
    int in;
    int out;
};

long read_handle(void* context, uint8_t* buffer, size_t count) {
    return static_cast<long>(host::read_full(static_cast<Handles*>(context)->in, buffer, count));
}

long write_handle(void* context, const uint8_t* buffer, size_t count) {
    const int out = static_cast<Handles*>(context)->out;
    if (out == DISCARD_HANDLE)
        return static_cast<long>(count);
    return static_cast<long>(host::write_full(out, buffer, count));
}

// Obtained on the first call of the run and kept to its end.
LzwDecodeTable* archiver_table(void*) {
    static LzwDecodeTable* table = new (std::nothrow) LzwDecodeTable;
    return table;
}

} // namespace

int lzw_decode(int in_handle, int out_handle) {
    allocate_work_blocks();
    Handles handles{in_handle, out_handle};
    LzwDecodeIo io;
    io.context = &handles;
    io.read = read_handle;
    io.write = write_handle;
    io.table = archiver_table;
    io.window = block_in;
    return lzw_decode(io);
}
