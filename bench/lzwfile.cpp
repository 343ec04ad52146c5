// Encodes or decodes one file into another with the archiver's own bindings,
// and prints the result, the CRC-16 of the uncompressed data and the sizes,
// so that the coders can be timed as whole processes beside other tools.
//
//     lzwfile c IN OUT [LIMIT]   encode; LIMIT caps the output as the add
//                                command does (the default allows 2^30)
//     lzwfile d IN OUT           decode; OUT "-" discards the output
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/crc.h"
#include "kiv/lzwdecode.h"
#include "kiv/lzwencode.h"

int main(int argc, char** argv) {
    if (argc < 4 || (argv[1][0] != 'c' && argv[1][0] != 'd')) {
        std::fprintf(stderr, "usage: lzwfile c|d IN OUT [LIMIT]\n");
        return 2;
    }
    const int in = ::open(argv[2], O_RDONLY);
    if (in < 0) {
        std::perror(argv[2]);
        return 2;
    }
    int out = DISCARD_HANDLE;
    if (std::strcmp(argv[3], "-") != 0) {
        out = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0) {
            std::perror(argv[3]);
            return 2;
        }
    }
    running_crc = 0;
    int result;
    if (argv[1][0] == 'c') {
        archive_size = 0;
        if (argc > 4)
            archive_size_limit = static_cast<int32_t>(std::strtol(argv[4], nullptr, 0));
        result = lzw_encode(in, out);
    } else {
        result = lzw_decode(in, out);
    }
    struct stat st {};
    ::fstat(in, &st);
    const off_t consumed = ::lseek(in, 0, SEEK_CUR);
    const off_t out_size = out >= 0 ? ::lseek(out, 0, SEEK_CUR) : 0;
    std::printf("result %d crc 0x%04X in %" PRId64 " read %" PRId64 " out %" PRId64 " archive_size %" PRId32 "\n",
                result, running_crc, static_cast<int64_t>(st.st_size), static_cast<int64_t>(consumed),
                static_cast<int64_t>(out_size), archive_size);
    return result == 0 ? 0 : 1;
}
