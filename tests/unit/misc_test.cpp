/*
 * Checks, with literal inputs and results, the small helpers that fold, compare and search
 * strings, order date and time stamps, and allocate memory.
 */
#include "kiv/misc.h"
#include "kiv/prterror.h"

#include <gtest/gtest.h>

namespace {

TEST(Misc, FoldLower) {
    std::string s = "MIXed";
    EXPECT_EQ(fold_lower(s), "mixed");
    std::string high = "\xC1\xE2Z"; // 'A' and 'b' with bit 7 set
    EXPECT_EQ(fold_lower(high), "abz");
}

TEST(Misc, CompareFolded) {
    EXPECT_EQ(compare_folded("ReadMe", "readme"), 0);
    EXPECT_LT(compare_folded("abc", "abd"), 0);
    EXPECT_GT(compare_folded("abcd", "abc"), 0); // against the terminator
    EXPECT_NE(compare_folded("\xC1", "a"), 0);   // bytes are not cut to 7 bits
    EXPECT_LT(compare_folded("\xC1", "a"), 0);   // and compare as signed
}

// As signed 16-bit values, dates and times from 0x8000 up would turn negative, and 0x9000 would
// sort below 0x1000; the last two rows guard against that.
TEST(Misc, CompareStamps) {
    struct Case {
        uint16_t d1, t1, d2, t2;
        int expected;
    };
    const Case cases[] = {
        {0x1298, 0x70AF, 0x1298, 0x70AF, 0},
        {0x1298, 0x0001, 0x1298, 0x0002, -1},
        {0x1298, 0xFFFF, 0x1299, 0x0000, -1}, // the date decides first
        {0x9000, 0, 0x1000, 0, 1},            // unsigned dates
        {0x1000, 0x9000, 0x1000, 0x1000, 1},  // unsigned times
    };
    for (const Case& c : cases)
        EXPECT_EQ(compare_stamps(c.d1, c.t1, c.d2, c.t2), c.expected);
}

TEST(Misc, FindText) {
    EXPECT_EQ(find_text("abc abd", "ab"), 0);
    EXPECT_EQ(find_text("abc abd", "abd"), 4);
    EXPECT_EQ(find_text("abc", "x"), -1);
    EXPECT_EQ(find_text("", ""), -1);
}

TEST(Misc, JoinAndCopy) {
    EXPECT_EQ(join_strings("arc", ".kiv"), "arc.kiv");
    EXPECT_EQ(copy_string("x"), "x");
}

TEST(MustAlloc, ZeroGivesNullAndRequestsAreContiguous) {
    EXPECT_EQ(must_alloc(0), nullptr);
    auto* a = static_cast<char*>(must_alloc(10));
    auto* b = static_cast<char*>(must_alloc(10));
    ASSERT_NE(a, nullptr);
    // A distance of exactly 10 leaves no room for a header or alignment padding between two
    // requests.
    EXPECT_EQ(b - a, 10);
    auto* big = static_cast<char*>(must_alloc(100000));
    ASSERT_NE(big, nullptr);
    // Writing the last byte touches the far end of a request well above 65,535 bytes.
    big[99999] = 1;
}

} // namespace
