// Encode, then decode: the stream decodes to the input with its CRC, and
// the encoder writes byte for byte what the plain sibling-list encoder of
// the unit tests writes, in the same blocks.
#include <cstdlib>

#include "common/crc.h"
#include "lzw_memory.h"
#include "lzw_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Memory in{data, size};
    running_crc = 0;
    if (fuzz::encode(in) != LZW_OK)
        std::abort();
    if (running_crc != crc16_bytewise(0, data, size))
        std::abort();

    const ReferenceStream expected = reference_encode(fuzz::Bytes(data, data + size));
    if (in.output != expected.bytes)
        std::abort();

    fuzz::Memory back{in.output.data(), in.output.size()};
    running_crc = 0;
    if (fuzz::decode(back) != LZW_OK)
        std::abort();
    // An empty input is coded as one zero byte.
    const fuzz::Bytes original = size == 0 ? fuzz::Bytes{0} : fuzz::Bytes(data, data + size);
    if (back.output != original || running_crc != crc16_bytewise(0, original.data(), original.size()))
        std::abort();
    return 0;
}
