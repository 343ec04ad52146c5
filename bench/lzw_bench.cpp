// In-memory throughput of the LZW coders, in bytes of uncompressed data per
// second: the encoder from memory into memory, and the decoder from memory
// into a discarding writer, both with the CRC as the archiver runs them.
//
// The data are the files named in LZW_BENCH_FILES (separated by ":"), for
// instance the corpus's large/text.dat and large/bin.dat; without it, a
// synthetic text, random bytes and a long run stand in.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/lzw.h"
#include "kiv/lzwencode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// `samples()` fills `stream` by encoding `data`, so the decoder is timed on the encoder's own
// output.
struct Sample {
    std::string name;
    Bytes data;
    Bytes stream;
};

Bytes synthetic_text(size_t n) {
    static const char* const words[] = {"the ",  "archive ", "of ",   "member ", "and ",   "a ",
                                        "file ", "is ",      "to ",   "stored ", "in ",    "with ",
                                        "data\n", "CRC ",    "int ",  "return ", "if (",   ") "};
    std::mt19937 rng(1);
    // Index 0 comes up 15% of the time and each later index less often, which gives the text a few
    // frequent words. The distribution has no upper end, so the modulo wraps index 18 back to 0.
    std::geometric_distribution<size_t> pick(0.15);
    Bytes b;
    // The size test inside the word loop cuts the last word short, so the result holds exactly `n`
    // bytes.
    while (b.size() < n)
        for (const char* w = words[pick(rng) % std::size(words)]; *w && b.size() < n; ++w)
            b.push_back(static_cast<uint8_t>(*w));
    return b;
}

// Reads from a buffer, writes to a buffer or nowhere.
struct Memory {
    const Bytes* input;
    size_t at = 0;
    Bytes* output = nullptr;
    // Both the offset of the next write and, at the end, the size that `encode` and `decode`
    // return.
    size_t written = 0;
};

// At the end of the input `n` falls short of `count`, then becomes 0; a read from memory never
// reports -1.
long read_memory(void* context, uint8_t* buffer, size_t count) {
    auto& m = *static_cast<Memory*>(context);
    const size_t n = std::min(count, m.input->size() - m.at);
    std::copy_n(m.input->data() + m.at, n, buffer);
    m.at += n;
    return static_cast<long>(n);
}

long write_memory(void* context, const uint8_t* buffer, size_t count) {
    auto& m = *static_cast<Memory*>(context);
    // There is no bounds check here: the caller must size `output` for the whole stream.
    if (m.output)
        std::copy_n(buffer, count, m.output->data() + m.written);
    m.written += count;
    return static_cast<long>(count);
}

LzwEncodeTable* encode_table(void*) {
    // Allocated once and kept, so only the first call pays for the memory.
    static auto* table = new LzwEncodeTable{};
    return table;
}

LzwDecodeTable* decode_table(void*) {
    static auto* table = new LzwDecodeTable;
    return table;
}

// Blocks placed as the archiver places its work blocks, 64 and 69 bytes
// past a page boundary.
uint8_t* work_area() {
    // The 32,768 bytes are a multiple of the alignment, as `aligned_alloc` requires. The second
    // block starts at 64 + 8197 = 8261, which is two pages and 69 bytes in, and its 8,192-byte
    // window ends at 16453. Encoder and decoder share this area, so they must not run at the same
    // time.
    static uint8_t* area = [] {
        auto* raw = static_cast<uint8_t*>(std::aligned_alloc(4096, 4 * 4096 + 16384));
        return raw + 64;
    }();
    return area;
}

size_t encode(const Bytes& data, Bytes* out) {
    Memory m{&data, 0, out};
    LzwEncodeIo io;
    io.context = &m;
    io.read = read_memory;
    io.write = write_memory;
    io.table = encode_table;
    io.output = work_area();
    io.input = work_area() + 8197;
    // The coder works on these globals, so each call sets them again and every iteration starts
    // from the same state.
    archive_size = 0;
    archive_size_limit = 1073741824;
    running_crc = 0;
    if (lzw_encode(io) != LZW_OK)
        std::abort();
    return m.written;
}

size_t decode(const Bytes& stream) {
    // `output` stays null, so `write_memory` only counts the decoded bytes.
    Memory m{&stream};
    LzwDecodeIo io;
    io.context = &m;
    io.read = read_memory;
    io.write = write_memory;
    io.table = decode_table;
    io.window = work_area() + 8197;
    running_crc = 0;
    if (lzw_decode(io) != LZW_OK)
        std::abort();
    return m.written;
}

std::vector<Sample>& samples() {
    static std::vector<Sample> all = [] {
        std::vector<Sample> s;
        if (const char* files = std::getenv("LZW_BENCH_FILES")) {
            std::string list = files;
            // With "a:b" the passes start at 0 and 2, and `from` = 4 then ends the loop.
            for (size_t from = 0; from <= list.size();) {
                size_t to = list.find(':', from);
                if (to == std::string::npos)
                    to = list.size();
                const std::string path = list.substr(from, to - from);
                std::ifstream in(path, std::ios::binary);
                // Without a slash, `npos + 1` wraps to 0 and the whole path is the name.
                s.push_back({path.substr(path.find_last_of('/') + 1),
                             Bytes(std::istreambuf_iterator<char>(in), {}), {}});
                from = to + 1;
            }
        } else {
            s.push_back({"synthetic-text", synthetic_text(16 << 20), {}});
            Bytes noise(8 << 20);
            std::mt19937 rng(2);
            for (auto& b : noise)
                b = static_cast<uint8_t>(rng());
            s.push_back({"random", std::move(noise), {}});
            s.push_back({"run", Bytes(16 << 20, 'a'), {}});
        }
        for (auto& one : s) {
            // A code takes at most 13 bits and stands for at least one byte, so two bytes per
            // input byte leave room to spare; the 1024 covers tiny inputs.
            Bytes out(one.data.size() * 2 + 1024);
            out.resize(encode(one.data, &out));
            one.stream = std::move(out);
        }
        return s;
    }();
    return all;
}

void BM_Encode(benchmark::State& state) {
    const Sample& s = samples()[static_cast<size_t>(state.range(0))];
    state.SetLabel(s.name);
    Bytes out(s.stream.size() + 65536);
    for (auto _ : state)
        benchmark::DoNotOptimize(encode(s.data, &out));
    // Both benchmarks count uncompressed bytes, which makes their rates comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.data.size()));
}

void BM_Decode(benchmark::State& state) {
    const Sample& s = samples()[static_cast<size_t>(state.range(0))];
    state.SetLabel(s.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(decode(s.stream));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.data.size()));
}

// `Apply` calls this during registration, so the samples are loaded and encoded before `main`,
// outside the timed loops.
void each_sample(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < samples().size(); ++i)
        b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(BM_Encode)->Apply(each_sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Apply(each_sample)->Unit(benchmark::kMillisecond);

} // namespace
