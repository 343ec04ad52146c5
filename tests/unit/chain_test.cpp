/*
 * Walks small chains of entry offsets held in maps and checks where chain_visit ends each walk.
 * Every offset it accepts is recorded and looked up for the next one, until it refuses one or a
 * next offset of 0 closes the chain. The ChainWalk carries the visited state between calls, so
 * each case starts with a fresh one.
 */
#include "common/chain.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

TEST(ChainWalk, StopsLoopsAndOffsetsOutsideTheFile) {
    struct Case {
        const char* name;
        uint64_t file_size;
        uint64_t first;
        std::map<uint64_t, uint64_t> next; // entry offset -> its next_offset
        std::vector<uint64_t> read;        // the entries the walk may read
        bool stopped;                      // the guard ended the walk
    };
    const Case cases[] = {
        {"well formed", 300, 42, {{42, 120}, {120, 200}, {200, 0}}, {42, 120, 200}, false},
        {"back to an earlier entry", 300, 42, {{42, 120}, {120, 200}, {200, 42}}, {42, 120, 200},
         true},
        {"onto itself", 300, 42, {{42, 42}}, {42}, true},
        {"past the end", 300, 42, {{42, 5000}}, {42}, true},
        {"at the very end", 300, 42, {{42, 300}}, {42}, true},
        {"last byte of the file", 300, 42, {{42, 299}, {299, 0}}, {42, 299}, false},
        {"first entry outside", 98, 0xFFFFFFFF, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainWalk walk{.file_size = c.file_size, .visited = {}};
        std::vector<uint64_t> read;
        bool stopped = false;
        for (uint64_t at = c.first;;) {
            if (!chain_visit(walk, at)) {
                stopped = true;
                break;
            }
            read.push_back(at);
            // at() throws for an offset without an entry, so a guard that accepted 5000 would fail
            // the test here.
            at = c.next.at(at);
            if (at == 0)
                break;
        }
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(stopped, c.stopped);
    }
}

} // namespace
