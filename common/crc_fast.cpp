// Placeholder until the folding implementation lands: the plain loop.
#include "common/crc.h"

uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t length) {
    return crc16_bytewise(crc, data, length);
}
