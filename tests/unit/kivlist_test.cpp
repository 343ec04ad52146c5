#include "kiv/kivlist.h"

#include <gtest/gtest.h>

namespace {

// Where the next name starts after one that ends at a column: the next
// multiple of 16, unless that leaves fewer than two blanks.
TEST(FastNextStop, KeepsTwoBlanksBeforeTheNextStop) {
    struct Case {
        int column;
        int stop;
    } const cases[] = {
        {1, 16},  {14, 16}, // room enough
        {15, 32},           // one blank would be too few
        {16, 32},           // a name that ends on a stop takes the next one
        {0, 16},            // nothing printed yet still moves on a stop
        {62, 64}, {63, 80}, {78, 80}, {79, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(fast_next_stop(c.column), c.stop);
    }
}

} // namespace
