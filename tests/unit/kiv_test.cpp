#include "kiv/kiv.h"
#include "kiv/prterror.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <unistd.h>

// Let an allocation the host refuses come back as null, so that the
// archiver's own out-of-memory report can be seen under the sanitizers too.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

TEST(FrontEnd, DefaultExtension) {
    struct Case {
        const char* given;
        const char* used;
    };
    const Case cases[] = {
        {"arc", "arc.kiv"},       {"dir.x/arc", "dir.x/arc.kiv"}, {"arc.", "arc."},
        {"a.b", "a.b"},           {"c:arc", "c:arc.kiv"},         {"a.b\\c", "a.b\\c.kiv"},
        {"d:x.y/", "d:x.y/.kiv"}, {"", ".kiv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with_default_extension(c.given), c.used) << c.given;
}

TEST(MustAllocDeathTest, RefusedRequestIsFatal) {
    // The report goes to standard output; send it where the death test looks.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            must_alloc(SIZE_MAX / 2);
            std::exit(0);
        },
        testing::ExitedWithCode(1), "Kiv:  FATAL:  Ran out of memory\\.");
}

} // namespace

#include "kiv/workblocks.h"

namespace {

TEST(WorkBlocks, PlacedAwayFromThePageStart) {
    allocate_work_blocks();
    uint8_t* first = block_out;
    allocate_work_blocks(); // once per run
    EXPECT_EQ(block_out, first);
    EXPECT_EQ(block_in - block_out, 8197);
    for (const uint8_t* block : {block_out, block_in}) {
        auto past_page = reinterpret_cast<uintptr_t>(block) % 4096;
        EXPECT_FALSE(past_page >= 1 && past_page <= 31) << past_page;
    }
    block_out[WORK_AREA_SIZE - 1] = 1; // the whole area is ours
}

} // namespace
