/*
 * Checks the file search, where mode 0 starts a search in a numbered slot and mode 1 hands out its
 * next name until none is left.
 */
#include "kiv/nextfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testdir.h"

namespace {

using Nextfile = TestDir;

std::vector<std::string> all_of(const std::string& pattern, int slot = 0) {
    std::vector<std::string> names;
    // The starting call returns no name even when files match; the names come from the mode 1
    // calls.
    EXPECT_FALSE(nextfile(0, pattern, slot));
    while (auto n = nextfile(1, "", slot))
        names.push_back(*n);
    return names;
}

TEST_F(Nextfile, RegularFilesWithTheDirectoryPrefix) {
    std::filesystem::create_directories("src/sub");
    write_file("src/a.c", "");
    write_file("src/b.h", "");
    write_file("src/README", "");
    auto names = all_of("src/*.*");
    // Sorted so that the test does not depend on the order of the search. README is expected
    // although it has no dot, and the directory src/sub is left out.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"src/README", "src/a.c", "src/b.h"}));
}

TEST_F(Nextfile, NothingFoundHandsThePatternBackOnce) {
    EXPECT_EQ(all_of("missing/*.*"), (std::vector<std::string>{"missing/*.*"}));
    std::filesystem::create_directory("empty");
    EXPECT_EQ(all_of("empty/*.*"), (std::vector<std::string>{"empty/*.*"}));
}

TEST_F(Nextfile, SlotsAreIndependent) {
    write_file("x", "");
    std::filesystem::create_directory("d");
    write_file("d/y", "");
    ASSERT_FALSE(nextfile(0, "*.*", 0));
    ASSERT_FALSE(nextfile(0, "d/*.*", 1));
    // Drawing from slot 1 first would disturb slot 0 if both shared one position.
    EXPECT_EQ(nextfile(1, "", 1), "d/y");
    EXPECT_EQ(nextfile(1, "", 0), "x");
    EXPECT_FALSE(nextfile(1, "", 0));
    EXPECT_FALSE(nextfile(1, "", 1));
}

} // namespace
