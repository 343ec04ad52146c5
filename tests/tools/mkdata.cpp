// mkdata NAME SIZE [SEED] [KIND]: writes SIZE reproducible bytes to NAME.
// KIND is "random" (the default: bytes that do not compress), "text"
// (English-like lines that compress well) or "zeros".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkdata NAME SIZE [SEED] [random|text|zeros]\n");
        return 2;
    }
    const char* name = argv[1];
    unsigned long long size = std::strtoull(argv[2], nullptr, 10);
    // Seed 0 is usable: the state then starts at 1, while a zero state would stay zero under the
    // shifts below.
    unsigned long long seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    std::string kind = argc > 4 ? argv[4] : "random";
    std::FILE* f = std::fopen(name, "wb");
    if (!f) {
        std::perror(name);
        return 1;
    }
    // xorshift64*: fast, and the same bytes on every host.
    unsigned long long state = seed * 0x9E3779B97F4A7C15ull + 1;
    auto next = [&] {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    };
    static const char* const words[] = {"archive", "member", "the", "of", "data", "file",
                                        "kiv",     "and",    "a",   "to", "stored", "comment",
                                        "volume",  "entry",  "is",  "in", "packed", "name"};
    std::vector<unsigned char> buf;
    buf.reserve(1 << 16);
    unsigned long long written = 0;
    // Kept across buffers, so line lengths do not depend on where a buffer ends.
    int column = 0;
    while (written < size) {
        buf.clear();
        // One pass adds at most 8 bytes, either one random value or a seven-letter word with its
        // separator, so the 16 spare bytes keep the buffer within its reserved room.
        while (buf.size() < (1 << 16) - 16) {
            if (kind == "zeros") {
                buf.push_back(0);
            } else if (kind == "text") {
                const char* w = words[next() % (sizeof words / sizeof *words)];
                buf.insert(buf.end(), w, w + std::strlen(w));
                // Counts the separator too. At column 57, "the" brings it to 61, so a newline
                // follows and the count restarts.
                column += static_cast<int>(std::strlen(w)) + 1;
                buf.push_back(column > 60 ? '\n' : ' ');
                if (column > 60)
                    column = 0;
            } else {
                unsigned long long v = next();
                for (int i = 0; i < 8; ++i)
                    buf.push_back(static_cast<unsigned char>(v >> (8 * i)));
            }
        }
        size_t n = buf.size();
        // Buffers are filled whole and the last one is trimmed: 70000 random bytes are written as
        // 65520 and then 4480.
        if (n > size - written)
            n = static_cast<size_t>(size - written);
        if (std::fwrite(buf.data(), 1, n, f) != n)
            return 1;
        written += n;
    }
    // Closing flushes what stdio still holds, so a full disk may show up only here.
    return std::fclose(f) == 0 ? 0 : 1;
}
