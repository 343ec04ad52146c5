/*
 * Converts between an archive entry and the header of a Z-format file, and derives that file's
 * name. Writing goes from `zheader_of` to `encode_zheader`; reading goes through `decode_zheader`,
 * which must use the same byte offsets as the encoder.
 */
#include "kiv/zformat.h"

#include <algorithm>

#include "kiv/parse.h"

ZHeader zheader_of(const DirEntry& e) {
    ZHeader z;
    z.method = e.method;
    z.file_date = e.file_date;
    z.file_time = e.file_time;
    z.data_crc = e.data_crc;
    z.unpacked_size = e.unpacked_size;
    z.stored_size = e.stored_size;
    z.need_major = e.need_major;
    z.need_minor = e.need_minor;
    z.comment_length = e.comment_length;
    z.short_name = e.short_name;
    return z;
}

void encode_zheader(std::span<uint8_t, ZFORMAT_HEADER_SIZE> b, const ZHeader& z) {
    // The fields end at byte 34, so this is what gives the last byte, 35, a fixed value.
    std::fill(b.begin(), b.end(), 0);
    put16(b, 0, ZFORMAT_MAGIC);
    b[2] = ZFORMAT_TYPE;
    b[3] = z.method;
    put16(b, 4, z.file_date);
    put16(b, 6, z.file_time);
    put16(b, 8, z.data_crc);
    put32(b, 10, z.unpacked_size);
    put32(b, 14, z.stored_size);
    b[18] = z.need_major;
    b[19] = z.need_minor;
    put16(b, 20, z.comment_length);
    std::copy(z.short_name.begin(), z.short_name.end(), b.begin() + 22);
}

std::optional<ZHeader> decode_zheader(std::span<const uint8_t, ZFORMAT_HEADER_SIZE> b) {
    if (get16(b, 0) != ZFORMAT_MAGIC || b[2] != ZFORMAT_TYPE)
        return std::nullopt;
    auto name = b.subspan(22, SHORT_NAME_SIZE);
    // Without a 0 among the 13 bytes, code that takes the name as a C string would run past the
    // array.
    if (std::find(name.begin(), name.end(), 0) == name.end())
        return std::nullopt; // a name of more than 13 characters
    ZHeader z;
    z.method = b[3];
    z.file_date = get16(b, 4);
    z.file_time = get16(b, 6);
    z.data_crc = get16(b, 8);
    z.unpacked_size = get32(b, 10);
    z.stored_size = get32(b, 14);
    z.need_major = b[18];
    z.need_minor = b[19];
    z.comment_length = get16(b, 20);
    std::copy(name.begin(), name.end(), z.short_name.begin());
    return z;
}

std::string zformat_name(std::string_view output_name) {
    const PathParts parts = parsepath(output_name);
    const std::string& e = parts.ext;
    std::string ext;
    // The second character gives way to "z" and, of a longer extension, the third is kept: "txt"
    // becomes "tzt", while "c" is filled up to "czz".
    switch (e.size()) {
    case 0: ext = "zzz"; break;
    case 1: ext = e + "zz"; break;
    case 2: ext = {e[0], 'z', e[1]}; break;
    default: ext = {e[0], 'z', e[2]}; break;
    }
    return parts.name + "." + ext;
}
