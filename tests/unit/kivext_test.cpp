#include "kiv/kivext.h"

#include <gtest/gtest.h>

namespace {

TEST(Kivext, SpaceTakenCountsWholeClustersAndOneMoreWhenFull) {
    struct Case {
        uint32_t size;
        uint32_t expected;
    };
    const Case cases[] = {{0, 4096}, {1, 4096}, {4095, 4096}, {4096, 8192}, {10000, 12288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(space_taken(c.size, 4096), c.expected);
    }
    // A file system that reports no cluster size must not stop the run.
    EXPECT_EQ(space_taken(7, 0), 8u);
}

} // namespace
