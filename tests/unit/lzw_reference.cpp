/*
 * Encodes a byte vector as LZW codes of 9 to 13 bits, packed low bit first into blocks. One
 * Reference object does one encoding: run() pulls bytes through fetch(), follows known strings
 * down the tree and gives the code of each finished one to emit(), which packs it and passes full
 * blocks to flush(). emit() also keeps the counters that decide when ratio_check() measures
 * compression. A clear code in mid-stream goes out before reset(), because reset() changes the
 * code width.
 */
#include "lzw_reference.h"

#include <algorithm>
#include <memory>

namespace {

struct Node {
    int16_t first_child = -1;
    int16_t next_sibling = -1;
    uint8_t byte = 0;
};

struct Reference {
    explicit Reference(const std::vector<uint8_t>& data) : input(data) {}
    const std::vector<uint8_t>& input;
    size_t input_at = 0;
    ReferenceStream result;

    // Indexed by code: 0 to 255 are the single bytes, 256 and 257 are the clear and end codes and
    // never become children, and new strings start at 258. The highest index, 8191, fits the
    // int16_t links, where -1 means none.
    std::vector<Node> node = std::vector<Node>(8192);
    unsigned prefix = 0;
    unsigned next_free = 258;
    unsigned w = 9;
    unsigned max_code = 512;
    unsigned bit_position = 0;
    uint8_t block[8192] = {};

    uint16_t bytes_in = 0;
    uint16_t bits_out = 0;
    uint16_t ratio = 0;
    bool check = false;
    int16_t countdown = 4000;

    // Input in blocks of 8,192 bytes, one byte at a time; false at the end.
    uint8_t in_block[8192] = {};
    size_t in_count = 0;
    size_t in_at = 0;
    bool fetch(unsigned& k) {
        if (in_at == in_count) {
            in_count = std::min<size_t>(8192, input.size() - input_at);
            std::copy_n(input.begin() + static_cast<ptrdiff_t>(input_at), in_count, in_block);
            input_at += in_count;
            in_at = 0;
            if (in_count == 0)
                return false;
        }
        k = in_block[in_at++];
        return true;
    }

    void flush(size_t count) {
        result.bytes.insert(result.bytes.end(), block, block + count);
        result.flushes.push_back(count);
    }

    void emit(unsigned code) {
        bits_out = static_cast<uint16_t>(bits_out + w);
        countdown = static_cast<int16_t>(countdown - static_cast<int16_t>(w));
        if (countdown <= 0)
            check = true;
        unsigned i = bit_position / 8;
        unsigned s = bit_position % 8;
        bit_position += w;
        // A code of up to 13 bits that starts at bit 0 to 7 touches at most three bytes, so
        // flushing from 8188 on keeps i + 2 inside the block. Byte i may already hold bits of the
        // previous code, so it moves to the front.
        if (i >= 8188) {
            flush(i);
            block[0] = block[i];
            bit_position = s + w;
            i = 0;
        }
        uint32_t v = (code << s) & 0xFFFFFF;
        if (s == 0)
            block[i] = static_cast<uint8_t>(v & 0xFF);
        else
            block[i] = static_cast<uint8_t>(block[i] | (v & 0xFF));
        block[i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
        block[i + 2] = static_cast<uint8_t>((v >> 16) & 0xFF);
    }

    void reset() {
        bytes_in = 0;
        bits_out = 0;
        ratio = 0;
        check = false;
        countdown = 4000;
        w = 9;
        max_code = 512;
        // Only the single-byte roots need unlinking; add_child() sets up every later node when its
        // code is used again.
        for (int r = 0; r < 256; ++r) {
            node[r].first_child = -1;
            node[r].next_sibling = -1;
        }
        next_free = 258;
    }

    // Keeps a running ratio, seven parts old to one part new, cut to 16 bits at each step; wider
    // types could move the clear codes. With ratio 0, 1000 bytes in and 4003 bits out, 256000 /
    // 4003 gives 63, fresh is 252 and ratio becomes 31. A fresh value below ratio clears the
    // dictionary.
    void ratio_check() {
        if (bits_out >= 32000) {
            bytes_in = static_cast<uint16_t>(bytes_in / 4);
            bits_out = static_cast<uint16_t>(bits_out / 4);
        }
        uint16_t fresh;
        if (bits_out == 0) {
            fresh = 65535;
        } else {
            uint32_t dividend = static_cast<uint32_t>(bytes_in) * 256;
            uint16_t quotient = static_cast<uint16_t>(dividend / bits_out);
            fresh = static_cast<uint16_t>(quotient * 4);
        }
        if (fresh >= ratio) {
            uint16_t seven = static_cast<uint16_t>(ratio * 7);
            uint16_t sum = static_cast<uint16_t>(seven + fresh);
            ratio = static_cast<uint16_t>(sum / 8);
        } else {
            bytes_in = 0;
            bits_out = 0;
            emit(256);
            reset();
        }
        check = false;
        countdown = 4000;
    }

    // Searches the children of `parent` for `k`, first child then siblings.
    int find_child(unsigned parent, unsigned k) const {
        for (int c = node[parent].first_child; c != -1; c = node[static_cast<size_t>(c)].next_sibling)
            if (node[static_cast<size_t>(c)].byte == k)
                return c;
        return -1;
    }

    void add_child(unsigned parent, unsigned n, unsigned k) {
        node[n].first_child = -1;
        node[n].next_sibling = -1;
        node[n].byte = static_cast<uint8_t>(k);
        if (node[parent].first_child == -1) {
            node[parent].first_child = static_cast<int16_t>(n);
            return;
        }
        int last = node[parent].first_child;
        while (node[static_cast<size_t>(last)].next_sibling != -1)
            last = node[static_cast<size_t>(last)].next_sibling;
        node[static_cast<size_t>(last)].next_sibling = static_cast<int16_t>(n);
    }

    void run() {
        reset();
        // Comes after reset(), so its 9 bits stay counted, unlike those of later clear codes.
        emit(256);
        unsigned k = 0;
        bytes_in = static_cast<uint16_t>(bytes_in + 1);
        // Empty input still sends code 0 between the clear and end codes, giving the bytes 00 01
        // 04 04.
        if (!fetch(k))
            k = 0;
        prefix = k;
        for (;;) {
            bytes_in = static_cast<uint16_t>(bytes_in + 1);
            if (!fetch(k))
                break;
            int child = find_child(prefix, k);
            if (child != -1) {
                prefix = static_cast<unsigned>(child);
                continue;
            }
            unsigned n = next_free;
            if (n < 8192) {
                add_child(prefix, n, k);
                ++next_free;
            }
            emit(prefix);
            // At n = 512 the width becomes 10 and max_code 1024. At n = 8192, with 13 bits, no
            // entry was added and the full dictionary is cleared.
            if (n >= max_code) {
                if (w == 13) {
                    emit(256);
                    reset();
                } else {
                    w = w + 1;
                    max_code = 2 * max_code;
                }
            }
            if (check)
                ratio_check();
            prefix = k;
        }
        emit(prefix);
        emit(257);
        if (bit_position != 0)
            flush((bit_position + 7) / 8);
    }
};

} // namespace

ReferenceStream reference_encode(const std::vector<uint8_t>& input) {
    auto r = std::make_unique<Reference>(input);
    r->run();
    return r->result;
}
