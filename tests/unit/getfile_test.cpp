/*
 * Runs getfile between real files and checks its result, the running CRC, the bytes written and
 * where both streams stand afterwards. The result is 0 for a finished copy, 2 for a failed write
 * and 3 for input that ends before the count. Output is read back only after arc_close, since a
 * stream may still hold bytes before that. Tests that check running_crc set it before the copy.
 */
#include "kiv/getfile.h"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

#include "common/crc.h"
#include "testdir.h"

namespace {

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

uint16_t crc_of(const std::string& s) {
    return crc16_bytewise(0, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

using Getfile = TestDir;

TEST_F(Getfile, CountedCopiesOnBothPaths) {
    const std::string data = random_bytes(40000, 1);
    write_file("in", data);
    // The counts sit on both sides of the 512-byte switch and of the 16384-byte block. The largest
    // ends at 39100 of 40000, so a byte is left to read afterwards.
    for (int32_t count : {1, 512, 513, 16384, 16385, 32768, 39000}) {
        SCOPED_TRACE(count);
        Stream* in = arc_open("in", "rb");
        Stream* out = arc_create("out");
        // Starting at 100 in the input and after "head" in the output shows that the copy begins
        // at the streams' own positions. With count 513 they end at 613 and 517.
        ASSERT_EQ(arc_seek(in, 100, 0), 0);
        ASSERT_EQ(arc_write(out, "head", 4), 4u);
        running_crc = 0;
        ASSERT_EQ(getfile(in, out, count, true), 0);
        EXPECT_EQ(running_crc, crc_of(data.substr(100, static_cast<size_t>(count))));
        EXPECT_EQ(arc_tell(in), 100 + count);
        EXPECT_EQ(arc_tell(out), 4 + count);
        // Copies of up to 512 bytes stay on the streams; longer ones move the
        // descriptors themselves.
        EXPECT_EQ(::lseek(in->fd, 0, SEEK_CUR), count > 512 ? 100 + count : 0);
        // Both streams go on after the copy.
        ASSERT_EQ(arc_write(out, "tail", 4), 4u);
        char next;
        ASSERT_EQ(arc_read(in, &next, 1), 1u);
        EXPECT_EQ(next, data[100 + static_cast<size_t>(count)]);
        arc_close(in);
        arc_close(out);
        EXPECT_EQ(read_file("out"), "head" + data.substr(100, static_cast<size_t>(count)) + "tail");
    }
}

TEST_F(Getfile, CopyToTheEnd) {
    const std::string data = random_bytes(50000, 2);
    write_file("in", data);
    Stream* in = arc_open("in", "rb");
    Stream* out = arc_create("out");
    running_crc = 0;
    // Here the end of the input is success, while a counted copy would give 3. The 50000 bytes are
    // three blocks of 16384 and 848 more, so a short last block must be written too.
    ASSERT_EQ(getfile(in, out, GETFILE_TO_END, true), 0);
    EXPECT_EQ(running_crc, crc_of(data));
    EXPECT_EQ(arc_tell(out), 50000);
    arc_close(in);
    arc_close(out);
    EXPECT_EQ(read_file("out"), data);
}

TEST_F(Getfile, NothingToCopy) {
    write_file("in", "abc");
    Stream* in = arc_open("in", "rb");
    Stream* out = arc_create("out");
    for (int32_t count : {0, -2, -1000}) {
        // A value other than 0 shows that an empty copy neither adds to the sum nor resets it.
        running_crc = 0x77;
        EXPECT_EQ(getfile(in, out, count, true), 0);
        EXPECT_EQ(running_crc, 0x77);
    }
    arc_close(in);
    arc_close(out);
    EXPECT_EQ(read_file("out"), "");
}

TEST_F(Getfile, ShortInputGivesThreeAfterTheWholeBlocks) {
    const std::string data = random_bytes(20000, 3);
    write_file("in", data);
    struct Case {
        int32_t size, count;
        // Bytes that reach the output before the shortage is found. Of 20000 bytes the first 16384
        // are written and the remaining 3616 are not.
        size_t written;
    };
    // A stream-path copy and a direct one; the direct one has written its
    // first whole block before it meets the short one.
    for (Case c : {Case{200, 300, 0}, Case{20000, 30000, 16384}}) {
        SCOPED_TRACE(c.count);
        write_file("in", data.substr(0, static_cast<size_t>(c.size)));
        Stream* in = arc_open("in", "rb");
        Stream* out = arc_create("out");
        EXPECT_EQ(getfile(in, out, c.count, false), 3);
        arc_close(in);
        arc_close(out);
        EXPECT_EQ(read_file("out"), data.substr(0, c.written));
    }
}

TEST_F(Getfile, FailingWriteGivesTwo) {
    write_file("in", random_bytes(20000, 4));
    for (int32_t count : {100, 20000, GETFILE_TO_END}) {
        SCOPED_TRACE(count);
        Stream* in = arc_open("in", "rb");
        // Every write to this device fails for lack of space. Even 100 bytes must give 2, so the
        // error has to surface before getfile returns and not first in arc_close.
        Stream* out = arc_open("/dev/full", "r+b");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(getfile(in, out, count, false), 2);
        arc_close(in);
        arc_close(out);
    }
}

TEST_F(Getfile, NullStreamWithCrc) {
    const std::string data = random_bytes(70000, 5);
    write_file("in", data);
    Stream* in = arc_open("in", "rb");
    running_crc = 0;
    // The bytes must still be read and summed although they go nowhere. The count of 70000 does
    // not fit in 16 bits.
    ASSERT_EQ(getfile(in, null_stream, 70000, true), 0);
    EXPECT_EQ(running_crc, crc_of(data));
    EXPECT_EQ(arc_tell(in), 70000);
    arc_close(in);
}

} // namespace
