/*
 * Tests the reading, checking and writing of archive headers and directory entries, and the
 * functions for member names, compression percentages and the walk along the entry chain. Small
 * helpers encode headers and entries into byte vectors and write them to disk; the tests then open
 * those files through the arc_ functions and compare positions, return values or whole file
 * contents. The literal offsets rest on a header of 42 or 34 bytes followed by entries of 56.
 * Tests of fatal errors pass a lambda to fatal_output and compare the text it returns.
 */
#include "kiv/misc2.h"
#include "kiv/prterror.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "fatal.h"
#include "host/system.h"
#include "testdir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The encoder returns how many bytes it used and the rest of the buffer is dropped, so one helper
// serves both the 42-byte and the 34-byte layout.
Bytes header_bytes(const ArchiveHeader& h) {
    std::array<uint8_t, HEADER_SIZE> b{};
    size_t n = encode_header(b, h);
    return Bytes(b.begin(), b.begin() + static_cast<long>(n));
}

Bytes entry_bytes(const DirEntry& e) {
    std::array<uint8_t, ENTRY_BUFFER_SIZE> b{};
    size_t n = encode_entry(b, e);
    return Bytes(b.begin(), b.begin() + static_cast<long>(n));
}

// The two vectors must be different objects, since a vector cannot insert a range of itself.
void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The temporary stream closes at the end of the statement, so the file is complete before the next
// line opens it. An existing file is truncated, which lets one name serve many cases.
void write_bytes(const std::string& name, const Bytes& b) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

// A file that cannot be opened gives an empty vector, so a comparison with real contents fails.
Bytes read_bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 42-byte header asking for `major`.`minor`, then the terminator.
Bytes archive(uint8_t major, uint8_t minor) {
    ArchiveHeader h = new_archive_header();
    h.need_major = major;
    h.need_minor = minor;
    Bytes b = header_bytes(h);
    append(b, entry_bytes(terminator_entry()));
    return b;
}

// The oldest layout: a 34-byte header with the first entry right behind it.
Bytes old_archive() {
    ArchiveHeader h = new_archive_header();
    h.first_entry_offset = OLD_HEADER_SIZE;
    // The check must cancel the offset in 32-bit arithmetic: 34 + 0xFFFFFFDE wraps to 0. Changing
    // the offset alone would make the header inconsistent.
    h.first_entry_check = static_cast<uint32_t>(-static_cast<int32_t>(OLD_HEADER_SIZE));
    h.header_type = 0;
    h.need_major = 1;
    h.need_minor = 0;
    Bytes b = header_bytes(h);
    append(b, entry_bytes(terminator_entry()));
    return b;
}

using OpenHeader = TestDir;

TEST_F(OpenHeader, OlderVersionIsRewrittenInPlace) {
    const Bytes before = archive(1, 0);
    write_bytes("a.kiv", before);
    Stream* s = arc_open("a.kiv", "r+b");
    ArchiveHeader h;
    open_header(h, s, false);
    // Rewriting the version must still leave the stream at the first entry, right behind the
    // header.
    EXPECT_EQ(arc_tell(s), 42);
    arc_close(s);
    Bytes expected = before;
    // Bytes 32 and 33 hold the needed version, raised here from 1.0 to 2.0. Comparing the whole
    // file shows that nothing else changed.
    expected[32] = 2;
    expected[33] = 0;
    EXPECT_EQ(read_bytes("a.kiv"), expected);
}

TEST_F(OpenHeader, OldFormatKeepsItsLengthWhenAllowed) {
    const Bytes before = old_archive();
    write_bytes("old.kiv", before);
    Stream* s = arc_open("old.kiv", "r+b");
    ArchiveHeader h;
    open_header(h, s, true);
    EXPECT_EQ(arc_tell(s), 34);
    arc_close(s);
    // Only the version bytes change; the entry at 34 is untouched.
    Bytes expected = before;
    expected[32] = 2;
    EXPECT_EQ(read_bytes("old.kiv"), expected);
}

using OpenHeaderDeathTest = TestDir;

// Several inputs have two faults at once, and the expected message shows which check comes first:
// consistency, then version, then old format. A reordering inside open_header would change those
// messages even if each check still worked.
TEST_F(OpenHeaderDeathTest, ChecksInOrder) {
    const std::string inconsistent = "Kiv:  FATAL:  Archive header failed consistency check.\n";
    struct Case {
        const char* name;
        Bytes bytes;
        bool old_allowed;
        std::string message;
    };
    Bytes bad_check = archive(2, 0);
    // One flipped bit is enough to keep the check and the offset from cancelling.
    bad_check[28] ^= 1;
    Bytes bad_check_and_new = archive(3, 0);
    bad_check_and_new[28] ^= 1;
    Bytes short_file = archive(2, 0);
    // One byte less than the smallest header, which has 34.
    short_file.resize(33);
    Bytes old_and_new = old_archive();
    // Byte 32 is the needed major version, so this old-format archive also asks for 9.0.
    old_and_new[32] = 9;
    const Case cases[] = {
        {"shorter than 34 bytes", short_file, true, inconsistent},
        {"check does not cancel the offset", bad_check, true, inconsistent},
        {"inconsistent before too new", bad_check_and_new, true, inconsistent},
        {"too new", archive(3, 0),
         true, "Kiv:  FATAL:  Kiv 3.0 or later is needed to fully manipulate this archive.\n"},
        {"minor too new", archive(2, 1), true,
         "Kiv:  FATAL:  Kiv 2.1 or later is needed to fully manipulate this archive.\n"},
        {"too new before old format", old_and_new, false,
         "Kiv:  FATAL:  Kiv 9.0 or later is needed to fully manipulate this archive.\n"},
        {"old format refused", old_archive(), false,
         "Kiv:  FATAL:  Old format archive -- please pack first with P command.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes("x.kiv", c.bytes);
        EXPECT_EQ(fatal_output([&] {
                      Stream* s = arc_open("x.kiv", "r+b");
                      ArchiveHeader h;
                      open_header(h, s, c.old_allowed);
                  }),
                  c.message);
    }
}

TEST(VersionTooNew, AboveTwoPointZero) {
    struct Case {
        uint8_t major, minor;
        bool too_new;
    };
    const Case cases[] = {{1, 9, false}, {2, 0, false}, {2, 1, true}, {3, 0, true}, {255, 0, true}};
    for (const Case& c : cases) {
        ArchiveHeader h;
        h.need_major = c.major;
        h.need_minor = c.minor;
        EXPECT_EQ(version_too_new(h), c.too_new) << int(c.major) << "." << int(c.minor);
    }
}

using Entries = TestDir;

TEST_F(Entries, GetEntryFailsAtTheEndAndOnAWrongTag) {
    Bytes b = archive(2, 0);
    // Lands at offset 98, behind the 42-byte header and the 56-byte terminator, and differs from a
    // valid entry in its first byte only.
    Bytes wrong = entry_bytes(terminator_entry());
    wrong[0] ^= 0xFF;
    append(b, wrong);
    write_bytes("a.kiv", b);
    Stream* s = arc_open("a.kiv", "rb");
    DirEntry e;
    ASSERT_EQ(arc_seek(s, 42, 0), 0);
    // The last argument selects how failure is reported: with true a bad entry is fatal, with
    // false get_entry returns -1. A terminator is a valid entry whose next_offset is 0.
    EXPECT_EQ(get_entry(e, s, true), 0);
    EXPECT_EQ(e.next_offset, 0u);
    ASSERT_EQ(arc_seek(s, 98, 0), 0);
    EXPECT_EQ(get_entry(e, s, false), -1); // wrong tag
    ASSERT_EQ(arc_seek(s, 0, 2), 0);
    EXPECT_EQ(get_entry(e, s, false), -1); // end of file
    arc_close(s);
}

using EntriesDeathTest = TestDir;

TEST_F(EntriesDeathTest, ReportedFailuresAreFatal) {
    write_bytes("a.kiv", archive(2, 0));
    EXPECT_EQ(fatal_output([] {
                  Stream* s = arc_open("a.kiv", "rb");
                  DirEntry e;
                  (void)arc_seek(s, 0, 2);
                  (void)get_entry(e, s, true);
              }),
              "Kiv:  FATAL:  Directory entry in archive is invalid.\n");
    // A stream open for reading only refuses every write.
    EXPECT_EQ(fatal_output([] { put_entry(terminator_entry(), arc_open("a.kiv", "rb")); }),
              "Kiv:  FATAL:  I/O error or disk full.\n");
    EXPECT_EQ(fatal_output([] { put_terminator(arc_open("a.kiv", "rb")); }),
              "Kiv:  FATAL:  I/O error or disk full.\n");
}

TEST_F(Entries, TerminatorBytes) {
    Stream* s = arc_create("t");
    // Starting past the beginning of the new file shows that the terminator goes to the current
    // position; the skipped 10 bytes read back as zeros.
    ASSERT_EQ(arc_seek(s, 10, 0), 0);
    put_terminator(s);
    EXPECT_EQ(arc_tell(s), 66);
    arc_close(s);
    Bytes expected(10, 0);
    append(expected, {0xDC, 0xA7, 0xC4, 0xFD, 0x02});
    // Zeros fill the middle: 5 + 49 + 2 bytes make the 56 of one entry, and with the gap of 10 the
    // position ends at 66.
    expected.resize(expected.size() + 49, 0);
    append(expected, {0xFC, 0x83});
    EXPECT_EQ(read_bytes("t"), expected);
}

int interrupts_seen = 0;
void count_interrupt() { ++interrupts_seen; }

// Pins down that an interrupt still pending when the entry is written is dropped rather than
// delivered later. The signal is raised before the write, and the poll afterwards must not reach
// the handler.
TEST_F(Entries, AnInterruptDuringAnEntryWriteIsLost) {
    Disposition before = set_interrupt(count_interrupt);
    interrupts_seen = 0;
    std::raise(SIGINT); // recorded only, until someone polls
    ASSERT_TRUE(host::interrupt_pending());
    Stream* s = arc_create("t");
    put_entry(terminator_entry(), s);
    arc_close(s);
    poll_interrupt(); // the handler is back in place, but nothing is left
    EXPECT_EQ(interrupts_seen, 0);
    // set_interrupt returns the disposition it replaces, so this line restores the earlier one and
    // also proves that the write left count_interrupt installed.
    EXPECT_EQ(set_interrupt(before), count_interrupt);
    EXPECT_EQ(read_file("t").size(), 56u);
}

using ArchiveExists = TestDir;

// A file without write permission counts as existing too, so a true result does not promise that
// the archive can be changed.
TEST_F(ArchiveExists, AnyFileThatOpens) {
    write_file("rw", "");
    write_file("ro", "");
    ASSERT_EQ(::chmod("ro", 0444), 0);
    EXPECT_TRUE(archive_exists("rw"));
    EXPECT_TRUE(archive_exists("ro"));
    EXPECT_FALSE(archive_exists("missing"));
    EXPECT_FALSE(archive_exists("missing/x"));
}

// The two names follow different rules. full_name uses the long name whenever there is one, while
// name_for_system does so for origins 1 and 2 here and falls back to the short name for 3 and
// 0xFFFF. Only full_name adds the directory, with a single slash between.
TEST(MemberNames, SystemNameAndFullName) {
    struct Case {
        const char* name;
        uint16_t origin;
        const char* long_name; // null: none
        const char* dir;       // null: none
        std::string for_system;
        std::string full;
    };
    const std::string long_dir(254, 'd'), long_file(254, 'f');
    const Case cases[] = {
        {"short only", 0, nullptr, nullptr, "a.c", "a.c"},
        {"directory", 0, nullptr, "src", "a.c", "src/a.c"},
        {"directory ending in a slash", 0, nullptr, "src/", "a.c", "src/a.c"},
        {"long name", 2, "Long Name.text", "src", "Long Name.text", "src/Long Name.text"},
        {"long name from another system", 3, "Long Name.text", nullptr, "a.c", "Long Name.text"},
        {"long name, odd origin", 0xFFFF, "x.y", nullptr, "a.c", "x.y"},
        {"longer than 255 together", 1, long_file.c_str(), long_dir.c_str(), long_file,
         long_dir + "/" + long_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirEntry e;
        set_short_name(e, "a.c");
        e.origin_system = c.origin;
        if (c.long_name) {
            e.long_name = c.long_name;
            // The stored length counts one more than the characters, so 254 characters give 255,
            // the most a uint8_t can hold.
            e.long_name_length = static_cast<uint8_t>(e.long_name.size() + 1);
        }
        if (c.dir) {
            e.dir_name = c.dir;
            e.dir_name_length = static_cast<uint8_t>(e.dir_name.size() + 1);
        }
        EXPECT_EQ(name_for_system(e), c.for_system);
        EXPECT_EQ(full_name(e), c.full);
    }
    EXPECT_EQ(join_path("a/b", "x"), "a/b/x");
    EXPECT_EQ(join_path("a/b/", "x"), "a/b/x");
    EXPECT_EQ(join_path("", "x"), "x");
}

TEST(CompressionPercent, UnsignedStepsThenASigned16BitRounding) {
    struct Case {
        uint32_t unpacked, stored;
        int16_t percent;
    };
    // The values agree with 1000 times the difference in unsigned 32 bits, divided by the unpacked
    // size, cut to a signed 16-bit number, plus 5, divided by 10. For 3 and 1 that is 666, 671,
    // 67. For 100 and 150 the wrapped product 4294917296 gives 42949172, whose low 16 bits are
    // 23092, and so 2309.
    const Case cases[] = {
        {1000, 450, 55},
        {3, 1, 67},
        {0, 0, 0},
        {0, 5, 0},
        {2000000, 1000000, 50}, // both scaled down to 1953 and 976 first
        {1000000, 1, 100},      // not scaled: exactly the limit
        {1000, 1000, 0},
        {1000, 0, 100},
        // Members that grew: the difference wraps, the low 16 bits decide.
        {100, 150, 2309},
        {1000, 1001, -3040},
        {1, 2, -99},     // the division truncates toward zero
        {10, 2697, -3276}, // the rounding itself wraps in 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(compression_percent(c.unpacked, c.stored), c.percent)
            << c.unpacked << " " << c.stored;
}

using ChainOnDisk = TestDir;

// Walks the chain as a command does, and says how many entries it read and
// whether the guard stopped it.
std::pair<int, bool> walk(const std::string& name) {
    Stream* s = arc_open(name, "rb");
    ArchiveHeader h;
    EXPECT_EQ(read_header(h, s), 0);
    ChainWalk guard = chain_walk_of(s);
    int read = 0;
    bool stopped = false;
    for (uint64_t at = h.first_entry_offset;;) {
        // The guard is asked before each seek, so an offset it refuses is never read.
        if (!chain_visit(guard, at)) {
            stopped = true;
            break;
        }
        EXPECT_EQ(arc_seek(s, static_cast<int64_t>(at), 0), 0);
        DirEntry e;
        // Neither the terminator nor an unreadable entry is counted, and both end the walk with
        // stopped still false.
        if (get_entry(e, s, false) != 0 || e.next_offset == 0)
            break;
        ++read;
        at = e.next_offset;
    }
    arc_close(s);
    return {read, stopped};
}

TEST_F(ChainOnDisk, LoopsAndOffsetsPastTheEndStop) {
    // Lays out entries at 42, 98 and 154, the last one a terminator, in a file of 210 bytes. Only
    // the link out of the second entry varies.
    auto build = [](uint32_t second_next) {
        Bytes b = header_bytes(new_archive_header());
        DirEntry first = terminator_entry();
        first.next_offset = 42 + 56; // the second entry
        DirEntry second = terminator_entry();
        second.next_offset = second_next;
        append(b, entry_bytes(first));
        append(b, entry_bytes(second));
        append(b, entry_bytes(terminator_entry()));
        return b;
    };
    write_bytes("good", build(42 + 2 * 56));
    // The second entry points back to the first, so without the guard the walk would never end.
    // Both entries are read once before the repeated offset is refused.
    write_bytes("loop", build(42));
    // Far beyond the 210 bytes of the file, so the guard itself must stop the walk; a failed read
    // would leave stopped false.
    write_bytes("far", build(100000));
    EXPECT_EQ(walk("good"), std::make_pair(2, false));
    EXPECT_EQ(walk("loop"), std::make_pair(2, true));
    EXPECT_EQ(walk("far"), std::make_pair(2, true));
}

} // namespace
