// lzwpack IN OUT: writes the LZW stream the archiver's encoder makes of IN
// into OUT, so that a case can store a member with method 1 (mkarc's
// `method=1 stored=HEX`) before mkarc encodes members itself.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "common/crc.h"
#include "kiv/lzwencode.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lzwpack IN OUT\n");
        return 2;
    }
    const int in = ::open(argv[1], O_RDONLY);
    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        std::perror("lzwpack");
        return 2;
    }
    running_crc = 0;
    archive_size = 0;
    if (lzw_encode(in, out) != 0 || ::close(out) != 0) {
        std::fprintf(stderr, "lzwpack: the encoder failed\n");
        return 2;
    }
    return 0;
}
