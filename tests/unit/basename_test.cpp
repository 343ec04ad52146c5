/*
 * Checks the helpers that search strings, take paths apart, add extensions and create directories,
 * mostly by comparing results with literal values. The string cases need no files, while the
 * makepath cases create real directories under relative paths and so run on the TestDir fixture.
 * Several helpers write through their argument, so the tests check what is left in it as well as
 * the result.
 */
#include "kiv/basename.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fatal.h"
#include "testdir.h"

namespace {

TEST(Lastptr, LastCharacterOrNull) {
    const char* s = "abc";
    EXPECT_EQ(lastptr(s), s + 2);
    EXPECT_EQ(lastptr(""), nullptr);
}

// The whole message is compared, including its spacing and final newline.
TEST(LastptrDeathTest, NullIsFatal) {
    EXPECT_EQ(fatal_output([] { (void)lastptr(nullptr); }),
              "Kiv:  FATAL:  lastptr:  received null pointer\n");
}

// The result is the index of the last character found in the set: in a/b\c the backslash at 3 wins
// over the slash at 1. An empty string or an empty set finds nothing.
TEST(Basename, LastofAndLastcomp) {
    EXPECT_EQ(lastof("abc", "a"), 0u);
    EXPECT_EQ(lastof("a/b\\c", "/\\"), 3u);
    EXPECT_EQ(lastof("abc", "x"), std::nullopt);
    EXPECT_EQ(lastof("", "a"), std::nullopt);
    EXPECT_EQ(lastof("abc", ""), std::nullopt);

    struct Case {
        const char* path;
        const char* last;
    };
    // The colon after a drive letter ends a component just as both slashes do, and a path ending
    // in a separator has an empty last component.
    const Case cases[] = {
        {"c:", ""}, {"", ""}, {"a\\b/c", "c"}, {"c:x.y", "x.y"}, {"dir/", ""},
        {"/usr/src/main.c", "main.c"}, {"plain", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lastcomp(c.path), c.last) << c.path;
        EXPECT_EQ(copylastcomp(c.path), c.last) << c.path;
    }
}

// The returned index counts from the start of the last component, hence 7 and not 11 for
// dir/archive.kiv. The output is rewritten even when no dot is found.
TEST(Basename, Stemof) {
    std::string out;
    EXPECT_EQ(stemof("dir/archive.kiv", out), 7u);
    EXPECT_EQ(out, "archive");
    EXPECT_EQ(stemof("dir/archive", out), std::nullopt);
    EXPECT_EQ(out, "archive");
    EXPECT_EQ(stemof("d.x/a.b.c", out), 3u); // the last dot of the last component
    EXPECT_EQ(out, "a.b");
    EXPECT_EQ(stemof("d.x/", out), std::nullopt);
    EXPECT_EQ(out, "");
}

TEST(Basename, Addext) {
    EXPECT_EQ(addext("save", ".kiv"), "save.kiv");
    EXPECT_EQ(addext("dir.d/save", ".kiv"), "dir.d/save.kiv"); // only the last component counts
    EXPECT_EQ(addext("save.x", ".kiv"), "save.x");
    EXPECT_EQ(addext("save.", ".kiv"), "save.");
}

using Makepath = TestDir;

// makepath cuts its argument down as it works, so a caller that still needs the path must pass a
// copy, as the deep case does.
TEST_F(Makepath, CreatesEveryDirectoryAndConsumesItsArgument) {
    std::string path = "a/b/c/";
    makepath(path);
    EXPECT_TRUE(std::filesystem::is_directory("a/b/c"));
    EXPECT_EQ(path, "a");

    std::filesystem::create_directories("x/y");
    std::string again = "x/y/z";
    makepath(again); // existing parents are passed over
    EXPECT_TRUE(std::filesystem::is_directory("x/y/z"));

    // Longer than the 255 characters of the oldest buffers.
    std::string deep;
    // Makes 470 characters: ten components of 7 and fifty of 8, slashes included.
    for (int i = 0; i < 60; ++i)
        deep += "level" + std::to_string(i) + "/";
    std::string copy = deep;
    makepath(copy);
    EXPECT_TRUE(std::filesystem::is_directory(deep));

    std::string empty;
    makepath(empty); // nothing to do
    std::string slashes = "///";
    makepath(slashes);
    EXPECT_EQ(slashes, "");
}

} // namespace
