/*
 * Checks the CRC that crc_block carries from call to call, then holds each fast routine against
 * crc16_bytewise. The sum lives in the global running_crc, so a test that checks it sets it first.
 * The fast routines take their start value as an argument instead, and CrcFast runs the same tests
 * on each, with PlacedBytes choosing the alignment of the input.
 */
#include "common/crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "common/crc_impl.h"

namespace {

TEST(Crc, TableEntries) {
    EXPECT_EQ(CRC_TABLE[1], 0xC0C1);
    // Index 128 has only bit 7 set. Seven shifts bring it to the lowest bit and the eighth applies
    // the reflected polynomial to zero, so this entry is the polynomial itself.
    EXPECT_EQ(CRC_TABLE[128], 0xA001);
    EXPECT_EQ(CRC_TABLE[255], 0x4040);
}

TEST(Crc, CheckValueAndZeroByte) {
    const char* digits = "123456789";
    running_crc = 0;
    EXPECT_EQ(crc_block(reinterpret_cast<const uint8_t*>(digits), 9), 0xBB3D);
    // Without this the zero byte would continue from 0xBB3D. From 0 it leaves 0, so leading zero
    // bytes do not show in the sum.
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
    // Continues from the sum of the first 40000 bytes, so the result must equal one pass over all
    // 100000.
    crc_block(data.data() + 40000, 60000);
    EXPECT_EQ(running_crc, crc16_bytewise(0, data.data(), data.size()));
}

TEST(Crc, PollRunsBeforeEveryBlock) {
    // Static so that the lambda can count without a capture. The separate reset matters when the
    // test is repeated in one process.
    static int polls;
    polls = 0;
    crc_poll = [] { ++polls; };
    uint8_t b[4] = {};
    crc_block(b, 4);
    crc_block(b, 0);
    // The hook is global and would otherwise keep running in later tests.
    crc_poll = nullptr;
    EXPECT_EQ(polls, 2);
}

// The fast routines against the byte-wise reference. Each one runs on its
// own, and crc16_update through whatever it picked on this CPU.
struct FastRoutine {
    // Becomes part of the test name, so it may hold only characters that googletest accepts there.
    const char* name;
    uint16_t (*fn)(uint16_t, const uint8_t*, size_t);
    // False for "update" although it may use the same instructions, because it picks a routine the
    // CPU supports.
    bool needs_clmul;
};

// googletest finds this by argument-dependent lookup; without it a failure would print the
// struct's raw bytes.
void PrintTo(const FastRoutine& routine, std::ostream* os) { *os << routine.name; }

class CrcFast : public ::testing::TestWithParam<FastRoutine> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the unsupported routine is not
        // called.
        if (GetParam().needs_clmul && !crc16_clmul_supported())
            GTEST_SKIP() << "this CPU lacks PCLMULQDQ or SSE4.1";
    }
};

// A copy of some bytes that starts `offset` bytes past a 64-byte boundary and
// ends where its heap block ends, so that reading past the end is caught
// under AddressSanitizer.
class PlacedBytes {
public:
    // Offset 5 and length 3 give a block of 8 bytes with the data in its last three. Only offset 0
    // with length 0 needs the one-byte minimum.
    PlacedBytes(const uint8_t* bytes, size_t length, size_t offset)
        : size_(offset + length),
          block_(static_cast<uint8_t*>(::operator new(size_ == 0 ? 1 : size_, std::align_val_t{64}))) {
        if (length != 0)
            std::memcpy(block_ + offset, bytes, length);
    }
    // Memory from the aligned operator new must go back through the aligned delete with the same
    // alignment.
    ~PlacedBytes() { ::operator delete(block_, std::align_val_t{64}); }
    PlacedBytes(const PlacedBytes&) = delete;
    PlacedBytes& operator=(const PlacedBytes&) = delete;
    const uint8_t* at(size_t offset) const { return block_ + offset; }

private:
    // Must stay declared before block_, whose initializer reads it: members are initialized in
    // declaration order.
    size_t size_;
    uint8_t* block_;
};

std::vector<uint8_t> random_bytes(size_t n, std::mt19937& rng) {
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// Covers the short path, a stripe without a full second one, every count of
// trailing 16-byte blocks and bytes, and every misalignment of the loads.
TEST_P(CrcFast, MatchesBytewiseAtEveryLengthAndOffset) {
    std::mt19937 rng(11);
    const std::vector<uint8_t> source = random_bytes(300, rng);
    for (size_t length = 0; length <= source.size(); ++length)
        for (size_t offset = 0; offset < 64; ++offset) {
            const PlacedBytes placed(source.data(), length, offset);
            // A random start value exposes a routine that drops or misplaces the incoming CRC.
            const auto start = static_cast<uint16_t>(rng());
            ASSERT_EQ(GetParam().fn(start, placed.at(offset), length),
                      crc16_bytewise(start, source.data(), length))
                << "length " << length << ", offset " << offset << ", start " << start;
        }
}

TEST_P(CrcFast, MatchesBytewiseOnLongBuffers) {
    std::mt19937 rng(12);
    std::vector<size_t> lengths = {8192, 16384, 1 << 20};
    for (int i = 0; i < 5; ++i)
        lengths.push_back(1 + rng() % (1 << 20));
    for (const size_t length : lengths) {
        const std::vector<uint8_t> source = random_bytes(length, rng);
        const size_t offset = rng() % 64;
        const PlacedBytes placed(source.data(), length, offset);
        const auto start = static_cast<uint16_t>(rng());
        ASSERT_EQ(GetParam().fn(start, placed.at(offset), length),
                  crc16_bytewise(start, source.data(), length))
            << "length " << length << ", offset " << offset << ", start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Routines, CrcFast,
                         ::testing::Values(FastRoutine{"table", crc16_table, false},
                                           FastRoutine{"clmul", crc16_clmul, true},
                                           FastRoutine{"update", crc16_update, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
