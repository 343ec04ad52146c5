// The archiver's binding of the LZW decoder (common/lzw.h) to file handles:
// the extract command expands a member from the archive's handle into the
// output file's handle, or into DISCARD_HANDLE when it only tests.
#pragma once

#include "common/lzw.h"

// Expands the stream at the input handle's position into the output handle
// (or DISCARD_HANDLE), reading through `block_in`. Results as for the
// decoder: 0 done, 1 no table memory, 2 a read or write failed or the stream
// is malformed. The table is allocated on the first call and kept.
[[nodiscard]] int lzw_decode(int in_handle, int out_handle);
