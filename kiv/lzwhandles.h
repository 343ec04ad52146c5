// The archiver's file handles as the LZW coders' reader and writer: the
// input is read to its end, and DISCARD_HANDLE takes every write.
#pragma once

#include <cstddef>
#include <cstdint>

struct LzwHandles {
    int in;
    int out;
};

// `context` is an LzwHandles.
long lzw_read_handle(void* context, uint8_t* buffer, size_t count);
long lzw_write_handle(void* context, const uint8_t* buffer, size_t count);
