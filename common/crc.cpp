/*
 * Folds bytes into a CRC-16 held by the caller or, block by block after an interrupt poll, in
 * `running_crc`.
 */
#include "common/crc.h"

uint16_t crc16_bytewise(uint16_t crc, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i)
        crc = CRC_TABLE[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint16_t crc_block(const uint8_t* data, size_t length) {
    if (crc_poll)
        crc_poll();
    if (length != 0)
        running_crc = crc16_update(running_crc, data, length);
    return running_crc;
}
