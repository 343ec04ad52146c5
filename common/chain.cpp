#include "common/chain.h"

bool chain_visit(ChainWalk& walk, uint64_t offset) {
    if (offset >= walk.file_size)
        return false;
    // A second visit means the chain leads back on itself.
    return walk.visited.insert(offset).second;
}
