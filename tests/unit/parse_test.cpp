/*
 * Checks the code that splits paths and turns file names into the 8.3 form. parsepath cuts a path
 * into parts, fixcomp replaces characters within one component, and the results of dosname combine
 * both effects. The last test covers the separator, case and 7-bit character helpers.
 */
#include "kiv/parse.h"

#include <gtest/gtest.h>

namespace {

TEST(Parsepath, Examples) {
    struct Case {
        const char* path;
        PathParts parts; // drive, dir, name, fullname, ext
    };
    // Without a usable dot, what follows the eighth character serves as extension, cut to three:
    // "readme_first" gives "readme_f", and "irs" from the remaining "irst". With a dot, the last
    // one splits, so "x.tar.z" gives "x.tar" and "z", and name characters past the eighth are
    // dropped, as in "longerna".
    const Case cases[] = {
        {"c:/usr/src/main.c", {"c:", "/usr/src", "main", "main.c", "c"}},
        {"x.tar.z", {"", "", "x.tar", "x.tar.z", "z"}},
        {".profile", {"", "", "", ".profile", "pro"}},
        {"foo:bar", {"f:", "", "bar", "bar", ""}}, // the first character, not the one before ":"
        {"/x.c", {"", "/", "x", "x.c", "c"}},
        {"x.c", {"", "", "x", "x.c", "c"}},
        {"readme_first", {"", "", "readme_f", "readme_first", "irs"}},
        {"abcdefghi", {"", "", "abcdefgh", "abcdefghi", "i"}},
        {"abcdefgh", {"", "", "abcdefgh", "abcdefgh", ""}},
        {"usr\\src\\longername.text", {"", "usr\\src", "longerna", "longername.text", "tex"}},
        {"dir.d/file", {"", "dir.d", "file", "file", ""}}, // a dot before the last separator
        {"a:b:c/d.e", {"a:", "b:c", "d", "d.e", "e"}},
        {"", {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PathParts p = parsepath(c.path);
        EXPECT_EQ(p.drive, c.parts.drive);
        EXPECT_EQ(p.dir, c.parts.dir);
        EXPECT_EQ(p.name, c.parts.name);
        EXPECT_EQ(p.fullname, c.parts.fullname);
        EXPECT_EQ(p.ext, c.parts.ext);
    }
}

TEST(Parsepath, LongPathsAreHeldWhole) {
    // The directory has 300 characters and the file name 284, so buffers of 256 would cut both;
    // name and ext keep their limits of 8 and 3.
    const std::string dir(300, 'd'), file = std::string(280, 'f') + ".txt";
    PathParts p = parsepath("/" + dir + "/" + file);
    EXPECT_EQ(p.dir, "/" + dir);
    EXPECT_EQ(p.fullname, file);
    EXPECT_EQ(p.name, "ffffffff");
    EXPECT_EQ(p.ext, "txt");
}

TEST(Fixcomp, ReplacementsComeFromTheTableByCodeModulo26) {
    struct Case {
        std::string in, out;
    };
    // The remainder picks the replacement: 6 gives "f", 17 gives "q", and 20 gives "_", which both
    // "|" (124) and "." (46) reach. An empty component becomes "X".
    const Case cases[] = {
        {"", "X"},
        {".abc", "_abc"},
        {"a.b", "a_b"},
        {"my file", "myffile"}, // blank (32) -> "f"
        {"a+b", "aqb"},         // 43 -> "q"
        {"*?|", "pk_"},         // 42 -> "p", 63 -> "k", 124 -> "_"
        {"\xE9", "y"},          // bit 7 set: 233 % 26 = 25
        {"Az09_@^`{}~!#$%&'()-", "Az09_@^`{}~!#$%&'()-"}, // all kept
        {"t", "t"},
        {"[]\"", "moh"}, // 91 % 26 = 13, 93 % 26 = 15, 34 % 26 = 8
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        fixcomp(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}

TEST(Dosname, Examples) {
    struct Case {
        const char* path;
        const char* name;
    };
    // For "abcdefghi." the name is "abcdefgh" and the rest, "i.", becomes the extension, where the
    // dot turns into "_". For ".profile" the name part is empty and so turns into "X".
    const Case cases[] = {
        {"Main.C", "Main.C"},
        {"my file.text", "myffile.tex"},
        {"a.b.c", "a_b.c"},
        {".profile", "X.pro"},
        {"readme_first", "readme_f.irs"},
        {"", "X"},
        {"abcdefgh", "abcdefgh"},
        {"abcdefghi", "abcdefgh.i"},
        {"c:/some/dir/notes.txt", "notes.txt"},
        {"x.a+b", "x.aqb"},
        {"abcdefghi.", "abcdefgh.i_"}, // a dot with nothing after it lends no extension
    };
    for (const Case& c : cases)
        EXPECT_EQ(dosname(c.path), c.name) << c.path;
}

TEST(Parse, SeparatorsCaseAndSevenBitTests) {
    std::string s = "A\\B\\c.TXT";
    EXPECT_EQ(toslash(s), "A/B/c.TXT");
    // toslash keeps the case of the name, while normname folds it as well.
    std::string n = "SRC\\Main.C";
    EXPECT_EQ(normname(n), "src/main.c");
    EXPECT_TRUE(samename("ARC.KIV", "arc.kiv"));
    EXPECT_FALSE(samename("arc.kiv", "arc.kiv2"));

    EXPECT_TRUE(isdigit7('0'));
    EXPECT_TRUE(isdigit7('9'));
    EXPECT_FALSE(isdigit7('a'));
    EXPECT_TRUE(isupper7('A'));
    EXPECT_TRUE(isupper7('Z'));
    EXPECT_FALSE(isupper7('a'));
    EXPECT_FALSE(isupper7('\xC1')); // 'A' with bit 7 set is not upper case
    EXPECT_EQ(tolower7('Q'), 'q');
    EXPECT_EQ(tolower7('\xC1'), '\xC1');
    EXPECT_EQ(tolower7('['), '[');
    EXPECT_EQ(toascii7('\xC1'), 'A');
}

} // namespace
