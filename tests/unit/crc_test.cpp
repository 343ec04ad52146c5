#include "common/crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(Crc, TableEntries) {
    EXPECT_EQ(CRC_TABLE[1], 0xC0C1);
    EXPECT_EQ(CRC_TABLE[128], 0xA001);
    EXPECT_EQ(CRC_TABLE[255], 0x4040);
}

TEST(Crc, CheckValueAndZeroByte) {
    const char* digits = "123456789";
    running_crc = 0;
    EXPECT_EQ(crc_block(reinterpret_cast<const uint8_t*>(digits), 9), 0xBB3D);
    running_crc = 0;
    const uint8_t zero = 0;
    EXPECT_EQ(crc_block(&zero, 1), 0);
}

TEST(Crc, EmptyBlockChangesNothing) {
    running_crc = 0x1234;
    EXPECT_EQ(crc_block(nullptr, 0), 0x1234);
    EXPECT_EQ(running_crc, 0x1234);
}

TEST(Crc, BlocksAccumulate) {
    std::vector<uint8_t> data(100000);
    std::mt19937 rng(7);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    running_crc = 0;
    crc_block(data.data(), 40000);
    crc_block(data.data() + 40000, 60000);
    EXPECT_EQ(running_crc, crc16_bytewise(0, data.data(), data.size()));
}

TEST(Crc, PollRunsBeforeEveryBlock) {
    static int polls;
    polls = 0;
    crc_poll = [] { ++polls; };
    uint8_t b[4] = {};
    crc_block(b, 4);
    crc_block(b, 0);
    crc_poll = nullptr;
    EXPECT_EQ(polls, 2);
}

} // namespace
