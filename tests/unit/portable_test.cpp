/*
 * Checks the stream layer: opening, reading, writing and seeking, and on top of these the readers
 * and writers for archive headers and directory entries. Reads and writes share one position,
 * which arc_seek moves and arc_tell reports. The tests write through a stream, seek back and read
 * again, which shows whether buffered data and position stay in step.
 */
#include "kiv/portable.h"

#include <gtest/gtest.h>

#include "testdir.h"

namespace {

using Streams = TestDir;

TEST_F(Streams, NullStreamDropsWrites) {
    char data[100] = {};
    EXPECT_EQ(arc_write(null_stream, data, 100), 100u);
    EXPECT_EQ(arc_read(null_stream, data, 100), 0u);
}

TEST_F(Streams, ModesAndPositions) {
    EXPECT_EQ(arc_open("missing", "rb"), nullptr);
    EXPECT_EQ(arc_open(".", "rb"), nullptr); // a directory is no stream
    Stream* s = arc_create("f");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(arc_write(s, "hello world", 11), 11u);
    EXPECT_EQ(arc_tell(s), 11);
    ASSERT_EQ(arc_seek(s, 6, 0), 0);
    char buf[16] = {};
    EXPECT_EQ(arc_read(s, buf, 16), 5u);
    EXPECT_STREQ(buf, "world");
    // Origin 2 counts from the end: 11 - 5 = 6, the start of "world".
    ASSERT_EQ(arc_seek(s, -5, 2), 0);
    EXPECT_EQ(arc_write(s, "WORLD", 5), 5u);
    ASSERT_EQ(arc_seek(s, 0, 0), 0);
    EXPECT_EQ(arc_read(s, buf, 11), 11u);
    EXPECT_EQ(std::string(buf, 11), "hello WORLD");
    EXPECT_NE(arc_seek(s, -1, 0), 0);
    arc_close(s);

    Stream* r = arc_open("f", "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(arc_write(r, "x", 1), 0u); // read-only
    arc_close(r);
    EXPECT_EQ(read_file("f"), "hello WORLD");
}

TEST_F(Streams, WritesReplaceWhatWasReadAhead) {
    write_file("f", std::string(10000, 'a'));
    Stream* s = arc_open("f", "r+b");
    ASSERT_NE(s, nullptr);
    char c;
    ASSERT_EQ(arc_read(s, &c, 1), 1u); // fills the read-ahead
    // Offset 100 may lie in what the first read buffered, so a stale copy would still show "a"
    // there after the write.
    ASSERT_EQ(arc_seek(s, 100, 0), 0);
    ASSERT_EQ(arc_write(s, "b", 1), 1u);
    ASSERT_EQ(arc_seek(s, 100, 0), 0);
    ASSERT_EQ(arc_read(s, &c, 1), 1u);
    EXPECT_EQ(c, 'b');
    arc_close(s);
}

TEST_F(Streams, HeaderAndEntryReadersAndWriters) {
    Stream* s = arc_create("a");
    ASSERT_EQ(write_header(new_archive_header(), s), 0);
    ASSERT_EQ(write_entry(terminator_entry(), s), 0);
    // 42 bytes of header and 56 of entry make 98.
    EXPECT_EQ(arc_tell(s), 98);
    ASSERT_EQ(arc_seek(s, 0, 0), 0);
    ArchiveHeader h;
    EXPECT_EQ(read_header(h, s), 0);
    EXPECT_EQ(h.first_entry_offset, 42u);
    ASSERT_EQ(arc_seek(s, 42, 0), 0);
    DirEntry e;
    EXPECT_EQ(read_entry(e, s), 0);
    EXPECT_EQ(e.tag, ARCHIVE_TAG);
    EXPECT_EQ(e.entry_crc_error, 0);
    EXPECT_EQ(arc_tell(s), 98); // left where the read ended
    ASSERT_EQ(arc_seek(s, 48, 0), 0);
    EXPECT_EQ(read_entry(e, s), -1); // 50 bytes left
    arc_close(s);

    // 33 bytes is one short of the smallest header, 34, so the read fails.
    write_file("short", std::string(33, 'x'));
    Stream* t = arc_open("short", "rb");
    EXPECT_EQ(read_header(h, t), -1);
    arc_close(t);
}

} // namespace
