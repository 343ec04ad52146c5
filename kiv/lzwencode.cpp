#include "kiv/lzwencode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>

#include "common/crc.h"
#include "kiv/lzwhandles.h"
#include "kiv/workblocks.h"

namespace {

constexpr unsigned RATIO_INTERVAL = 4000; // code bits between two ratio checks
constexpr uint16_t RATIO_SCALE_AT = 32000; // code bits at which both counts are quartered

// A key holds the generation in bits 21 and up, above the pair
// (prefix << 8 | byte). Generations count from 1 to 2,047, then the keys are
// cleared for real and the count starts again.
constexpr unsigned KEY_GENERATION_SHIFT = 21;
constexpr uint32_t LAST_GENERATION = (1u << (32 - KEY_GENERATION_SHIFT)) - 1;
constexpr size_t SLOT_MASK = LZW_HASH_SLOTS - 1;

static_assert((LZW_HASH_SLOTS & SLOT_MASK) == 0 && LZW_HASH_SLOTS >= 2 * LZW_CODES,
              "the hash needs a power of two with room to spare");

// A fixed scatter of the 256 byte values over the slots.
constexpr auto make_byte_spread() {
    std::array<uint32_t, 256> spread{};
    uint32_t x = 0x9E3779B9u;
    for (auto& s : spread) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s = x & SLOT_MASK;
    }
    return spread;
}
constexpr auto BYTE_SPREAD = make_byte_spread();

// The home slot of (prefix, byte). The prefix, which the lookup before has
// only just produced, goes through one cheap multiplication; the byte,
// known early, through a table.
inline size_t slot_of(unsigned prefix, unsigned byte) {
    return ((prefix * 5) ^ BYTE_SPREAD[byte]) & SLOT_MASK;
}

// A remembered child: the byte above the code. NO_CHILD matches no byte.
constexpr unsigned LAST_BYTE_SHIFT = 16;
constexpr uint32_t LAST_CODE_MASK = 0xFFFF;
constexpr uint32_t NO_CHILD = 0xFFFFFFFF;

// A root's child: a generation in bits 13 to 15 above its code. The
// generations count from 1 to 7, then the table is cleared for real.
constexpr unsigned ROOT_GENERATION_SHIFT = 13;
constexpr uint16_t ROOT_CODE_MASK = (1u << ROOT_GENERATION_SHIFT) - 1;
constexpr uint32_t ROOT_LAST_GENERATION = 7;

// Counts `count` bytes into the archive's size and writes them.
int flush(const LzwEncodeIo& io, size_t count) {
    const int64_t grown = int64_t{archive_size} + static_cast<int64_t>(count);
    if (grown > archive_size_limit) {
        archive_size = grown > INT32_MAX ? INT32_MAX : static_cast<int32_t>(grown);
        return LZW_SIZE_LIMIT;
    }
    archive_size = static_cast<int32_t>(grown);
    if (io.write(io.context, io.output, count) != static_cast<long>(count))
        return LZW_IO_ERROR;
    return LZW_OK;
}

// The next input block, passed through the CRC: its length, 0 at the end
// of the input, -1 when the read failed.
long refill(const LzwEncodeIo& io) {
    const long got = io.read(io.context, io.input, LZW_INPUT_BLOCK);
    if (got < 0 || static_cast<size_t>(got) > LZW_INPUT_BLOCK)
        return -1;
    crc_block(io.input, static_cast<size_t>(got));
    return got;
}

// Stores the low 32 bits of `bits` at `at`, lowest byte first.
inline void store32(uint8_t* at, uint32_t bits) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &bits, 4);
    } else {
        for (int k = 0; k < 4; ++k)
            at[k] = static_cast<uint8_t>(bits >> (8 * k));
    }
}

// The encoder keeps its whole state in locals: stores into the byte
// buffers could otherwise alias every field of a state record, and the
// compiler would reload them after each one.
int encode(const LzwEncodeIo& io, LzwEncodeTable& t) {
    uint8_t* const out = io.output;
    uint32_t* const keys = t.keys.data();
    uint16_t* const codes = t.codes.data();
    uint32_t* const last_child = t.last_child.data();
    uint16_t* const root_children = t.root_children.data();
    unsigned root_generation = 0;
    uint32_t bit = 0; // position of the next code in the output block
    // The bits of the incomplete byte at bit / 8; nothing above them. Each
    // code is stored together with them, and the bytes above it come out
    // as 0, as the stream's unused high bits must.
    uint32_t pending = 0;

    // Dictionary.
    unsigned width = LZW_MIN_WIDTH;
    unsigned max_code = 1u << LZW_MIN_WIDTH;
    unsigned next_free = FIRST_FREE_CODE;
    uint32_t generation_tag = 0; // the current generation, shifted into place

    // The ratio watch, in the 16-bit arithmetic that fixes the stream.
    uint16_t bytes_in = 0;
    uint16_t bits_out = 0;
    uint16_t ratio = 0;
    bool check = false;
    int countdown = RATIO_INTERVAL; // a 16-bit count in the stream's definition

    auto emit = [&](unsigned code) -> int {
        bits_out = static_cast<uint16_t>(bits_out + width);
        countdown -= static_cast<int>(width);
        if (countdown <= 0)
            check = true;
        size_t i = bit >> 3;
        const unsigned shift = bit & 7;
        if (i >= LZW_FLUSH_AT) {
            if (int r = flush(io, i))
                return r;
            // The byte the last code ended in goes on at the front.
            bit = shift;
            i = 0;
        }
        pending |= code << shift;
        store32(out + i, pending);
        bit += width;
        pending >>= (shift + width) & ~7u;
        return LZW_OK;
    };

    auto reset = [&]() {
        bytes_in = 0;
        bits_out = 0;
        ratio = 0;
        check = false;
        countdown = RATIO_INTERVAL;
        width = LZW_MIN_WIDTH;
        max_code = 1u << LZW_MIN_WIDTH;
        next_free = FIRST_FREE_CODE;
        // A new generation empties every slot at once; only when the
        // generations run out are the slots cleared for real.
        if (t.root_generation >= ROOT_LAST_GENERATION) {
            t.root_children.fill(0);
            t.root_generation = 0;
        }
        root_generation = ++t.root_generation;
        if (t.generation >= LAST_GENERATION) {
            t.keys.fill(0);
            t.generation = 0;
        }
        ++t.generation;
        generation_tag = t.generation << KEY_GENERATION_SHIFT;
    };

    // Clears when the ratio has fallen below its running average.
    auto ratio_check = [&]() -> int {
        if (bits_out >= RATIO_SCALE_AT) {
            bytes_in = static_cast<uint16_t>(bytes_in / 4);
            bits_out = static_cast<uint16_t>(bits_out / 4);
        }
        uint16_t now = 65535;
        if (bits_out != 0) {
            const auto quotient = static_cast<uint16_t>((uint32_t{bytes_in} * 256) / bits_out);
            now = static_cast<uint16_t>(quotient * 4);
        }
        if (now >= ratio) {
            ratio = static_cast<uint16_t>(static_cast<uint16_t>(static_cast<uint16_t>(ratio * 7) + now) / 8);
        } else {
            bytes_in = 0;
            bits_out = 0;
            if (int r = emit(CLEAR_CODE))
                return r;
            reset();
        }
        check = false;
        countdown = RATIO_INTERVAL;
        return LZW_OK;
    };

    reset();
    if (int r = emit(CLEAR_CODE))
        return r;
    long got = refill(io);
    if (got < 0)
        return LZW_IO_ERROR;
    const uint8_t* p = io.input;
    const uint8_t* stop = io.input + got;
    // An empty input codes as the single byte 0.
    unsigned prefix = p < stop ? *p++ : 0;
    // Input bytes are counted in bulk: `counted` is the first byte that
    // `bytes_in` does not hold yet.
    bytes_in = 1;
    const uint8_t* counted = p;

    // The step after a string has gone out: the counts, the width, the
    // clear codes and the ratio check. `n` is the entry just made (or
    // 8,192 when the dictionary had no room).
    auto after_emit = [&](unsigned n) -> int {
        if (n >= max_code) {
            if (width == LZW_MAX_WIDTH) {
                if (int r = emit(CLEAR_CODE))
                    return r;
                reset();
            } else {
                ++width;
                max_code *= 2;
            }
        }
        if (check)
            return ratio_check();
        return LZW_OK;
    };

    // The next input byte, or -1 at the end of the input (or on a failed
    // read, with `failed` set).
    bool failed = false;
    auto fetch = [&]() -> int {
        if (p == stop) {
            bytes_in = static_cast<uint16_t>(bytes_in + (p - counted));
            got = refill(io);
            if (got <= 0) {
                failed = got < 0;
                counted = p;
                return -1;
            }
            p = counted = io.input;
            stop = io.input + got;
        }
        return *p++;
    };

    for (;;) {
        // At a root, just after a string went out: its children are found
        // in a table indexed by the pair itself, without a hash.
        for (;;) {
            const int next = fetch();
            if (next < 0)
                goto input_ended;
            const auto k = static_cast<unsigned>(next);
            uint16_t& child = root_children[prefix << 8 | k];
            if (child >> ROOT_GENERATION_SHIFT == root_generation) {
                prefix = child & ROOT_CODE_MASK;
                break;
            }
            bytes_in = static_cast<uint16_t>(bytes_in + (p - counted));
            counted = p;
            const unsigned n = next_free;
            if (n < LZW_CODES) {
                child = static_cast<uint16_t>(root_generation << ROOT_GENERATION_SHIFT | n);
                last_child[n] = NO_CHILD;
                ++next_free;
            }
            if (int r = emit(prefix))
                return r;
            if (int r = after_emit(n))
                return r;
            prefix = k;
        }

        // Along a string of two bytes or more.
        for (;;) {
            const int next = fetch();
            if (next < 0)
                goto input_ended;
            const auto k = static_cast<unsigned>(next);
            // Most often a string goes on with the byte it went on with last.
            const uint32_t last = last_child[prefix];
            if (last >> LAST_BYTE_SHIFT == k) {
                prefix = last & LAST_CODE_MASK;
                continue;
            }
            const uint32_t pair = prefix << 8 | k;
            const uint32_t wanted = generation_tag | pair;
            size_t h = slot_of(prefix, k);
            uint32_t key = keys[h];
            // Linear probing up to the first slot of an older generation.
            // A string that has no child yet only needs a free slot.
            const uint32_t sought = last == NO_CHILD ? 0 : wanted; // 0 is never a live key
            while (key != sought && key >> KEY_GENERATION_SHIFT == generation_tag >> KEY_GENERATION_SHIFT) {
                h = (h + 1) & SLOT_MASK;
                key = keys[h];
            }
            if (key == wanted) {
                const unsigned child = codes[h];
                last_child[prefix] = k << LAST_BYTE_SHIFT | child;
                prefix = child;
                continue;
            }

            // A new string: the pair becomes the next entry while there is
            // room, and the string matched so far goes out.
            bytes_in = static_cast<uint16_t>(bytes_in + (p - counted));
            counted = p;
            const unsigned n = next_free;
            if (n < LZW_CODES) {
                keys[h] = wanted;
                codes[h] = static_cast<uint16_t>(n);
                last_child[prefix] = k << LAST_BYTE_SHIFT | n;
                last_child[n] = NO_CHILD;
                ++next_free;
            }
            if (int r = emit(prefix))
                return r;
            if (int r = after_emit(n))
                return r;
            prefix = k;
            break;
        }
    }

input_ended:
    if (failed)
        return LZW_IO_ERROR;
    if (int r = emit(prefix))
        return r;
    if (int r = emit(END_CODE))
        return r;
    if (bit != 0)
        return flush(io, (bit + 7) / 8);
    return LZW_OK;
}

// Obtained on the first call of the run and kept to its end.
LzwEncodeTable* archiver_table(void*) {
    static LzwEncodeTable* table = new (std::nothrow) LzwEncodeTable{};
    return table;
}

} // namespace

int lzw_encode(const LzwEncodeIo& io) {
    LzwEncodeTable* table = io.table(io.context);
    if (!table)
        return LZW_NO_MEMORY;
    return encode(io, *table);
}

int lzw_encode(int in_handle, int out_handle) {
    allocate_work_blocks();
    LzwHandles handles{in_handle, out_handle};
    LzwEncodeIo io;
    io.context = &handles;
    io.read = lzw_read_handle;
    io.write = lzw_write_handle;
    io.table = archiver_table;
    io.input = block_in;
    io.output = block_out;
    return lzw_encode(io);
}
