// The decoder on arbitrary bytes: whatever the stream, it stays inside its
// window, table and output area, ends, and reports 0 or 2; what it wrote
// came out in whole blocks but the last, and the CRC covers exactly that.
#include <cstdlib>

#include "common/crc.h"
#include "lzw_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Memory m{data, size};
    // Small streams can expand a thousandfold; a cap keeps each run short
    // and exercises a failing write on the way.
    m.output_limit = 64u << 20;
    running_crc = 0;
    const int result = fuzz::decode(m);
    if (result != LZW_OK && result != LZW_IO_ERROR)
        std::abort();
    if (running_crc != crc16_bytewise(0, m.output.data(), m.output.size()))
        std::abort();
    if (result == LZW_IO_ERROR && m.output.size() % LZW_BLOCK_SIZE != 0)
        std::abort();
    return 0;
}
