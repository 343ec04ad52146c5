/*
 * Both callbacks recover the handle pair from the opaque context the coders pass back.
 */
#include "kiv/lzwhandles.h"

#include "common/lzw.h"
#include "host/file.h"

long lzw_read_handle(void* context, uint8_t* buffer, size_t count) {
    return static_cast<long>(host::read_full(static_cast<LzwHandles*>(context)->in, buffer, count));
}

long lzw_write_handle(void* context, const uint8_t* buffer, size_t count) {
    const int out = static_cast<LzwHandles*>(context)->out;
    // Claims the whole count, since the encoder takes fewer as a failed write.
    if (out == DISCARD_HANDLE)
        return static_cast<long>(count);
    return static_cast<long>(host::write_full(out, buffer, count));
}
