// The two work blocks every data path shares: one allocation of 16,394
// bytes, `block_out` at its start and `block_in` 8,197 bytes further on. The
// coders read into `block_in` and collect output in `block_out`; the counted
// copy uses 16,384 bytes from the start of `block_out`.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t WORK_AREA_SIZE = 16394;
constexpr size_t BLOCK_IN_OFFSET = 8197;

inline uint8_t* block_out = nullptr;
inline uint8_t* block_in = nullptr;

// Allocates the blocks once ("Ran out of memory." when the host refuses).
// The area starts 64 bytes past a page boundary, so that `block_out` sits at
// 64 and `block_in` at 69 bytes past one: copies into buffers 1 to 31 bytes
// past a page boundary run at a fraction of the speed on this hardware.
void allocate_work_blocks();
