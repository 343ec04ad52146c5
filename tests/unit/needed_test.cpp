/*
 * Checks how file arguments select archive entries, along with wildcard matching, generation
 * suffixes and number reading. The selection tests go through the global saved_args: they store a
 * command line there, call needed on a candidate name and look at its answer. Since needed folds
 * the name and the arguments it examines in place, every selection starts from fresh strings.
 */
#include "kiv/needed.h"
#include "kiv/kiv.h"

#include <gtest/gtest.h>

#include <vector>

#include "fatal.h"

namespace {

// Being in generations and being the newest are separate bits, so an older generation is GEN_ON
// without GEN_NEWEST.
constexpr uint16_t LATEST = GEN_ON | GEN_NEWEST;
constexpr uint16_t OLDER = GEN_ON;
constexpr uint16_t PLAIN = 0; // outside generations

class Needed : public ::testing::Test {
protected:
    // saved_args is global, so arguments left by one test would otherwise reach the next.
    void TearDown() override { saved_args.clear(); }

    // Whether the file arguments `args` select the candidate `name`.
    static bool selects(const std::vector<std::string>& args, std::string name, uint16_t flags,
                        bool generations_on = true) {
        // The first three elements stand for program, command and archive; the file arguments
        // begin at index 3.
        saved_args = {"kiv", "x", "arc"};
        saved_args.insert(saved_args.end(), args.begin(), args.end());
        DirEntry entry;
        entry.generation_flags = flags;
        ArchiveHeader header;
        // Both settings keep the 1 and differ in GEN_ON alone, so a changed result comes from that
        // bit.
        header.generation_settings = generations_on ? GEN_ON | 1 : 1;
        return needed(name, entry, header);
    }
};

TEST_F(Needed, WithoutArgumentsOnlyTheLatestGeneration) {
    EXPECT_TRUE(selects({}, "main.c;3", LATEST));
    EXPECT_FALSE(selects({}, "main.c;2", OLDER));
    EXPECT_FALSE(selects({}, "main.c;1", OLDER));
    EXPECT_TRUE(selects({}, "readme", PLAIN));
    EXPECT_TRUE(selects({}, "main.c", OLDER, false)); // generations off: everything
}

TEST_F(Needed, SelectionTable) {
    struct Case {
        std::vector<std::string> args;
        const char* name;
        uint16_t flags;
        bool selected;
    };
    const Case cases[] = {
        // A plain pattern stands for the latest generation only.
        {{"*.c"}, "main.c;3", LATEST, true},
        {{"*.c"}, "main.c;2", OLDER, false},
        {{"*.c"}, "main.h;3", LATEST, false},
        {{"read?.me"}, "read1.me", PLAIN, true},
        {{"*.c;*"}, "main.c;2", OLDER, true},
        {{"*.c;^0"}, "main.c;2", OLDER, true},
        {{"*.c;^0"}, "main.c;3", LATEST, false},
        // Generation numbers and wildcards; ":" works like ";".
        {{"main.c;3"}, "main.c;3", LATEST, true},
        {{"main.c;3"}, "main.c;2", OLDER, false},
        {{"main.c;3"}, "main.c", PLAIN, true}, // no suffix to test the generation on
        {{"main.c:3"}, "main.c;3", OLDER, true},
        {{"main.c;1?"}, "main.c;12", OLDER, true},
        {{"main.c;1?"}, "main.c;2", OLDER, false},
        {{"main.c;0"}, "main.c;3", LATEST, true},
        {{"main.c;0"}, "main.c;2", OLDER, false},
        // The generation part alone, whatever the name.
        {{";*"}, "any.thing;2", OLDER, true},
        {{";*"}, "plain", PLAIN, true},
        {{";"}, "any.thing;2", OLDER, true},
        {{";0"}, "x;3", LATEST, true},
        {{";0"}, "x;2", OLDER, false},
        {{";0"}, "nosuffix", PLAIN, true},
        {{";3"}, "x;3", OLDER, true},
        {{";3"}, "x;4", OLDER, false},
        // Directory parts; a name without "/" is its own directory part.
        {{"src/*.c"}, "src/a.c", PLAIN, true},
        {{"src/*.c"}, "a.c", PLAIN, false},
        {{"src/*.c"}, "lib/a.c", PLAIN, false},
        {{"*/a.c"}, "a.c", PLAIN, true},
        {{"*/a.c"}, "src/a.c", PLAIN, true},
        {{"*/main.c"}, "main.c;2", LATEST, true},
        {{"*.c/*"}, "main.c;2", LATEST, true}, // cut at its suffix to serve as directory
        {{"s*/*/x"}, "src/sub/x", PLAIN, true},
        // Letter ranges, after folding; five characters are no range.
        {{"A-M"}, "Make.txt", PLAIN, true},
        {{"A-M"}, "apple", PLAIN, true},
        {{"A-M"}, "zeta.c", PLAIN, false},
        {{"a-m"}, "src/m.c", PLAIN, true}, // the last component decides
        {{"a-m;2"}, "b;2", OLDER, false},
        // The end marker: only what follows the last "+" counts.
        {{"x.c", "+", "y.c"}, "x.c", PLAIN, false},
        {{"x.c", "+", "y.c"}, "y.c", PLAIN, true},
        {{"y.c", "+"}, "y.c", PLAIN, false},
        {{"*.h", "*.c"}, "a.h", PLAIN, true},
        {{"MAIN.C"}, "Main.c", PLAIN, true},
    };
    for (const Case& c : cases) {
        std::string trace = c.name;
        for (const auto& a : c.args)
            trace += " | " + a;
        SCOPED_TRACE(trace);
        EXPECT_EQ(selects(c.args, c.name, c.flags), c.selected);
    }
}

TEST_F(Needed, FoldsTheCandidateAndTheArgumentsItExamines) {
    // The arguments are stored directly because selects works on its own copy of the name and
    // would hide the folding. KEEP.C at index 3 lies before the "+", Y.C at index 5 after it.
    saved_args = {"kiv", "x", "arc", "KEEP.C", "+", "Y.C"};
    std::string name = "Src/Y.C";
    DirEntry entry;
    ArchiveHeader header;
    EXPECT_TRUE(needed(name, entry, header));
    EXPECT_EQ(name, "src/y.c");
    EXPECT_EQ(saved_args[5], "y.c");
    EXPECT_EQ(saved_args[3], "KEEP.C"); // never examined
}

TEST(Match, Table) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matches;
    };
    // A star has to try later positions when the first one fails: for "abcbd" and "*bd" the b at
    // index 1 is followed by c, so the match comes from the b at index 3.
    const Case cases[] = {
        {"abc", "a*", true},    {"abc", "*", true},     {"abc", "a?c", true},
        {"abc", "*c", true},    {"abc", "*b*", true},   {"ab", "a?c", false},
        {"", "?", false},       {"ABC", "abc", true},   {"abc", "ABC", true},
        {"", "", true},         {"", "*", true},        {"a", "", false},
        {"abcbd", "*bd", true}, {"axbxc", "a*c", true}, {"axbxd", "a*c", false},
        {"a.b.c", "*.c", true}, {"main", "*.*", false}, {"abc", "ab?*", true},
        // A star or question mark in the text meets its like literally.
        {"*.*", "*.*", true},   {"*.*", "*", false},    {"?", "?", true},
        {"*x", "*x", true},
        // Only A to Z fold.
        {"\xC9", "\xE9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

// GEN_ON decides on the suffix: with GEN_NEWEST alone the name stays "main.c" although the number
// is 3. A number of 0 is still written out.
TEST(Addgen, SuffixOnlyForEntriesInGenerations) {
    struct Case {
        uint16_t flags, number;
        const char* name;
    };
    const Case cases[] = {
        {OLDER, 3, "main.c;3"}, {LATEST, 0, "main.c;0"}, {LATEST, 65535, "main.c;65535"},
        {GEN_NEWEST, 3, "main.c"}, {PLAIN, 3, "main.c"},
    };
    for (const Case& c : cases) {
        DirEntry e;
        e.generation_flags = c.flags;
        e.generation_number = c.number;
        std::string name = "main.c";
        addgen(name, e);
        EXPECT_EQ(name, c.name);
    }
}

// The value wraps modulo 2 to the 32nd: 4294967298 is 4294967296 + 2 and reads as 2, while
// 2147483648 lands on the sign bit. An empty string has no digit to add and gives 0.
TEST(Readnumber, DigitsInSigned32Bits) {
    EXPECT_EQ(readnumber("123"), 123);
    EXPECT_EQ(readnumber(""), 0);
    EXPECT_EQ(readnumber("007"), 7);
    EXPECT_EQ(readnumber("2147483647"), INT32_MAX);
    EXPECT_EQ(readnumber("2147483648"), INT32_MIN); // no overflow check
    EXPECT_EQ(readnumber("4294967298"), 2);
}

// A minus sign is rejected like a letter, so signed text cannot be read this way. The calls are
// handed over as lambdas because they end the program.
TEST(ReadnumberDeathTest, AnyOtherCharacterIsFatal) {
    EXPECT_EQ(fatal_output([] { (void)readnumber("12k"); }), "Kiv:  FATAL:  Invalid number 12k\n");
    EXPECT_EQ(fatal_output([] { (void)readnumber("-1"); }), "Kiv:  FATAL:  Invalid number -1\n");
}

} // namespace
