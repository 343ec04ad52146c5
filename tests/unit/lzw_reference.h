// A second encoder, written to be obviously right rather than fast: the
// dictionary is a tree whose children hang in singly linked lists in order
// of creation, searched one sibling at a time, and every counter is the
// 16-bit value the stream's definition uses. The archiver's encoder must
// produce the same bytes, flushed in the same blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ReferenceStream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> flushes; // the size of every block written
};

ReferenceStream reference_encode(const std::vector<uint8_t>& input);
