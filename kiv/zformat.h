// The Z-format file: one compressed member on its own, outside any archive.
// The extract command writes it with "z" and the add command reads it back
// with "z": a 36-byte little-endian header, the member's comment, then its
// stored data unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/records.h"

constexpr uint16_t ZFORMAT_MAGIC = 0x07FE;
constexpr uint8_t ZFORMAT_TYPE = 1;
constexpr size_t ZFORMAT_HEADER_SIZE = 36;

struct ZHeader {
    uint8_t method = 0;
    uint16_t file_date = 0;
    uint16_t file_time = 0;
    uint16_t data_crc = 0;
    uint32_t unpacked_size = 0;
    uint32_t stored_size = 0;
    uint8_t need_major = 0;
    uint8_t need_minor = 0;
    uint16_t comment_length = 0;
    std::array<char, SHORT_NAME_SIZE> short_name{};
};

// The header of a member as it stands in its archive entry.
ZHeader zheader_of(const DirEntry& entry);
void encode_zheader(std::span<uint8_t, ZFORMAT_HEADER_SIZE> bytes, const ZHeader& header);
// The header, when the bytes are one: the magic word, type 1 and a name that
// ends within its 13 bytes.
std::optional<ZHeader> decode_zheader(std::span<const uint8_t, ZFORMAT_HEADER_SIZE> bytes);

// The name of the Z-format file for `output_name`: its name part (at most 8
// characters), ".", and its extension (at most 3) with the second character
// made "z" ("zzz" for none, "czz" for "c", "azb" for "ab", "azc" for "abc");
// the directory is dropped.
std::string zformat_name(std::string_view output_name);
