// Throughput of the CRC-16 routines side by side: the byte-wise reference,
// the slicing-by-8 fallback, the carry-less-multiply routine and whatever
// crc16_update picks on this CPU, on the same blocks in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "common/crc.h"
#include "common/crc_impl.h"

namespace {

const std::vector<uint8_t>& block_source() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> v(1 << 20);
        std::mt19937 rng(1);
        for (auto& b : v)
            b = static_cast<uint8_t>(rng());
        return v;
    }();
    return bytes;
}

template <uint16_t (*Routine)(uint16_t, const uint8_t*, size_t)>
void run(benchmark::State& state) {
    const auto length = static_cast<size_t>(state.range(0));
    const uint8_t* data = block_source().data();
    uint16_t crc = 0;
    for (auto _ : state) {
        // Chaining the result makes every call depend on the one before,
        // as when a file is checked block by block.
        crc = Routine(crc, data, length);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(length));
}

void BM_Bytewise(benchmark::State& state) { run<crc16_bytewise>(state); }
void BM_Table(benchmark::State& state) { run<crc16_table>(state); }
void BM_Update(benchmark::State& state) { run<crc16_update>(state); }

void BM_Clmul(benchmark::State& state) {
    if (!crc16_clmul_supported()) {
        state.SkipWithError("this CPU lacks PCLMULQDQ or SSE4.1");
        return;
    }
    run<crc16_clmul>(state);
}

void block_sizes(benchmark::internal::Benchmark* b) {
    for (const int64_t size : {64, 8 << 10, 16 << 10, 1 << 20})
        b->Arg(size);
}

} // namespace

BENCHMARK(BM_Bytewise)->Apply(block_sizes);
BENCHMARK(BM_Table)->Apply(block_sizes);
BENCHMARK(BM_Clmul)->Apply(block_sizes);
BENCHMARK(BM_Update)->Apply(block_sizes);
