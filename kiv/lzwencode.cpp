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

constexpr unsigned RATIO_INTERVAL = 4000;  // code bits between two ratio checks
constexpr uint16_t RATIO_SCALE_AT = 32000; // code bits at which both counts are quartered
constexpr uint32_t FLUSH_BIT = LZW_FLUSH_AT * 8; // a code starting here flushes first

// The dictionary (see LzwEncodeTable). A string of one byte is looked up
// no further; a string of two bytes is known by the pair, and its children
// are in the hash under the key (pair << 8 | byte); a longer string is
// known by the hash slot it lives in, and its children are under the key
// (DEEP_PARENT | slot << 8 | byte).
constexpr uint32_t DEEP_PARENT = 1u << 24;
constexpr size_t SLOT_MASK = LZW_HASH_SLOTS - 1;
constexpr unsigned SLOT_BITS = std::countr_zero(LZW_HASH_SLOTS);

static_assert(std::has_single_bit(LZW_HASH_SLOTS) && LZW_HASH_SLOTS >= 2 * LZW_CODES,
              "the hash needs a power of two with room to spare");
static_assert(LZW_HASH_SLOTS <= 65536, "a slot and a byte must fit below DEEP_PARENT");
static_assert(WORK_AREA_SIZE - BLOCK_IN_OFFSET >= LZW_INPUT_ROOM, "block_in must hold the input and its room");

// A fixed scatter of the 256 byte values over the slots, no two alike, so
// that the children of one string never share their home slot.
constexpr auto make_byte_spread() {
    std::array<uint32_t, 256> spread{};
    uint32_t x = 0x9E3779B9u;
    for (size_t k = 0; k < spread.size(); ++k) {
        bool taken = true;
        while (taken) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            taken = std::find(spread.begin(), spread.begin() + static_cast<ptrdiff_t>(k), x & SLOT_MASK) !=
                    spread.begin() + static_cast<ptrdiff_t>(k);
        }
        spread[k] = x & SLOT_MASK;
    }
    return spread;
}
constexpr auto BYTE_SPREAD = make_byte_spread();

// The home slot of a child of the string in slot `parent`. This is the
// whole of the chain from one byte to the next along a string: the slot
// that a hit lands in is the one computed here, so the next lookup need not
// wait for the key to be loaded; only the test of the key does.
inline size_t slot_of(size_t parent, unsigned byte) {
    return ((parent * 5) ^ BYTE_SPREAD[byte]) & SLOT_MASK;
}

// The home slot of a child of a two-byte string.
inline size_t pair_slot(unsigned pair, unsigned byte) {
    return ((pair << 8 | byte) * 0x9E3779B1u) >> (32 - SLOT_BITS);
}

// Whether bit `i` of a bitmap is set.
inline bool bit_set(const uint64_t* map, size_t i) { return map[i >> 6] >> (i & 63) & 1; }
inline void set_bit(uint64_t* map, size_t i) { map[i >> 6] |= uint64_t{1} << (i & 63); }

// Linear probing on from `h`, a slot in use that does not hold `wanted`, up
// to the slot that holds it or the first free one, where it would go.
inline size_t probe(const LzwEncodeTable& t, size_t h, uint32_t wanted) {
    do
        h = (h + 1) & SLOT_MASK;
    while (bit_set(t.slot_used.data(), h) && t.keys[h] != wanted);
    return h;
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

// Places a code at `bit`. `pending` holds the bits of the incomplete byte
// at bit / 8 and nothing above them: the code is stored together with them,
// and the bytes above it come out as 0, as the stream's unused high bits
// must.
inline void place(uint8_t* out, uint32_t& bit, uint32_t& pending, unsigned code, unsigned width) {
    const unsigned shift = bit & 7;
    pending |= code << shift;
    store32(out + (bit >> 3), pending);
    bit += width;
    pending >>= (shift + width) & ~7u;
}

// The encoder's state. The loop in `encode` keeps only its place in the
// input in locals and hands it to the routines below, which run once per
// input block, output block, ratio check or clear (and are kept out of
// line, so that they take no registers from the loop).
struct Encoder {
    const LzwEncodeIo* io;
    LzwEncodeTable* t;
    // Output: the next code's bit position in the block and the bits of
    // the byte it starts in; the bytes written before the block.
    uint32_t bit = 0;
    uint32_t pending = 0;
    uint64_t flushed = 0;
    // Input: the block in hand and the bytes of the blocks before it.
    const uint8_t* p = nullptr;
    const uint8_t* stop = nullptr;
    uint64_t read_before = 0;
    bool read_failed = false;
    // Dictionary.
    unsigned next_free = FIRST_FREE_CODE;
    unsigned width = LZW_MIN_WIDTH;
    unsigned max_code = 1u << LZW_MIN_WIDTH;
    // The ratio watch, in the 16-bit arithmetic that fixes the stream. The
    // counts are not kept byte by byte and code by code: each is its value
    // at a base point plus what the stream and the input have grown by
    // since. The check is due once the block position reaches `check_bit`.
    uint32_t check_bit = RATIO_INTERVAL;
    uint64_t bits_from = 0;
    uint64_t bytes_from = 0;
    uint16_t bits_base = 0;
    uint16_t bytes_base = 0;
    uint16_t ratio = 0;
};

uint64_t stream_bits(const Encoder& e) { return e.flushed * 8 + e.bit; }
uint64_t bytes_fetched(const Encoder& e) {
    return e.read_before + static_cast<uint64_t>(e.p - e.io->input);
}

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

// Writes the complete bytes of the block; the incomplete one, holding the
// last bits placed so far, goes on at the front.
[[gnu::noinline]] int flush_block(Encoder& e) {
    const uint32_t complete = e.bit >> 3;
    if (int r = flush(*e.io, complete))
        return r;
    e.flushed += complete;
    e.bit &= 7;
    e.check_bit -= complete * 8; // the check is never due before the bit in hand
    return LZW_OK;
}

// A code sent from outside the loop.
int emit(Encoder& e, unsigned code) {
    if (e.bit >= FLUSH_BIT)
        if (int r = flush_block(e))
            return r;
    place(e.io->output, e.bit, e.pending, code, e.width);
    return LZW_OK;
}

// A new dictionary.
void reset(Encoder& e) {
    e.bits_from = stream_bits(e);
    e.bits_base = 0;
    e.bytes_from = bytes_fetched(e);
    e.bytes_base = 0;
    e.ratio = 0;
    e.check_bit = e.bit + RATIO_INTERVAL;
    e.width = LZW_MIN_WIDTH;
    e.max_code = 1u << LZW_MIN_WIDTH;
    e.next_free = FIRST_FREE_CODE;
    // Only the bitmaps say what is in use: the tables' stale contents are
    // never read.
    e.t->root_used.fill(0);
    e.t->slot_used.fill(0);
}

// After the entry numbered max_code: wider codes, or a clear code and a new
// dictionary when the codes are as wide as they get.
[[gnu::noinline]] int grow(Encoder& e) {
    if (e.width == LZW_MAX_WIDTH) {
        if (int r = emit(e, CLEAR_CODE))
            return r;
        reset(e);
    } else {
        ++e.width;
        e.max_code *= 2;
    }
    return LZW_OK;
}

// Clears when the ratio has fallen below its running average.
[[gnu::noinline]] int ratio_check(Encoder& e) {
    const uint64_t bits_now = stream_bits(e);
    const uint64_t bytes_now = bytes_fetched(e);
    auto bits_out = static_cast<uint16_t>(e.bits_base + (bits_now - e.bits_from));
    auto bytes_in = static_cast<uint16_t>(e.bytes_base + (bytes_now - e.bytes_from));
    if (bits_out >= RATIO_SCALE_AT) {
        bytes_in = static_cast<uint16_t>(bytes_in / 4);
        bits_out = static_cast<uint16_t>(bits_out / 4);
    }
    uint16_t now = 65535;
    if (bits_out != 0) {
        const auto quotient = static_cast<uint16_t>((uint32_t{bytes_in} * 256) / bits_out);
        now = static_cast<uint16_t>(quotient * 4);
    }
    if (now >= e.ratio) {
        e.ratio = static_cast<uint16_t>(static_cast<uint16_t>(static_cast<uint16_t>(e.ratio * 7) + now) / 8);
        e.bits_base = bits_out;
        e.bits_from = bits_now;
        e.bytes_base = bytes_in;
        e.bytes_from = bytes_now;
    } else {
        if (int r = emit(e, CLEAR_CODE))
            return r;
        reset(e);
    }
    e.check_bit = e.bit + RATIO_INTERVAL;
    return LZW_OK;
}

// The next input block, passed through the CRC. False at the end of the
// input or when the read failed (`read_failed` set).
[[gnu::noinline]] bool refill(Encoder& e) {
    const LzwEncodeIo& io = *e.io;
    e.read_before += static_cast<uint64_t>(e.stop - io.input);
    e.p = e.stop = io.input;
    const long got = io.read(io.context, io.input, LZW_INPUT_BLOCK);
    if (got < 0 || static_cast<size_t>(got) > LZW_INPUT_BLOCK) {
        e.read_failed = true;
        return false;
    }
    crc_block(io.input, static_cast<size_t>(got));
    e.stop = io.input + got;
    return got > 0;
}

int encode(const LzwEncodeIo& io, LzwEncodeTable& t) {
    Encoder e;
    e.io = &io;
    e.t = &t;
    e.p = e.stop = io.input;
    reset(e);
    if (int r = emit(e, CLEAR_CODE))
        return r;
    if (!refill(e) && e.read_failed)
        return LZW_IO_ERROR;
    // An empty input codes as the single byte 0.
    unsigned prefix = e.p < e.stop ? *e.p++ : 0;

    uint32_t* const keys = t.keys.data();
    uint16_t* const codes = t.codes.data();
    uint16_t* const root_children = t.root_children.data();
    const uint64_t* const root_used = t.root_used.data();
    const uint64_t* const slot_used = t.slot_used.data();
    uint8_t* const out = io.output;
    const uint8_t* p = e.p;
    const uint8_t* stop = e.stop;
    // Only the place in the input is kept in locals: the rest is used once
    // per string, and the registers go to the lookups. Every call out of
    // the loop hands it over and takes it back.
    auto hand_over = [&] { e.p = p; };
    auto take_back = [&] {
        p = e.p;
        stop = e.stop;
    };
    // The two bytes at p, read a step ahead: when a string ends, the next
    // one's first lookups then need not wait for the input to be read
    // again after the mispredicted branch. At the end of a block they are
    // the bytes of room behind it, and never used.
    unsigned next = p[0];
    unsigned after = p[1];

    unsigned k;         // the byte in hand
    unsigned code;      // the string that goes out
    unsigned n;         // the entry made for it and k (8,192 when there was no room)
    unsigned last_code; // the string in hand when the input ends
    for (;;) {
        // At a root, just after a string went out: its children are found
        // in a table indexed by the pair itself, without a hash.
        if (p == stop) {
            hand_over();
            const bool more = refill(e);
            take_back();
            if (!more) {
                last_code = prefix;
                goto input_ended;
            }
            next = p[0];
            after = p[1];
        }
        k = next;
        next = after;
        after = p[2];
        ++p;
        {
            const unsigned pair = prefix << 8 | k;
            if (!bit_set(root_used, pair)) {
                n = e.next_free;
                if (n < LZW_CODES) {
                    set_bit(t.root_used.data(), pair);
                    root_children[pair] = static_cast<uint16_t>(n);
                    e.next_free = n + 1;
                }
                code = prefix;
                goto string_ends;
            }

            // A string of two bytes: its children are in the hash under the pair.
            if (p == stop) {
                hand_over();
                const bool more = refill(e);
                take_back();
                if (!more) {
                    last_code = root_children[pair];
                    goto input_ended;
                }
                next = p[0];
                after = p[1];
            }
            k = next;
            next = after;
            after = p[2];
            ++p;
            uint32_t wanted = pair << 8 | k;
            size_t h = pair_slot(pair, k);
            if (!bit_set(slot_used, h) || (keys[h] != wanted && !bit_set(slot_used, h = probe(t, h, wanted)))) {
                n = e.next_free;
                if (n < LZW_CODES) {
                    set_bit(t.slot_used.data(), h);
                    keys[h] = wanted;
                    codes[h] = static_cast<uint16_t>(n);
                    e.next_free = n + 1;
                }
                code = root_children[pair];
                goto string_ends;
            }

            // Along a longer string, known by its slot.
            size_t at = h;
            for (;;) {
                if (p == stop) {
                    hand_over();
                    const bool more = refill(e);
                    take_back();
                    if (!more) {
                        last_code = codes[at];
                        goto input_ended;
                    }
                    next = p[0];
                    after = p[1];
                }
                k = next;
                next = after;
                after = p[2];
                ++p;
                wanted = DEEP_PARENT | static_cast<uint32_t>(at) << 8 | k;
                h = slot_of(at, k);
                // Whether the home slot is in use comes from a bitmap small
                // enough to stay in the first-level cache: the end of a
                // string, which no predictor can know, is found out early.
                if (bit_set(slot_used, h)) {
                    if (keys[h] == wanted) {
                        at = h;
                        continue;
                    }
                    h = probe(t, h, wanted);
                    if (bit_set(slot_used, h)) {
                        at = h;
                        continue;
                    }
                }
                n = e.next_free;
                if (n < LZW_CODES) {
                    set_bit(t.slot_used.data(), h);
                    keys[h] = wanted;
                    codes[h] = static_cast<uint16_t>(n);
                    e.next_free = n + 1;
                }
                code = codes[at];
                goto string_ends;
            }
        }

    string_ends:
        // The string matched so far goes out; k begins the next one.
        if (e.bit >= FLUSH_BIT) {
            hand_over();
            const int r = flush_block(e);
            take_back();
            if (r)
                return r;
        }
        place(out, e.bit, e.pending, code, e.width);
        if (n >= e.max_code) {
            hand_over();
            const int r = grow(e);
            take_back();
            if (r)
                return r;
        }
        if (e.bit >= e.check_bit) {
            hand_over();
            const int r = ratio_check(e);
            take_back();
            if (r)
                return r;
        }
        prefix = k;
    }

input_ended:
    if (e.read_failed)
        return LZW_IO_ERROR;
    hand_over();
    if (int r = emit(e, last_code))
        return r;
    if (int r = emit(e, END_CODE))
        return r;
    if (e.bit != 0)
        return flush(io, (e.bit + 7) / 8);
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
