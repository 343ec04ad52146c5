#include "common/lzw.h"

#include <cstring>

#include "common/crc.h"

namespace {

constexpr size_t PAGE = 4096;
// A new string never starts beyond this point of the output area, so that
// the longest string and the overshoot of a wide copy still fit.
constexpr size_t OUTPUT_ROOM_END = LZW_OUTPUT_AREA - LZW_MAX_STRING - LZW_COPY_SLACK;

static_assert(LZW_HISTORY_SIZE >= LZW_BLOCK_SIZE + LZW_MAX_STRING,
              "the history must hold every byte not yet written and the previous string");
static_assert(OUTPUT_ROOM_END >= LZW_HISTORY_SIZE + PAGE + LZW_BLOCK_SIZE + LZW_MAX_STRING,
              "a move to the front must leave room for more than one block");

// Copies `length` bytes to `to` from `distance` bytes behind it, as a byte
// loop running forwards would: when the distance is shorter than the length
// the copy repeats the bytes it has just written. Writes and reads up to 15
// bytes beyond the string, which the callers keep room for.
inline void copy_back(uint8_t* to, size_t distance, size_t length) {
    const uint8_t* from = to - distance;
    if (distance >= 16 || length <= distance) {
        // Each piece is loaded before it is stored, so a piece may read the
        // bytes that the one before it has just written.
        for (size_t k = 0; k < length; k += 16) {
            uint8_t piece[16];
            std::memcpy(piece, from + k, 16);
            std::memcpy(to + k, piece, 16);
        }
        return;
    }
    for (size_t k = 0; k < length; ++k)
        to[k] = from[k];
}

struct Decoder {
    const LzwDecodeIo& io;
    LzwDecodeTable& t;
    uint8_t* window;
    size_t valid = 0;     // bytes of the window that came from the input
    uint32_t bit = 0;     // position of the next code in the window
    uint8_t* out;         // the output area
    size_t at = 0;        // where the next string goes
    size_t unwritten = 0; // the first byte not yet written
    uint32_t produced = 0; // bytes decoded so far, modulo 2^32

    // Reads into the window from `offset`, behind `kept_valid` bytes of
    // input already there; false when the read failed. Bytes the input did
    // not fill are cleared, so that a code reaching into them sees the same
    // bits every time (and is refused anyway).
    bool fill(size_t offset, size_t kept_valid) {
        long got = io.read(io.context, window + offset, LZW_WINDOW_SIZE - offset);
        if (got < 0 || static_cast<size_t>(got) > LZW_WINDOW_SIZE - offset)
            return false;
        // Once a read has come back short the input has ended: whatever a
        // later read brings would sit behind a gap.
        valid = kept_valid < offset ? kept_valid : offset + static_cast<size_t>(got);
        if (valid < LZW_WINDOW_SIZE)
            std::memset(window + valid, 0, LZW_WINDOW_SIZE - valid);
        return true;
    }

    // The next code of `width` bits, or -1 when the input failed or ran out.
    long next_code(unsigned width) {
        size_t i = bit >> 3;
        if (i >= LZW_REFILL_AT) {
            const size_t kept = LZW_WINDOW_SIZE - i;
            std::memmove(window, window + i, kept);
            if (!fill(kept, valid - i))
                return -1;
            bit &= 7;
            i = 0;
        }
        const unsigned shift = bit & 7;
        bit += width;
        // A code that reaches past the bytes read means the input ended
        // before the end code.
        if (bit > valid * 8)
            return -1;
        const uint32_t v = window[i] | static_cast<uint32_t>(window[i + 1]) << 8 |
                           static_cast<uint32_t>(window[i + 2]) << 16;
        return static_cast<long>((v >> shift) & ((1u << width) - 1));
    }

    bool write(size_t count) {
        if (io.write(io.context, out + unwritten, count) != static_cast<long>(count))
            return false;
        crc_block(out + unwritten, count);
        unwritten += count;
        return true;
    }

    // Makes room for one more string: writes a full block when one is
    // pending and moves the recent output to the front when the area is
    // nearly used up. False when the write failed.
    bool make_room() {
        if (at - unwritten >= LZW_BLOCK_SIZE && !write(LZW_BLOCK_SIZE))
            return false;
        if (at > OUTPUT_ROOM_END) {
            const size_t from = (at - LZW_HISTORY_SIZE) / PAGE * PAGE;
            std::memmove(out, out + from, at - from);
            at -= from;
            unwritten -= from;
        }
        return true;
    }

    bool write_rest() {
        while (at > unwritten) {
            const size_t n = at - unwritten < LZW_BLOCK_SIZE ? at - unwritten : LZW_BLOCK_SIZE;
            if (!write(n))
                return false;
        }
        return true;
    }

    int run() {
        if (!fill(0, 0))
            return LZW_IO_ERROR;
        // Every stream begins with a clear code.
        if (next_code(LZW_MIN_WIDTH) != CLEAR_CODE)
            return LZW_IO_ERROR;
        for (;;) {
            // Just after a clear code: a literal, and no new entry.
            unsigned width = LZW_MIN_WIDTH;
            unsigned next_free = FIRST_FREE_CODE;
            long first = next_code(width);
            if (first < 0 || first >= CLEAR_CODE)
                return LZW_IO_ERROR;
            if (!make_room())
                return LZW_IO_ERROR;
            unsigned prev = static_cast<unsigned>(first);
            uint32_t prev_origin = produced;
            size_t prev_length = 1;
            out[at++] = static_cast<uint8_t>(first);
            ++produced;

            for (;;) {
                const long got = next_code(width);
                if (got < 0)
                    return LZW_IO_ERROR;
                const auto code = static_cast<unsigned>(got);
                if (code == END_CODE)
                    return write_rest() ? LZW_OK : LZW_IO_ERROR;
                if (code == CLEAR_CODE)
                    break;
                // A code beyond the next entry names nothing; an entry beyond
                // 8191 has no code to name it.
                if (code > next_free || next_free >= LZW_CODES)
                    return LZW_IO_ERROR;
                if (!make_room())
                    return LZW_IO_ERROR;

                uint8_t* to = out + at;
                size_t length;
                if (code < CLEAR_CODE) {
                    *to = static_cast<uint8_t>(code);
                    length = 1;
                } else if (code < next_free) {
                    // Entries below next_free were all defined since the
                    // last clear code, so their lengths are bounded by
                    // LZW_MAX_STRING and their chains end in a literal.
                    length = t.length[code];
                    const uint32_t distance = produced - t.origin[code];
                    if (distance <= at) {
                        copy_back(to, distance, length);
                    } else {
                        unsigned c = code;
                        for (size_t k = length - 1; k > 0; --k) {
                            to[k] = t.suffix[c];
                            c = t.prefix[c];
                        }
                        to[0] = static_cast<uint8_t>(c);
                    }
                } else {
                    // The code being defined right now: the previous string
                    // and its own first byte. That string ends right here.
                    length = prev_length + 1;
                    copy_back(to, prev_length, length);
                }

                t.origin[next_free] = prev_origin;
                t.length[next_free] = static_cast<uint16_t>(prev_length + 1);
                t.prefix[next_free] = static_cast<uint16_t>(prev);
                t.suffix[next_free] = *to;
                ++next_free;
                if (next_free >= (1u << width) && width < LZW_MAX_WIDTH)
                    ++width;

                prev = code;
                prev_origin = produced;
                prev_length = length;
                at += length;
                produced += static_cast<uint32_t>(length);
            }
        }
    }
};

} // namespace

int lzw_decode(const LzwDecodeIo& io) {
    LzwDecodeTable* table = io.table(io.context);
    if (!table)
        return LZW_NO_MEMORY;
    Decoder d{io, *table, io.window, 0, 0, table->output.data()};
    return d.run();
}
