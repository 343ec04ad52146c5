// The coders bound to memory for the fuzz targets: the input handed out
// from a buffer, the output collected in another, the decoder's window and
// the encoder's blocks allocated at exactly their sizes so that the address
// sanitizer sees any access beyond them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/lzw.h"
#include "kiv/lzwencode.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

struct Memory {
    Memory(const uint8_t* data, size_t length) : input(data), size(length) {}
    const uint8_t* input;
    size_t size;
    size_t at = 0;
    Bytes output;
    size_t output_limit = SIZE_MAX; // a write that would pass it fails
};

inline long read_memory(void* context, uint8_t* buffer, size_t count) {
    auto& m = *static_cast<Memory*>(context);
    const size_t n = count < m.size - m.at ? count : m.size - m.at;
    std::copy_n(m.input + m.at, n, buffer);
    m.at += n;
    return static_cast<long>(n);
}

inline long write_memory(void* context, const uint8_t* buffer, size_t count) {
    auto& m = *static_cast<Memory*>(context);
    if (count > m.output_limit - m.output.size())
        return 0;
    m.output.insert(m.output.end(), buffer, buffer + count);
    return static_cast<long>(count);
}

inline int decode(Memory& m) {
    static auto* table = new LzwDecodeTable;
    Bytes window(LZW_WINDOW_SIZE);
    LzwDecodeIo io;
    io.context = &m;
    io.read = read_memory;
    io.write = write_memory;
    io.table = [](void*) { return table; };
    io.window = window.data();
    return lzw_decode(io);
}

inline int encode(Memory& m) {
    static auto* table = new LzwEncodeTable{};
    Bytes input(LZW_INPUT_ROOM), output(LZW_OUTPUT_BLOCK);
    LzwEncodeIo io;
    io.context = &m;
    io.read = read_memory;
    io.write = write_memory;
    io.table = [](void*) { return table; };
    io.input = input.data();
    io.output = output.data();
    archive_size = 0;
    archive_size_limit = 1073741824;
    return lzw_encode(io);
}

} // namespace fuzz
