/*
 * Tries the host layer on real files: DOS stamps, directory listings, temporary files, renames and
 * free space. The file tests use relative names inside the directory that TestDir provides. Stamp
 * conversion follows the local zone, so those tests fix TZ first. The zone and the umask belong to
 * the whole process and are put back, or they would leak into later tests.
 */
#include "host/file.h"
#include "host/stamps.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "testdir.h"

namespace {

// Holds TZ at a given value for the object's lifetime. tzset follows each change so that the C
// library takes up the new zone.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (had_)
            old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTz() {
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Tells an unset TZ from an empty one: unset means the system's default zone, empty means UTC.
    bool had_ = false;
    std::string old_;
};

using HostFiles = TestDir;

TEST_F(HostFiles, StampRoundTripsThroughARealFile) {
    ScopedTz tz("UTC");
    write_file("f", "x");
    auto f = host::open_read("f");
    ASSERT_TRUE(f);
    // The date is 9 << 9 | 4 << 5 | 24 with years from 1980, the time 14 << 11 | 5 << 5 | 15 with
    // seconds in twos. An even second survives the round trip.
    const DosStamp stamp{0x1298, 0x70AF}; // 1989-04-24 14:05:30
    ASSERT_TRUE(host::set_file_stamp(f->fd(), stamp));
    struct stat st {};
    ASSERT_EQ(::stat("f", &st), 0);
    EXPECT_EQ(st.st_mtime, 609429930); // 1989-04-24 14:05:30 UTC
    EXPECT_EQ(st.st_atime, 609429930);
    DosStamp back;
    ASSERT_TRUE(host::get_file_stamp(f->fd(), back));
    EXPECT_EQ(back.date, stamp.date);
    EXPECT_EQ(back.time, stamp.time);
}

TEST_F(HostFiles, StampsAreLocalTime) {
    ScopedTz tz("EST5"); // five hours behind UTC, no summer time
    // 1989-04-24 14:05:30 UTC is 09:05:30 in that zone.
    DosStamp s = dos_stamp_from_time(609429930);
    EXPECT_EQ(s.date, 0x1298);
    EXPECT_EQ(s.time, (9 << 11) | (5 << 5) | 15);
}

TEST(HostStamps, ClampedAndRounded) {
    ScopedTz tz("UTC");
    struct Case {
        const char* name;
        std::time_t t;
        uint16_t date, time;
    };
    // Times outside the DOS range go to its nearest end. 4354819200 is the start of 2108, so it
    // becomes 2107-12-31 23:59:58, with 127 for the year and 29 for the seconds. Date 0x21 is
    // 1980-01-01.
    const Case cases[] = {
        {"before 1980", 0, 0x21, 0},
        {"first instant", 315532800, 0x21, 0},
        {"odd second rounds down", 315532800 + 3, 0x21, 1},
        {"after 2107", 4354819200LL, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosStamp s = dos_stamp_from_time(c.t);
        EXPECT_EQ(s.date, c.date);
        EXPECT_EQ(s.time, c.time);
    }
}

TEST_F(HostFiles, RegularFilesOnly) {
    std::filesystem::create_directory("d");
    write_file("d/a", "");
    write_file("d/b", "");
    write_file("d/c", "");
    std::filesystem::create_directory("d/sub");
    // Link targets are relative to d. Links are judged by what they point to, so this one is
    // listed and dirlink is not.
    std::filesystem::create_symlink("a", "d/link");
    std::filesystem::create_symlink("sub", "d/dirlink");
    auto names = host::regular_files_in("d");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "link"}));
    EXPECT_TRUE(host::regular_files_in("missing").empty());
}

TEST_F(HostFiles, TempFileRemovesItselfUnlessCommitted) {
    std::string dropped;
    {
        auto t = host::TempFile::create_in("");
        ASSERT_TRUE(t);
        dropped = t->path();
        EXPECT_TRUE(std::filesystem::exists(dropped));
    }
    EXPECT_FALSE(std::filesystem::exists(dropped));

    write_file("target", "old");
    auto t = host::TempFile::create_in("./");
    ASSERT_TRUE(t);
    ASSERT_EQ(::write(t->fd(), "new", 3), 3);
    EXPECT_TRUE(t->commit("target"));
    EXPECT_EQ(read_file("target"), "new");

    auto pending = host::TempFile::create_in("");
    ASSERT_TRUE(pending);
    std::string path = pending->path();
    // The object is still alive, so its destructor later runs with the file already gone.
    host::remove_pending_temporaries();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A temporary file takes an ordinary file's place, so it must not keep
// mkstemp's owner-only permissions.
TEST_F(HostFiles, TempFileGetsTheCreationMode) {
    // Creation mode 0666 without the bits of 027 gives the 0640 expected below. The old mask
    // returns before the assertions, which could leave the test early.
    mode_t old_mask = ::umask(027);
    auto t = host::TempFile::create_in("");
    ::umask(old_mask);
    ASSERT_TRUE(t);
    struct stat st {};
    ASSERT_EQ(::stat(t->path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(HostFiles, RenameNoReplace) {
    write_file("a", "1");
    write_file("b", "2");
    EXPECT_FALSE(host::rename_no_replace("a", "b"));
    EXPECT_EQ(read_file("b"), "2");
    // Succeeds only because the refused rename left "a" in place.
    EXPECT_TRUE(host::rename_no_replace("a", "c"));
    EXPECT_EQ(read_file("c"), "1");
}

TEST(HostFreeSpace, CurrentDirectory) {
    auto fs = host::free_space_of(".");
    ASSERT_TRUE(fs);
    EXPECT_GT(fs->cluster_size, 0u);
}

} // namespace
