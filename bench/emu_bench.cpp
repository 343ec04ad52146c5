// The emulated PC of `pelk xx` in memory: how many instructions a second it
// runs, on a loop of additions from memory, and what the start of a small
// program costs: booting the machine, setting up the PSP and registers,
// making the CPU and running a program that prints a line and ends.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "pelk/emu/cpu.h"
#include "pelk/emu/machine.h"
#include "pelk/pelkio.h"
#include "pelk/runprog.h"

namespace {

using namespace pelk;

// dx loops of 65,536 times add ax, [si] / inc bx / loop, then INT 20h.
std::vector<uint8_t> loop_program(uint8_t outer) {
    return {0xBA, outer, 0x00, // mov dx, outer
            0xB9, 0x00, 0x00,  // mov cx, 0
            0x03, 0x04,        // add ax, [si]
            0x43,              // inc bx
            0xE2, 0xFB,        // loop back to the add
            0x4A,              // dec dx
            0x75, 0xF5,        // jnz back to mov cx
            0xCD, 0x20};
}

// Prints "hello" with function 09h and ends with 4Ch.
const std::vector<uint8_t> HELLO = {0xBA, 0x0C, 0x01,       // mov dx, text
                                    0xB4, 0x09, 0xCD, 0x21, // mov ah, 9; int 21h
                                    0xB8, 0x00, 0x4C,       // mov ax, 4C00h
                                    0xCD, 0x21,             // int 21h
                                    'h',  'e',  'l',  'l', 'o', '\r', '\n', '$'};

struct Bench {
    std::unique_ptr<Machine> m = std::make_unique<Machine>();
    Bench() {
        memory = MEMORY_PLAN;
        boot(*m);
        // The program's output goes nowhere.
        m->files[1].fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    ~Bench() { ::close(m->files[1].fd); }
};

void start(Machine& m, const std::vector<uint8_t>& image, Regs& r) {
    std::memcpy(m.mem.data() + linear(FIRST_FREE_PARAGRAPH, 0), image.data(), image.size());
    r = setup_program(m, FIRST_FREE_PARAGRAPH, 0, nullptr, static_cast<uint16_t>(image.size()));
    m.exited = false;
}

void BM_Instructions(benchmark::State& state) {
    Bench b;
    const auto program = loop_program(static_cast<uint8_t>(state.range(0)));
    uint64_t instructions = 0;
    for (auto _ : state) {
        Regs r;
        start(*b.m, program, r);
        if (!run_cpu(*b.m, r))
            state.SkipWithError("no CPU");
        instructions += b.m->instructions;
    }
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Instructions)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_StartSmallProgram(benchmark::State& state) {
    Bench b;
    const int fd = b.m->files[1].fd;
    for (auto _ : state) {
        boot(*b.m);
        b.m->files[1].fd = fd;
        Regs r;
        start(*b.m, HELLO, r);
        if (!run_cpu(*b.m, r))
            state.SkipWithError("no CPU");
    }
}
BENCHMARK(BM_StartSmallProgram)->Unit(benchmark::kMicrosecond);

} // namespace
