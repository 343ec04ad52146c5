// The guard every walker of an archive's chain of directory entries shares.
//
// A chain is followed by offsets read from the file itself, so a damaged or
// hostile archive can point an entry back at an earlier one (the walk would
// never reach a terminator) or far past the end of the file. The walker asks
// `chain_visit` before it reads each entry; when the answer is no, it stops
// and reports the entry as invalid in its own words. No I/O happens here: the
// caller measures the file and hands over the size.
#pragma once

#include <cstdint>
#include <unordered_set>

struct ChainWalk {
    uint64_t file_size = 0;
    std::unordered_set<uint64_t> visited;
};

// The walk is about to read the entry at `offset`. True when it may: the
// offset lies inside the file and has not been visited before. False when
// the chain must stop there, because it loops or leaves the file (an offset
// at the very end holds no record either).
[[nodiscard]] bool chain_visit(ChainWalk& walk, uint64_t offset);
