/*
 * Checks the header encoding against literal bytes, decodes it again, and checks how output names
 * map to z names.
 */
#include "kiv/zformat.h"

#include <gtest/gtest.h>

namespace {

TEST(Zformat, HeaderRoundTrip) {
    DirEntry e;
    e.method = METHOD_LZW;
    e.file_date = 0x1298;
    e.file_time = 0x70AF;
    e.data_crc = 0x1234;
    e.unpacked_size = 1000;
    e.stored_size = 450;
    e.need_major = 1;
    e.comment_length = 7;
    set_short_name(e, "prog.c");
    std::array<uint8_t, ZFORMAT_HEADER_SIZE> b{};
    encode_zheader(b, zheader_of(e));
    // Multi-byte fields are little-endian: 1000 is 0x03E8, stored as E8 03 00 00, and 450 is
    // 0x01C2, stored as C2 01 00 00. The name follows at offset 22.
    const std::array<uint8_t, 22> fixed = {0xFE, 0x07, 0x01, 0x01, 0x98, 0x12, 0xAF, 0x70,
                                           0x34, 0x12, 0xE8, 0x03, 0x00, 0x00, 0xC2, 0x01,
                                           0x00, 0x00, 0x01, 0x00, 0x07, 0x00};
    EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), b.begin()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 22), "prog.c");

    auto z = decode_zheader(b);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->stored_size, 450u);
    EXPECT_EQ(z->comment_length, 7);

    auto bad = b;
    bad[2] = 2; // not type 1
    EXPECT_FALSE(decode_zheader(bad));
    // Start again from the good header, so the name is the only defect.
    bad = b;
    std::fill(bad.begin() + 22, bad.begin() + 35, 'x'); // a name of 13 characters and more
    EXPECT_FALSE(decode_zheader(bad));
}

TEST(Zformat, FileNames) {
    struct Case {
        const char* output;
        const char* z;
    };
    // The extension's middle character becomes z, and short ones are padded with z: cpp gives czp,
    // c gives czz. Directories are dropped and the base is cut to eight characters.
    const Case cases[] = {
        {"prog.c", "prog.czz"}, {"readme", "readme.zzz"}, {"a.ab", "a.azb"},
        {"x.abc", "x.azc"},     {"dir/sub/main.cpp", "main.czp"}, {"longername.txt", "longerna.tzt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zformat_name(c.output), c.z) << c.output;
}

} // namespace
