// TEMPORARY, not committed: stands in until the decoder lands.
#include "pelk/pelkio.h"
namespace pelk { int lzw_decode_member(int, int) { return 2; } }
