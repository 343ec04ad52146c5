// What the LZW tests share: the coders bound to memory, with every read and
// write recorded and failures on request; a bit writer for streams built by
// hand; and a walker that lists a stream's codes by the format's own rules.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/lzw.h"

using Bytes = std::vector<uint8_t>;

inline Bytes from_hex(const std::string& hex) {
    Bytes b;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return b;
}

inline Bytes from_text(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline uint16_t crc_of(const Bytes& b) { return crc16_bytewise(0, b.data(), b.size()); }

inline Bytes random_bytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<uint8_t>(rng());
    return b;
}

// Words drawn with a skewed distribution: compresses about like prose.
inline Bytes text_like(size_t n, unsigned seed) {
    static const char* const words[] = {
        "the ",  "archive ", "of ",    "member ", "and ",     "a ",     "file ",   "is ",
        "to ",   "stored ",  "in ",    "with ",   "data\n",   "CRC ",   "header ", "entry ",
        "name ", "by ",      "code ",  "stream ", "dictionary ", "byte ", "size ", "block\n",
        "{ ",    "} ",       "int ",   "return ", "if (",     ") ",     "= ",      "0;\n"};
    constexpr size_t count = sizeof words / sizeof words[0];
    std::mt19937 rng(seed);
    std::geometric_distribution<size_t> pick(0.12);
    Bytes b;
    b.reserve(n + 16);
    while (b.size() < n) {
        const char* w = words[pick(rng) % count];
        while (*w && b.size() < n)
            b.push_back(static_cast<uint8_t>(*w++));
    }
    return b;
}

// Writes codes least significant bit first.
struct BitWriter {
    Bytes bytes;
    size_t bit = 0;
    void put(unsigned code, unsigned width) {
        for (unsigned k = 0; k < width; ++k, ++bit) {
            if (bit / 8 >= bytes.size())
                bytes.push_back(0);
            if (code >> k & 1)
                bytes[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
        }
    }
};

// The width the next code is read at, by the format's rule, when entries
// up to next_free - 1 are defined.
inline unsigned width_for(unsigned next_free) {
    unsigned w = LZW_MIN_WIDTH;
    while (w < LZW_MAX_WIDTH && next_free >= (1u << w))
        ++w;
    return w;
}

// A stream that sends every byte as a literal, with the widths the format
// prescribes and a clear code (at 13 bits) whenever the dictionary is full.
// Built without the encoder, so that it checks the decoder on its own.
inline Bytes literal_stream(const Bytes& data, BitWriter w = {}) {
    w.put(CLEAR_CODE, LZW_MIN_WIDTH);
    unsigned next_free = FIRST_FREE_CODE;
    bool after_clear = true;
    for (uint8_t byte : data) {
        if (next_free == LZW_CODES) {
            w.put(CLEAR_CODE, LZW_MAX_WIDTH);
            next_free = FIRST_FREE_CODE;
            after_clear = true;
        }
        w.put(byte, width_for(next_free));
        if (!after_clear)
            ++next_free;
        after_clear = false;
    }
    w.put(END_CODE, width_for(next_free));
    return w.bytes;
}

// One code of a stream as the format reads it.
struct CodeAt {
    unsigned code;
    unsigned width;
    unsigned next_free; // before the code
    size_t output;      // bytes decoded before it
};

// Lists the codes up to END_CODE; stops early (without END_CODE in the
// list) at anything malformed.
inline std::vector<CodeAt> walk_codes(const Bytes& stream) {
    std::vector<CodeAt> codes;
    std::vector<size_t> length(LZW_CODES, 0);
    size_t bit = 0, output = 0, prev_length = 0;
    unsigned next_free = FIRST_FREE_CODE;
    bool after_clear = false;
    for (;;) {
        const unsigned w = width_for(next_free);
        if (bit + w > stream.size() * 8)
            return codes;
        unsigned code = 0;
        for (unsigned k = 0; k < w; ++k, ++bit)
            code |= (stream[bit / 8] >> (bit % 8) & 1u) << k;
        codes.push_back({code, w, next_free, output});
        if (code == END_CODE)
            return codes;
        if (code == CLEAR_CODE) {
            next_free = FIRST_FREE_CODE;
            after_clear = true;
            continue;
        }
        if (code > next_free || (code >= CLEAR_CODE && after_clear))
            return codes;
        const size_t len = code < CLEAR_CODE ? 1 : code < next_free ? length[code] : prev_length + 1;
        if (!after_clear) {
            if (next_free == LZW_CODES)
                return codes;
            length[next_free++] = prev_length + 1;
        }
        after_clear = false;
        prev_length = len;
        output += len;
    }
}

// Both coders bound to memory. Reads hand out the input in pieces of up to
// the size asked; failures are set up by the index of the read or write
// that fails.
struct MemoryIo {
    Bytes input;
    size_t at = 0;
    Bytes output;
    std::vector<size_t> reads;  // sizes asked for
    std::vector<size_t> writes; // sizes written
    long fail_read = -1;
    long fail_write = -1;
    bool no_table = false;

    static long read(void* context, uint8_t* buffer, size_t count) {
        auto& m = *static_cast<MemoryIo*>(context);
        if (static_cast<long>(m.reads.size()) == m.fail_read)
            return -1;
        m.reads.push_back(count);
        const size_t n = std::min(count, m.input.size() - m.at);
        std::copy_n(m.input.begin() + static_cast<ptrdiff_t>(m.at), n, buffer);
        m.at += n;
        return static_cast<long>(n);
    }
    static long write(void* context, const uint8_t* buffer, size_t count) {
        auto& m = *static_cast<MemoryIo*>(context);
        if (static_cast<long>(m.writes.size()) == m.fail_write)
            return static_cast<long>(count / 2);
        m.writes.push_back(count);
        m.output.insert(m.output.end(), buffer, buffer + count);
        return static_cast<long>(count);
    }
};

// The decoder over memory, with a window of exactly its size so that the
// address sanitizer sees any access beyond it.
struct MemoryDecoder {
    std::unique_ptr<LzwDecodeTable> table = std::make_unique<LzwDecodeTable>();
    Bytes window = Bytes(LZW_WINDOW_SIZE);

    int run(MemoryIo& m) {
        struct Bound {
            MemoryIo* m;
            LzwDecodeTable* table;
        } bound{&m, m.no_table ? nullptr : table.get()};
        LzwDecodeIo io;
        io.context = &bound;
        io.read = [](void* c, uint8_t* b, size_t n) { return MemoryIo::read(static_cast<Bound*>(c)->m, b, n); };
        io.write = [](void* c, const uint8_t* b, size_t n) {
            return MemoryIo::write(static_cast<Bound*>(c)->m, b, n);
        };
        io.table = [](void* c) { return static_cast<Bound*>(c)->table; };
        io.window = window.data();
        return lzw_decode(io);
    }
};
