#include "kiv/lzwdecode.h"

#include <new>

#include "kiv/lzwhandles.h"
#include "kiv/workblocks.h"

namespace {

// Obtained on the first call of the run and kept to its end.
LzwDecodeTable* archiver_table(void*) {
    static LzwDecodeTable* table = new (std::nothrow) LzwDecodeTable;
    return table;
}

} // namespace

int lzw_decode(int in_handle, int out_handle) {
    allocate_work_blocks();
    LzwHandles handles{in_handle, out_handle};
    LzwDecodeIo io;
    io.context = &handles;
    io.read = lzw_read_handle;
    io.write = lzw_write_handle;
    io.table = archiver_table;
    io.window = block_in;
    return lzw_decode(io);
}
