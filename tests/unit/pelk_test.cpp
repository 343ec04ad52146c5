/*
 * Checks pelk's number fields, percentages, CRC table, output handles, stored copies, archive
 * search and name handling. Several of these share state between calls: copystored updates
 * running_crc, writes to MEMORY_HANDLE advance the offset given to set_memory_sink, and nextarc
 * remembers its search. The tests set that state first, and they copy names into writable buffers
 * for the functions that take them as plain char pointers.
 */
#include "pelk/driver.h"
#include "pelk/pelkio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/crc.h"
#include "testdir.h"

namespace {

using namespace pelk;

TEST(PelkIo, Numfield) {
    struct Case {
        char fill;
        int32_t value;
        int width;
        const char* shown;
    };
    // The width counts the terminating NUL, so 9 leaves eight characters: 12345678 just fits and
    // 123456789 becomes stars. A width of 3 shows 99 but not 100, and -1 gives stars as well.
    const Case cases[] = {
        {' ', 0, 9, "       0"},  {' ', 100, 3, "**"},   {' ', -1, 5, "****"},
        {' ', 99, 3, "99"},       {'0', 7, 3, "07"},     {' ', 12345678, 9, "12345678"},
        {' ', 123456789, 9, "********"},
    };
    for (const Case& c : cases) {
        char buf[16];
        EXPECT_STREQ(numfield(c.fill, c.value, buf, c.width), c.shown) << c.value;
    }
}

// The result is the share saved: 1523 down to 898 saves 625, which is 41 percent. Data that grew
// gives a negative figure, and 100 to 110 comes out as -9, not -10.
TEST(PelkIo, CfPercent) {
    EXPECT_EQ(cf_percent(0, 0), 0);
    EXPECT_EQ(cf_percent(1000, 500), 50);
    EXPECT_EQ(cf_percent(100, 110), -9);
    EXPECT_EQ(cf_percent(1523, 898), 41);
    EXPECT_EQ(cf_percent(2000000, 1000000), 50); // shifted down first
    // Sizes a damaged entry can hold: the 32-bit arithmetic wraps as the
    // machine's did (under the sanitizers an overflow would stop here).
    EXPECT_EQ(cf_percent(INT32_MIN + 2048, 5), 0);
    EXPECT_EQ(cf_percent(-1, INT32_MIN), 100);
}

TEST(PelkIo, CrcTableMatchesTheSharedOne) {
    mkcrctab();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(crc_table[i], CRC_TABLE[i]) << i;
}

TEST(PelkIo, SinksAndPseudoHandles) {
    EXPECT_EQ(blkwrite(DISCARD_HANDLE, "abc", 3), 3);
    EXPECT_EQ(blkwrite(DISCARD_HANDLE, nullptr, 0), 0);
    // The segment spans all 65,536 offsets of a 16-bit value, so the wrapped write stays inside
    // it: w and x go to 65534 and 65535, y and z to 0 and 1.
    static uint8_t segment[65536];
    set_memory_sink(segment, 65534);
    EXPECT_EQ(blkwrite(MEMORY_HANDLE, "wxyz", 4), 4);
    // The offset wraps within its segment.
    EXPECT_EQ(memory_sink_offset(), 2);
    EXPECT_EQ(segment[65534], 'w');
    EXPECT_EQ(segment[1], 'z');
}

using PelkFiles = TestDir;

TEST_F(PelkFiles, CopyStored) {
    write_file("in", std::string(20000, 'q'));
    int in = hopen("in");
    running_crc = 0;
    EXPECT_EQ(copystored(in, DISCARD_HANDLE, 0), 0);
    EXPECT_EQ(running_crc, 0);
    // The input ends early: 3, after the CRC of the whole blocks read.
    EXPECT_EQ(copystored(in, DISCARD_HANDLE, 30000), 3);
    // Two blocks of 8192 make 16,384 of the 20,000 bytes; the last 3,616 fill no block and stay
    // out of running_crc. The first CRC is the start value for the second.
    std::string block(8192, 'q');
    uint16_t two_blocks = crc16_bytewise(0, reinterpret_cast<const uint8_t*>(block.data()), 8192);
    two_blocks = crc16_bytewise(two_blocks, reinterpret_cast<const uint8_t*>(block.data()), 8192);
    EXPECT_EQ(running_crc, two_blocks);
    hclose(in);

    in = hopen("in");
    // /dev/full refuses writes for lack of space, so the copy returns 2. The input is opened anew
    // because the last copy ran to its end.
    int out = ::open("/dev/full", O_WRONLY);
    EXPECT_EQ(copystored(in, out, 100), 2);
    ::close(out);
    hclose(in);
}

TEST_F(PelkFiles, SearchHandsThePatternBackOnce) {
    nextarc(0, "arc*.kiv");
    EXPECT_STREQ(nextarc(1, nullptr), "arc*.kiv");
    EXPECT_EQ(nextarc(1, nullptr), nullptr);

    write_file("arcb.kiv", "");
    write_file("ARCA.KIV", "");
    write_file("other.kiv", "");
    ::mkdir("arcdir.kiv", 0777);
    // Matching ignores case, so ARCA.KIV is found, while arcdir.kiv fits the pattern but is left
    // out as a directory.
    nextarc(0, "arc*.kiv");
    EXPECT_STREQ(nextarc(1, nullptr), "ARCA.KIV");
    EXPECT_STREQ(nextarc(1, nullptr), "arcb.kiv");
    EXPECT_EQ(nextarc(1, nullptr), nullptr);
}

TEST(PelkNames, Wildmatch) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"README", "*", true},        {"readme", "*.*", false},   {"a.c", "*.*", true},
        {"Main.C", "main.c", true},   {"ab", "a?", true},         {"a", "a?", false},
        {"abcabd", "*abd", true},     {"x.kiv", "*.kiv", true},   {"", "*", true},
    };
    for (const Case& c : cases) {
        char name[32], pattern[32];
        std::strcpy(name, c.name);
        std::strcpy(pattern, c.pattern);
        EXPECT_EQ(wildmatch(name, pattern), c.matches) << c.name << " " << c.pattern;
    }
    char name[] = "MiXeD.TxT";
    char pattern[] = "*";
    wildmatch(name, pattern);
    EXPECT_STREQ(name, "mixed.txt"); // folded in place
}

TEST(PelkNames, SafeName) {
    struct Case {
        const char* stored;
        const char* safe;
    };
    // In "a/b.c.d" the first dot stays and the second becomes "_". Other replacements count the
    // code modulo 26 from a = 0: "/" is 47, leaves 21 and gives "v". Bit 7 is cleared, so 0xC1
    // becomes "A".
    const Case cases[] = {
        {"a/b.c.d", "avb.c_d"}, {"a b", "agb"}, {"c:\\x", "cgox"}, {"\xC1.TXT", "A.TXT"},
        {"ok.txt", "ok.txt"},
    };
    for (const Case& c : cases) {
        char buf[32];
        std::strcpy(buf, c.stored);
        safename(buf);
        EXPECT_STREQ(buf, c.safe) << c.stored;
    }
}

TEST(PelkNames, SelectedWithExclusions) {
    struct Case {
        const char* name;
        std::vector<std::string> patterns;
        bool taken;
    };
    // A leading "^" excludes. One fitting exclusion rejects the name wherever it stands in the
    // list, and with exclusions alone the other names are taken, so "a.c" passes "^*.bak".
    const Case cases[] = {
        {"a.c", {}, true},
        {"a.bak", {"^*.bak"}, false},
        {"a.c", {"^*.bak"}, true},
        {"a.c", {"*.c", "^a*"}, false},
        {"a.c", {"^a*", "*.c"}, false},
        {"b.h", {"*.c"}, false},
        {"b.h", {"*.c", "*.h"}, true},
    };
    for (const Case& c : cases) {
        // The case is const, so the patterns are copied to get writable text. storage must not
        // change once ptrs points into its strings.
        std::vector<std::string> storage = c.patterns;
        std::vector<char*> ptrs;
        for (auto& s : storage)
            ptrs.push_back(s.data());
        char name[32];
        std::strcpy(name, c.name);
        EXPECT_EQ(selected(name, static_cast<int>(ptrs.size()), ptrs.data()), c.taken) << c.name;
    }
}

} // namespace
