#include "common/lzw.h"

#include <bit>
#include <cstring>

#include "common/crc.h"

namespace {

constexpr size_t PAGE = 4096;
// A new string never starts beyond this point of the output area, so that
// the longest string and the overshoot of a wide copy still fit.
constexpr size_t OUTPUT_ROOM_END = LZW_OUTPUT_AREA - LZW_MAX_STRING - LZW_COPY_SLACK;

// The strings of the literals, every byte value at its own place, sit
// behind the output area.
constexpr size_t LITERALS_AT = LZW_OUTPUT_AREA;
constexpr size_t LITERALS_END = LITERALS_AT + CLEAR_CODE;
// Where the entries of the clear and end codes say their strings are.
constexpr uint32_t NOWHERE = 0x80000000u;

static_assert(LZW_HISTORY_SIZE >= LZW_BLOCK_SIZE + LZW_MAX_STRING,
              "the history must hold every byte not yet written and the previous string");
static_assert(OUTPUT_ROOM_END >= LZW_HISTORY_SIZE + PAGE + LZW_BLOCK_SIZE + LZW_MAX_STRING,
              "a move to the front must leave room for more than one block");

// Copies a string in pieces of 16 bytes, each loaded before it is stored,
// so that a piece may read what the one before it has just written: right
// for any source that ends before `to`, and for one that overlaps it by 16
// bytes or more. Writes up to 15 bytes beyond the string, which the output
// area keeps room for.
inline void copy_pieces(uint8_t* to, const uint8_t* from, size_t length) {
    size_t k = 0;
    do {
        uint8_t piece[16];
        std::memcpy(piece, from + k, 16);
        std::memcpy(to + k, piece, 16);
        k += 16;
    } while (k < length);
}

constexpr size_t READ_FAILED = SIZE_MAX;

// Reads into the window from `offset`, behind `kept_valid` bytes of input
// already there. Returns how many bytes of the window hold input, or
// READ_FAILED. Bytes the input did not fill are cleared, so that a code
// reaching into them sees the same bits every time (and is refused anyway).
size_t fill_window(const LzwDecodeIo& io, size_t offset, size_t kept_valid) {
    uint8_t* window = io.window;
    const long got = io.read(io.context, window + offset, LZW_WINDOW_SIZE - offset);
    if (got < 0 || static_cast<size_t>(got) > LZW_WINDOW_SIZE - offset)
        return READ_FAILED;
    // Once a read has come back short the input has ended: whatever a later
    // read brings would sit behind a gap.
    const size_t valid = kept_valid < offset ? kept_valid : offset + static_cast<size_t>(got);
    if (valid < LZW_WINDOW_SIZE)
        std::memset(window + valid, 0, LZW_WINDOW_SIZE - valid);
    return valid;
}

// Moves the bytes from `i` on to the front of the window and refills it.
size_t refill_window(const LzwDecodeIo& io, size_t i, size_t valid) {
    const size_t kept = LZW_WINDOW_SIZE - i;
    std::memmove(io.window, io.window + i, kept);
    return fill_window(io, kept, valid - i);
}

bool write_block(const LzwDecodeIo& io, const uint8_t* block, size_t count) {
    if (io.write(io.context, block, count) != static_cast<long>(count))
        return false;
    crc_block(block, count);
    return true;
}

// The four bytes at `p`, lowest first. A code needs three of them; the
// fourth is masked off with its high bits.
inline uint32_t load32(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
    }
}

constexpr unsigned ENTRY_LENGTH_SHIFT = 32;
constexpr unsigned ENTRY_PREFIX_SHIFT = 48;

inline uint64_t make_entry(uint32_t origin, size_t length, unsigned prefix) {
    return origin | static_cast<uint64_t>(length) << ENTRY_LENGTH_SHIFT |
           static_cast<uint64_t>(prefix) << ENTRY_PREFIX_SHIFT;
}

// The decoder keeps its whole state in locals: stores into the byte
// buffers could otherwise alias every field of a state record, and the
// compiler would reload them after each one.
int decode(const LzwDecodeIo& io, LzwDecodeTable& t) {
    const uint8_t* const window = io.window;
    // The arrays are reached through `t` itself, so that one register
    // holds all of them.
    uint8_t* const out = t.output.data();

    size_t at = 0;        // where the next string goes in the output area
    size_t unwritten = 0; // the first byte not yet written
    // An entry holds where its string was produced as a count of all the
    // bytes decoded (modulo 2^32); `shift` is that count at the start of
    // the output area, so that the string is found at its count minus
    // `shift`. It changes only when the output moves to the front.
    uint32_t shift = 0;
    // The literals are strings like any other, found behind the output
    // area, so that the decoder does not branch on whether a code is a
    // literal; their entries move along with the output. The entries of
    // the clear and end codes point far beyond it, which sends them the
    // slow way.
    for (unsigned c = 0; c < CLEAR_CODE; ++c) {
        t.entry[c] = make_entry(static_cast<uint32_t>(LITERALS_AT + c), 1, c);
        t.first[c] = static_cast<uint8_t>(c);
        out[LITERALS_AT + c] = static_cast<uint8_t>(c);
    }
    t.entry[CLEAR_CODE] = t.entry[END_CODE] = make_entry(NOWHERE, 0, 0);

    size_t valid = fill_window(io, 0, 0); // bytes of the window that hold input
    if (valid == READ_FAILED)
        return LZW_IO_ERROR;
    size_t bit = 0; // position of the next code in the window
    // Below this position a code needs neither a refill nor a test of the
    // input's end.
    auto quick_end = [&] {
        const size_t end = valid * 8 > LZW_MAX_WIDTH ? valid * 8 - LZW_MAX_WIDTH + 1 : 0;
        return end < LZW_REFILL_AT * 8 ? end : LZW_REFILL_AT * 8;
    };
    size_t quick_bits = quick_end();
    // Below this point a string needs neither a block written nor the
    // output moved to the front.
    size_t room_end = LZW_BLOCK_SIZE;

    uint32_t mask = (1u << LZW_MIN_WIDTH) - 1; // of the code width
    auto next_code = [&](unsigned width) -> long {
        size_t i = bit >> 3;
        if (i >= LZW_REFILL_AT) {
            valid = refill_window(io, i, valid);
            if (valid == READ_FAILED)
                return -1;
            quick_bits = quick_end();
            bit &= 7;
            i = 0;
        }
        const size_t s = bit & 7;
        bit += width;
        // A code that reaches past the bytes read means the input ended
        // before the end code.
        if (bit > valid * 8)
            return -1;
        return static_cast<long>((load32(window + i) >> s) & mask);
    };

    // Makes room for one more string: writes a full block when one is
    // pending and moves the recent output to the front when the area is
    // nearly used up. False when the write failed.
    auto make_room = [&]() -> bool {
        if (at - unwritten >= LZW_BLOCK_SIZE) {
            if (!write_block(io, out + unwritten, LZW_BLOCK_SIZE))
                return false;
            unwritten += LZW_BLOCK_SIZE;
        }
        if (at > OUTPUT_ROOM_END) {
            const size_t from = (at - LZW_HISTORY_SIZE) / PAGE * PAGE;
            std::memmove(out, out + from, at - from);
            at -= from;
            unwritten -= from;
            shift += static_cast<uint32_t>(from);
            for (unsigned c = 0; c < FIRST_FREE_CODE; ++c) {
                const auto origin = static_cast<uint32_t>(t.entry[c]) + static_cast<uint32_t>(from);
                t.entry[c] = (t.entry[c] & ~uint64_t{0xFFFFFFFF}) | origin;
            }
        }
        room_end = unwritten + LZW_BLOCK_SIZE;
        if (room_end > OUTPUT_ROOM_END + 1)
            room_end = OUTPUT_ROOM_END + 1;
        return true;
    };

    // Every stream begins with a clear code.
    if (next_code(LZW_MIN_WIDTH) != CLEAR_CODE)
        return LZW_IO_ERROR;
    for (;;) {
        // Just after a clear code: a literal, and no new entry.
        unsigned width = LZW_MIN_WIDTH;
        mask = (1u << LZW_MIN_WIDTH) - 1;
        unsigned next_free = FIRST_FREE_CODE;
        unsigned widen_at = 1u << LZW_MIN_WIDTH;
        // Codes below `defined` are decoded on the quick path; it falls to
        // 0 once entry 8191 exists, since no further entry can be made.
        unsigned defined = next_free;
        const long first = next_code(width);
        if (first < 0 || first >= CLEAR_CODE)
            return LZW_IO_ERROR;
        if (at >= room_end && !make_room())
            return LZW_IO_ERROR;
        unsigned prev = static_cast<unsigned>(first);
        uint32_t prev_origin = static_cast<uint32_t>(at) + shift;
        size_t prev_length = 1;
        out[at++] = static_cast<uint8_t>(first);

        for (;;) {
            unsigned code;
            if (bit < quick_bits) {
                code = (load32(window + (bit >> 3)) >> (bit & 7)) & mask;
                bit += width;
            } else {
                const long got = next_code(width);
                if (got < 0)
                    return LZW_IO_ERROR;
                code = static_cast<unsigned>(got);
            }
            uint8_t* to = out + at;
            uint64_t e = t.entry[code];
            size_t length = static_cast<uint16_t>(e >> ENTRY_LENGTH_SHIFT);
            unsigned head; // the first byte of the string
            if (code < defined && static_cast<uint32_t>(e) - shift < LITERALS_END && at < room_end) {
                // The quick way: a literal, or an entry defined since the
                // last clear code whose string is still in the output area.
                head = t.first[code];
                copy_pieces(to, out + (static_cast<uint32_t>(e) - shift), length);
            } else if (code < defined && code - CLEAR_CODE > END_CODE - CLEAR_CODE) {
                // The same, when the output needs room first or the string
                // was produced too long ago: its length is bounded by
                // LZW_MAX_STRING and its chain ends in a literal.
                if (at >= room_end && !make_room())
                    return LZW_IO_ERROR;
                to = out + at;
                head = t.first[code];
                e = t.entry[code];
                const uint32_t from = static_cast<uint32_t>(e) - shift;
                if (from < LITERALS_END) {
                    copy_pieces(to, out + from, length);
                } else {
                    // Rebuilt from its last byte back.
                    unsigned c = code;
                    for (size_t k = length - 1; k > 0; --k) {
                        to[k] = t.suffix[c];
                        c = static_cast<unsigned>(t.entry[c] >> ENTRY_PREFIX_SHIFT);
                    }
                    to[0] = static_cast<uint8_t>(c);
                }
            } else if (code == END_CODE) {
                while (at > unwritten) {
                    const size_t n = at - unwritten < LZW_BLOCK_SIZE ? at - unwritten : LZW_BLOCK_SIZE;
                    if (!write_block(io, out + unwritten, n))
                        return LZW_IO_ERROR;
                    unwritten += n;
                }
                return LZW_OK;
            } else if (code == CLEAR_CODE) {
                break;
            } else if (code == next_free && defined != 0) {
                // The code being defined right now: the previous string and
                // its own first byte. That string ends right here.
                if (at >= room_end && !make_room())
                    return LZW_IO_ERROR;
                to = out + at;
                head = t.first[prev];
                length = prev_length + 1;
                if (prev_length >= 16) {
                    copy_pieces(to, to - prev_length, length);
                } else {
                    for (size_t k = 0; k < length; ++k)
                        to[k] = to[k - prev_length];
                }
            } else {
                // A code beyond the next entry names nothing; an entry
                // beyond 8191 has no code to name it.
                return LZW_IO_ERROR;
            }

            // The new entry's last byte is the first of this string, kept
            // per entry: reading it back from the output right after the
            // wide store that wrote it would stall, since a one-byte load
            // cannot take its value from a wider store not yet in the cache.
            t.entry[next_free] = make_entry(prev_origin, prev_length + 1, prev);
            t.suffix[next_free] = static_cast<uint8_t>(head);
            t.first[next_free] = t.first[prev];
            defined = ++next_free;
            if (next_free >= widen_at) {
                if (width < LZW_MAX_WIDTH) {
                    ++width;
                    mask = mask * 2 + 1;
                    widen_at *= 2;
                } else {
                    defined = 0;
                }
            }

            prev = code;
            prev_origin = static_cast<uint32_t>(at) + shift;
            prev_length = length;
            at += length;
        }
    }
}

} // namespace

int lzw_decode(const LzwDecodeIo& io) {
    LzwDecodeTable* table = io.table(io.context);
    if (!table)
        return LZW_NO_MEMORY;
    return decode(io, *table);
}
