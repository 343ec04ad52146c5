/*
 * Checks what prterror prints at different levels and quiet counts, how a fatal message ends the
 * program, and how interrupts reach the handler in force. Both parts depend on process-wide state,
 * quiet_count and the interrupt disposition, so the tests put back what they change. Calls that
 * end the process run in a child through EXPECT_EXIT.
 */
#include "kiv/prterror.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string printed(char level, int quiet) {
    quiet_count = static_cast<int16_t>(quiet);
    testing::internal::CaptureStdout();
    prterror(level, "%s %d\n", "text", 7);
    std::string out = testing::internal::GetCapturedStdout();
    quiet_count = 0;
    return out;
}

TEST(Prterror, LevelsAgainstTheQuietCount) {
    struct Case {
        char level;
        const char* text;
        int loudest_silent; // the smallest quiet count that silences it, 0 = never
    };
    const Case cases[] = {
        {'M', "text 7\n", 1},
        {'m', "Kiv:  text 7\n", 1},
        {'w', "Kiv:  WARNING:  text 7\n", 2},
        {'e', "Kiv:  ERROR:  text 7\n", 3},
        {'F', "Kiv:  FATAL:  text 7\n", 0},
    };
    // Counts 0 to 4 cover both sides of each threshold: "w" still prints at 1 and falls silent at
    // 2. The fatal level must print throughout.
    for (const Case& c : cases) {
        for (int quiet = 0; quiet <= 4; ++quiet) {
            SCOPED_TRACE(std::string(1, c.level) + " at " + std::to_string(quiet));
            bool silent = c.loudest_silent != 0 && quiet >= c.loudest_silent;
            EXPECT_EQ(printed(c.level, quiet), silent ? "" : c.text);
        }
    }
}

// Runs a prterror call that ends the program and returns what it printed.
std::string output_of_fatal(char level, int quiet) {
    // The child's standard output does not reach a capture in this process, so it goes to a file
    // whose name both know. The descriptor from mkstemp is closed because the child opens the file
    // by name.
    char path[] = "/tmp/kivprt.XXXXXX";
    int fd = ::mkstemp(path);
    ::close(fd);
    // If prterror came back, the text "returned" and status 0 would both give it away, as status 1
    // is expected.
    EXPECT_EXIT(
        {
            std::freopen(path, "w", stdout);
            quiet_count = static_cast<int16_t>(quiet);
            prterror(level, "gone %d\n", 1);
            std::fputs("returned\n", stdout);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "");
    std::ifstream in(path);
    std::string out((std::istreambuf_iterator<char>(in)), {});
    ::unlink(path);
    return out;
}

TEST(PrterrorDeathTest, FatalEndsWithStatusOneWhateverTheQuietCount) {
    EXPECT_EQ(output_of_fatal('f', 0), "Kiv:  FATAL:  gone 1\n");
    EXPECT_EQ(output_of_fatal('f', 5), "Kiv:  FATAL:  gone 1\n");
}

TEST(PrterrorDeathTest, UnknownLevelIsAnInternalError) {
    EXPECT_EQ(output_of_fatal('x', 0), "Kiv:  FATAL:  Internal error.\n");
}

TEST(Interrupt, DispositionsSwap) {
    Disposition old = set_interrupt(INTERRUPT_IGNORE);
    EXPECT_EQ(set_interrupt(old), INTERRUPT_IGNORE);
}

} // namespace

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include "common/crc.h"

namespace {

using namespace std::chrono_literals;

volatile bool handler_called = false;

TEST(Interrupt, SigintDuringALongCrcLoopReachesTheHandler) {
    handler_called = false;
    Disposition old = set_interrupt([] { handler_called = true; });
    std::thread sender([] {
        std::this_thread::sleep_for(50ms);
        ::kill(::getpid(), SIGINT);
    });
    std::vector<uint8_t> block(16384, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    long blocks = 0;
    // The 10 second limit turns a handler that is not called into a failure instead of an endless
    // loop.
    while (!handler_called && std::chrono::steady_clock::now() - start < 10s) {
        crc_block(block.data(), block.size());
        ++blocks;
    }
    sender.join();
    EXPECT_TRUE(handler_called);
    EXPECT_GT(blocks, 0);
    // The handler was called with the disposition reset to the default.
    EXPECT_EQ(set_interrupt(old), INTERRUPT_DEFAULT);
}

TEST(Interrupt, IgnoredInterruptIsLost) {
    handler_called = false;
    Disposition old = set_interrupt(INTERRUPT_IGNORE);
    ::raise(SIGINT);
    uint8_t b = 0;
    crc_block(&b, 1);
    // The new handler and the second crc_block give a kept interrupt the chance to arrive; it must
    // not, as it came while interrupts were ignored.
    set_interrupt([] { handler_called = true; });
    crc_block(&b, 1);
    EXPECT_FALSE(handler_called);
    set_interrupt(old);
}

TEST(InterruptDeathTest, EndsByTheSignalAfterCleanUp) {
    // The process has to die by SIGINT itself, so that a parent sees the signal and not an exit
    // status; exit(0) is reached only if the interrupt did not end it.
    EXPECT_EXIT(
        {
            set_interrupt(interrupt_exit);
            ::raise(SIGINT);
            uint8_t b = 0;
            crc_block(&b, 1);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

} // namespace
