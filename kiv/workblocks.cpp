/*
 * Cuts both shared work blocks from a single allocation, on the first call only.
 */
#include "kiv/workblocks.h"

#include "kiv/prterror.h"

namespace {

constexpr size_t PAGE = 4096;
constexpr size_t PLACEMENT = 64; // bytes past the page boundary

} // namespace

void allocate_work_blocks() {
    if (block_out)
        return;
    auto* raw = static_cast<uint8_t*>(must_alloc(WORK_AREA_SIZE + PAGE + PLACEMENT));
    auto address = reinterpret_cast<uintptr_t>(raw);
    // Rounds up to a page, then adds 64: address 5000 gives 8192 + 64 = 8256.
    uintptr_t start = (address + PAGE - 1) / PAGE * PAGE + PLACEMENT;
    block_out = raw + (start - address);
    block_in = block_out + BLOCK_IN_OFFSET;
}
