#include "kiv/makelist.h"
#include "kiv/prterror.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#include "host/system.h"
#include "testdir.h"

namespace {

using Names = std::vector<std::string>;

struct Expansion {
    Names list;
    int width = -1;
    std::string printed;
};

Expansion expand(const Names& args, int capacity = 398,
                 std::optional<std::string_view> exclude1 = std::nullopt,
                 std::string_view exclude2 = ".", std::string_view exclude3 = "..") {
    Expansion e;
    e.list = {"left over"};
    testing::internal::CaptureStdout();
    makelist(args, e.list, capacity, exclude1, exclude2, exclude3, e.width);
    e.printed = testing::internal::GetCapturedStdout();
    return e;
}

class Makelist : public TestDir {
protected:
    static void touch(const std::vector<std::string>& names) {
        for (const auto& n : names)
            write_file(n, "");
    }
};

TEST_F(Makelist, SortedWithoutDuplicates) {
    touch({"a.c", "b.c", "longer.c"});
    Expansion e = expand({"b.c", "a.c", "b.c"});
    EXPECT_EQ(e.list, (Names{"a.c", "b.c"}));
    EXPECT_EQ(e.width, 3);
    EXPECT_EQ(e.printed, "");
    EXPECT_EQ(expand({"*"}).width, 8);
}

TEST_F(Makelist, NamesKeepTheirCaseAndSortByBytes) {
    touch({"B.c", "a.c", "A.c", "readme"});
    // Matching is folded; the names are stored and ordered as found, and
    // two names that differ in case are two files.
    EXPECT_EQ(expand({"*.C"}).list, (Names{"A.c", "B.c", "a.c"}));
    EXPECT_EQ(expand({"a.c", "A.C"}).list, (Names{"A.c", "a.c"}));
    // "*" also takes names without a dot.
    EXPECT_EQ(expand({"*"}).list, (Names{"A.c", "B.c", "a.c", "readme"}));
}

TEST_F(Makelist, Exclusions) {
    touch({"arc.kiv", "ARC.BAK", "x.c"});
    // As the add command asks: its archive, the backup, and ".".
    EXPECT_EQ(expand({"*"}, 398, "arc.kiv", "arc.bak", ".").list, (Names{"x.c"}));
    // With no first exclusion nothing is excluded.
    EXPECT_EQ(expand({"*"}, 98, std::nullopt, "arc.kiv", "x.c").list,
              (Names{"ARC.BAK", "arc.kiv", "x.c"}));
}

TEST_F(Makelist, FullListWarnsAndLaterArgumentsFindNothing) {
    std::vector<std::string> many;
    for (int i = 0; i < 500; ++i)
        many.push_back("f" + std::to_string(1000 + i));
    touch(many);
    touch({"other"});
    Expansion e = expand({"f*", "other"});
    EXPECT_EQ(e.list.size(), 397u);
    EXPECT_TRUE(std::is_sorted(e.list.begin(), e.list.end()));
    EXPECT_EQ(e.printed, "Kiv:  ERROR:  Could not open other\n"
                         "Kiv:  WARNING:  Some filenames ignored -- can only handle 397.\n");
    // The list command's capacity.
    EXPECT_EQ(expand({"*"}, 98).list.size(), 97u);
}

TEST_F(Makelist, DirectoryPartsAndTheirSlash) {
    std::filesystem::create_directories("src/sub");
    touch({"src/Main.C", "src/b.h", "src/sub/deep.c", "notes"});
    Expansion all = expand({"src/"});
    EXPECT_EQ(all.list, (Names{"src/Main.C", "src/b.h"})); // regular files only
    EXPECT_EQ(all.width, 10);
    EXPECT_EQ(expand({"src\\"}).list, all.list);
    // Without the slash it is a name in the current directory.
    Expansion bare = expand({"src"});
    EXPECT_EQ(bare.list, Names{});
    EXPECT_EQ(bare.printed, "Kiv:  ERROR:  Could not open src\n");
    EXPECT_EQ(expand({"notes"}).list, Names{"notes"});
    // Backslashes separate too; the found name is stored as found.
    EXPECT_EQ(expand({"src\\MAIN.c"}).list, Names{"src/Main.C"});
    EXPECT_EQ(expand({"src/sub/*.c"}).list, Names{"src/sub/deep.c"});
}

TEST_F(Makelist, LetterRanges) {
    touch({"apple", "Make.txt", "m", "zeta.c", "N"});
    EXPECT_EQ(expand({"a-m"}).list, (Names{"Make.txt", "apple", "m"}));
    EXPECT_EQ(expand({"A-M"}).list, (Names{"Make.txt", "apple", "m"}));
}

TEST_F(Makelist, NothingFoundIsReportedAsTyped) {
    std::filesystem::create_directory("empty");
    struct Case {
        const char* arg;
        Names list;
        std::string printed;
    };
    const Case cases[] = {
        {"missing/*.c", {}, "Kiv:  ERROR:  Could not open missing/*.c\n"},
        {"NoSuch.X", {}, "Kiv:  ERROR:  Could not open NoSuch.X\n"},
        {"empty/", {}, "Kiv:  ERROR:  Could not open empty/\n"},
        // The search hands back its own pattern, which "*.*" matches as
        // text: the caller then fails to open it.
        {"missing/*.*", {"missing/*.*"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        Expansion e = expand({c.arg});
        EXPECT_EQ(e.list, c.list);
        EXPECT_EQ(e.printed, c.printed);
    }
}

// A stream over `text`, as standard input would deliver it.
std::FILE* input_of(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fputs(text.c_str(), f);
    std::rewind(f);
    return f;
}

TEST(Readname, WholeLinesCutAtTheFirstBlank) {
    const std::string long_name(300, 'n');
    std::FILE* in = input_of("  indented\n\tx\n\nmain.c   old version\nMixed.Case\t# note\n" +
                             long_name + "\nlast");
    EXPECT_EQ(readname(in), "main.c");
    EXPECT_EQ(readname(in), "Mixed.Case");
    EXPECT_EQ(readname(in), long_name);
    EXPECT_EQ(readname(in), "last"); // no line feed at the end
    EXPECT_EQ(readname(in), std::nullopt);
    EXPECT_EQ(readname(in), std::nullopt);
    std::fclose(in);
}

std::atomic<int> interrupts_seen{0};
void count_interrupt() {
    ++interrupts_seen;
    set_interrupt(count_interrupt); // stay in place for a late signal
}

TEST(Readname, AnInterruptedReadLetsTheInterruptActAndGoesOn) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::FILE* in = ::fdopen(fds[0], "r");
    Disposition before = set_interrupt(count_interrupt);
    interrupts_seen = 0;
    const pthread_t reader = ::pthread_self();
    std::thread writer([&] {
        ASSERT_EQ(::write(fds[1], "abc", 3), 3);
        // Until the reader has acted on one, keep interrupting it: only a
        // signal that meets the blocked read breaks it. A reader that never
        // acts is given the rest after a while, and fails below.
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (interrupts_seen == 0 && std::chrono::steady_clock::now() < give_up) {
            ::pthread_kill(reader, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(::write(fds[1], "def\n", 4), 4);
        ::close(fds[1]);
    });
    std::optional<std::string> name = readname(in);
    writer.join();
    EXPECT_EQ(name, "abcdef");
    EXPECT_GE(interrupts_seen, 1);
    EXPECT_EQ(readname(in), std::nullopt);
    std::fclose(in);
    host::clear_interrupt();
    set_interrupt(before);
}

} // namespace
