// The shared LZW decoder bound to the extractor's own I/O: it reads the
// archive handle straight into its window, writes each block through
// `blkwrite` (so that the discard and memory handles work) and keeps its
// table in static storage, as everything else of the extractor.
#include "common/lzw.h"
#include "pelk/pelkio.h"

namespace pelk {

namespace {

struct Binding {
    int archive;
    int output;
};

alignas(4096) uint8_t window[LZW_WINDOW_SIZE];
LzwDecodeTable table;

long read_archive(void* context, uint8_t* buffer, size_t count) {
    return hread(static_cast<Binding*>(context)->archive, buffer, count);
}

long write_output(void* context, const uint8_t* buffer, size_t count) {
    return blkwrite(static_cast<Binding*>(context)->output, buffer, count);
}

LzwDecodeTable* table_memory(void*) { return &table; }

} // namespace

int lzw_decode_member(int archive, int output) {
    Binding binding{archive, output};
    LzwDecodeIo io;
    io.context = &binding;
    io.read = read_archive;
    io.write = write_output;
    io.table = table_memory;
    io.window = window;
    // The table is static here, so the decoder cannot run out of memory.
    return lzw_decode(io) == LZW_OK ? 0 : 2;
}

} // namespace pelk
