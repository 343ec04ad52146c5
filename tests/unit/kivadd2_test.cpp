#include "kiv/kivadd2.h"

#include <gtest/gtest.h>

#include "fatal.h"

namespace {

// The name of the `n`th volume of `archive`.
std::string volume(const std::string& archive, int n) {
    makemask(archive);
    std::string name;
    for (int i = 0; i < n; ++i)
        name = nextvolume();
    return name;
}

TEST(Makemask, Masks) {
    struct Case {
        const char* archive;
        const char* mask;
        size_t width;
    };
    const Case cases[] = {
        {"back.kiv", "back_00.kiv", 2},
        {"mybackup.kiv", "myback00.kiv", 2},
        {"sixsix.kiv", "sixsix00.kiv", 2},
        {"discXXX.kiv", "disc000.kiv", 3},
        {"XaX.kiv", "Xa0.kiv", 1},          // only the run ending at the last "X"
        {"dirX/a.kiv", "dirX/a_00.kiv", 2}, // an "X" counts in the last component only
        {"box.kiv", "box_00.kiv", 2},       // lower case is no field
        {"d.x/a.b.kiv", "d.x/a.b_00.kiv", 2},
        {"noext", "noext_00", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        makemask(c.archive);
        EXPECT_EQ(volume_mask.mask, c.mask);
        EXPECT_EQ(volume_mask.width, c.width);
        EXPECT_EQ(volume_mask.counter, 0);
    }
}

TEST(Nextvolume, Sequences) {
    struct Case {
        const char* archive;
        int n;
        const char* name;
    };
    const Case cases[] = {
        {"back.kiv", 1, "back_01.kiv"},
        {"back.kiv", 2, "back_02.kiv"},
        {"back.kiv", 99, "back_99.kiv"},
        {"back.kiv", 100, "back100.kiv"}, // the field grows over the "_"
        {"back.kiv", 101, "back101.kiv"},
        {"mybackup.kiv", 1, "myback01.kiv"},
        {"mybackup.kiv", 100, "mybac100.kiv"},
        {"discXXX.kiv", 1, "disc001.kiv"},
        {"discXXX.kiv", 999, "disc999.kiv"},
        {"discXXX.kiv", 1000, "dis1000.kiv"},
        {"XX.kiv", 1, "01.kiv"},
        {"XX.kiv", 99, "99.kiv"},
        {"aX.kiv", 10, "10.kiv"},
        {"dir/back.kiv", 7, "dir/back_07.kiv"},
        // A field of four or more never grows to the left; a longer
        // number widens it to the right.
        {"XXXX.kiv", 10000, "10000.kiv"},
        {"XXXXX.kiv", 32767, "32767.kiv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " #" + std::to_string(c.n));
        EXPECT_EQ(volume(c.archive, c.n), c.name);
    }
}

TEST(NextvolumeDeathTest, FieldThatCannotGrowAndCounterOverflow) {
    EXPECT_EQ(fatal_output([] { (void)volume("XX.kiv", 100); }),
              "Kiv:  FATAL:  Can't grow number in mask.\n");
    EXPECT_EQ(fatal_output([] { (void)volume("X.kiv", 10); }),
              "Kiv:  FATAL:  Can't grow number in mask.\n");
    EXPECT_EQ(fatal_output([] { (void)volume("XXXXX.kiv", 32768); }),
              "Kiv:  FATAL:  Internal error.\n");
}

TEST(Isvolume, AcceptsTheMaskWithAnyDigits) {
    makemask("dir/back.kiv");
    struct Case {
        const char* name;
        bool is_volume;
    };
    const Case cases[] = {
        {"back_07.kiv", true},  {"back_.kiv", true},     {"back_123.kiv", true},
        {"back_00.kiv", true},  {"back_7a.kiv", false},  {"BACK_07.KIV", false},
        {"back07.kiv", false},  {"back_07.kivx", false}, {"xback_07.kiv", false},
        {"back.kiv", false},    {"back_.ki", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isvolume(c.name), c.is_volume) << c.name;

    // After the field has grown over the "_", the text before it is shorter.
    (void)volume("back.kiv", 100);
    EXPECT_TRUE(isvolume("back100.kiv"));
    EXPECT_TRUE(isvolume("back07.kiv"));
    EXPECT_FALSE(isvolume("back_07.kiv"));

    // A field grown over the start of the last component.
    (void)volume("dir/XX.kiv", 100);
    EXPECT_EQ(volume_mask.mask, "dir100.kiv");
    EXPECT_TRUE(isvolume("123.kiv"));
    EXPECT_FALSE(isvolume("a123.kiv"));
}

} // namespace
