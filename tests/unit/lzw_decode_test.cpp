#include "common/lzw.h"

#include <gtest/gtest.h>

#include "lzw_support.h"

namespace {

class LzwDecode : public ::testing::Test {
protected:
    // Decodes `stream` with the fixture's table, which stays the same across
    // the calls of one test as it does across the members of one run.
    int decode(const Bytes& stream) {
        io = MemoryIo{};
        io.input = stream;
        running_crc = 0;
        return decoder.run(io);
    }
    MemoryDecoder decoder;
    MemoryIo io;
};

TEST_F(LzwDecode, KnownStreams) {
    struct Case {
        const char* name;
        const char* hex;
        Bytes expected;
    };
    const Case cases[] = {
        {"empty input: 256 0 257", "00 01 04 04", Bytes{0}},
        // 256 65 66 258 260 257: 260 is defined by its own use.
        {"ABABABA", "00 83 08 11 48 30 20", from_text("ABABABA")},
        // 256 65 258 259 260 257
        {"ten A", "00 83 08 1C 48 30 20", from_text("AAAAAAAAAA")},
        // The decoder stops at the end code; what follows is another member.
        {"stream followed by other bytes", "00 83 08 11 48 30 20 DC A7 C4 FD 02 01", from_text("ABABABA")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(decode(from_hex(c.hex)), LZW_OK);
        EXPECT_EQ(io.output, c.expected);
        EXPECT_EQ(running_crc, crc_of(c.expected));
    }
}

// Literal streams built by hand: their codes widen after 255, 767, 1,791
// and 3,839 codes, stay at 13 bits up to entry 8191, and the clear code that
// the full dictionary forces is read at 13 bits, the literal after it at 9.
TEST_F(LzwDecode, WidthGrowthAndFullDictionary) {
    Bytes data(7935 + 300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    const Bytes stream = literal_stream(data);
    // CLEAR; 255 codes of 9 bits, 512 of 10, 1024 of 11, 2048 of 12, 4096
    // of 13; CLEAR at 13; the remaining 300 codes at 9 and 10; END at 10.
    const size_t bits = 9 + 255 * 9 + 512 * 10 + 1024 * 11 + 2048 * 12 + 4096 * 13 + 13 +
                        255 * 9 + 45 * 10 + 10;
    ASSERT_EQ(stream.size(), (bits + 7) / 8);
    ASSERT_EQ(decode(stream), LZW_OK);
    EXPECT_EQ(io.output, data);
    EXPECT_EQ(running_crc, crc_of(data));
}

TEST_F(LzwDecode, OutputBlocks) {
    struct Case {
        size_t size;
        std::vector<size_t> writes;
    };
    const Case cases[] = {{1, {1}}, {8191, {8191}}, {8192, {8192}}, {8193, {8192, 1}}, {20000, {8192, 8192, 3616}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Bytes data = random_bytes(c.size, static_cast<unsigned>(c.size));
        ASSERT_EQ(decode(literal_stream(data)), LZW_OK);
        EXPECT_EQ(io.writes, c.writes);
        EXPECT_EQ(io.output, data);
        EXPECT_EQ(running_crc, crc_of(data));
    }
}

// Streams of several windows, shifted bit by bit, so that codes of every
// alignment straddle the refill point. The reads follow the window rule: a
// whole window first, then as many bytes as were consumed.
TEST_F(LzwDecode, CodesAcrossTheWindowRefill) {
    const Bytes data = random_bytes(30000, 3);
    for (unsigned pad = 0; pad < 8; ++pad) {
        SCOPED_TRACE(pad);
        BitWriter w;
        for (unsigned k = 0; k < pad; ++k) {
            w.put(CLEAR_CODE, 9);
            w.put('x', 9);
        }
        const Bytes stream = literal_stream(data, w);
        ASSERT_GT(stream.size(), 3 * LZW_WINDOW_SIZE);
        ASSERT_EQ(decode(stream), LZW_OK);
        ASSERT_EQ(io.output.size(), pad + data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), io.output.begin() + pad));
        ASSERT_GE(io.reads.size(), 4u);
        EXPECT_EQ(io.reads[0], LZW_WINDOW_SIZE);
        for (size_t r = 1; r < io.reads.size(); ++r) {
            EXPECT_GE(io.reads[r], LZW_REFILL_AT);
            EXPECT_LE(io.reads[r], LZW_WINDOW_SIZE - 1);
        }
    }
}

// Strings of every length, copied from recent output while it is held and
// rebuilt along their prefix chains once it is not.
TEST_F(LzwDecode, StringsNearAndFarBack) {
    BitWriter w;
    std::vector<size_t> length(LZW_CODES, 0);
    unsigned next_free = FIRST_FREE_CODE;
    size_t prev_length = 1;
    size_t produced = 1;
    w.put(CLEAR_CODE, 9);
    w.put('a', 9);
    auto put = [&](unsigned code) {
        const size_t n = code < CLEAR_CODE ? 1 : code < next_free ? length[code] : prev_length + 1;
        w.put(code, width_for(next_free));
        length[next_free++] = prev_length + 1;
        prev_length = n;
        produced += n;
    };
    // 258 (aa), 259 (aaa), ...: each code defined by its own use, up to a
    // string of 700 bytes.
    for (unsigned j = 2; j <= 700; ++j)
        put(next_free);
    const unsigned longest = next_free - 1;
    // Then the oldest entry, the longest and a recent one in turn, until the
    // first two lie far behind the output that is kept.
    for (unsigned r = 0; r < 3000; ++r)
        put(r % 3 == 0 ? FIRST_FREE_CODE + 1 : r % 3 == 1 ? longest : next_free - 2);
    w.put(END_CODE, width_for(next_free));
    const Bytes expected(produced, 'a');
    ASSERT_GT(expected.size(), 4 * LZW_OUTPUT_AREA);
    ASSERT_EQ(decode(w.bytes), LZW_OK);
    EXPECT_EQ(io.output.size(), expected.size());
    EXPECT_EQ(io.output, expected);
    EXPECT_EQ(running_crc, crc_of(expected));
}

TEST_F(LzwDecode, MalformedStreamsEndWithTwo) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    auto codes = [](std::vector<std::pair<unsigned, unsigned>> list) {
        BitWriter w;
        for (auto [code, width] : list)
            w.put(code, width);
        return w.bytes;
    };
    // A full dictionary followed by a literal instead of the clear code.
    BitWriter past_full;
    past_full.put(CLEAR_CODE, 9);
    for (unsigned j = 1, next_free = FIRST_FREE_CODE; j <= 7935; ++j) {
        past_full.put('q', width_for(next_free));
        next_free += j > 1;
    }
    past_full.put('q', 13);
    past_full.put(END_CODE, 13);

    const Case cases[] = {
        {"no input at all", {}},
        {"one byte", from_hex("00")},
        {"does not begin with a clear code", codes({{65, 9}, {END_CODE, 9}})},
        {"all ones", Bytes(64, 0xFF)},
        {"clear then clear", codes({{CLEAR_CODE, 9}, {CLEAR_CODE, 9}, {65, 9}, {END_CODE, 9}})},
        {"clear then end", codes({{CLEAR_CODE, 9}, {END_CODE, 9}})},
        {"clear then a string code", codes({{CLEAR_CODE, 9}, {258, 9}, {END_CODE, 9}})},
        {"code above next_free", codes({{CLEAR_CODE, 9}, {65, 9}, {259, 9}, {END_CODE, 9}})},
        {"code far above next_free", codes({{CLEAR_CODE, 9}, {65, 9}, {66, 9}, {511, 9}, {END_CODE, 9}})},
        {"ends before the end code", from_hex("00 83 08 11 48 30")},
        {"ends without an end code", codes({{CLEAR_CODE, 9}, {65, 9}})},
        {"an entry beyond 8191", past_full.bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.stream), LZW_IO_ERROR);
    }
}

// A stream cut anywhere before its end code is refused, however much of a
// window the last read filled.
TEST_F(LzwDecode, EveryTruncationEndsWithTwo) {
    const Bytes data = random_bytes(12000, 5);
    const Bytes stream = literal_stream(data);
    // The last byte holds the end code's high bits; anything shorter cuts it.
    for (size_t cut = 0; cut < stream.size(); cut += (cut > 8150 && cut < 8250) ? 1 : 97) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(decode(Bytes(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut))), LZW_IO_ERROR);
        // Whatever was written came out whole and in order.
        EXPECT_TRUE(std::equal(io.output.begin(), io.output.end(), data.begin()));
    }
}

TEST_F(LzwDecode, ReadWriteAndTableFailures) {
    const Bytes data = random_bytes(40000, 9);
    const Bytes stream = literal_stream(data);

    MemoryIo m;
    m.input = stream;
    m.fail_read = 0;
    EXPECT_EQ(decoder.run(m), LZW_IO_ERROR);

    m = MemoryIo{};
    m.input = stream;
    m.fail_read = 3; // a refill
    EXPECT_EQ(decoder.run(m), LZW_IO_ERROR);

    // A short write ends the call at once: no block after it.
    m = MemoryIo{};
    m.input = stream;
    m.fail_write = 2;
    running_crc = 0;
    EXPECT_EQ(decoder.run(m), LZW_IO_ERROR);
    EXPECT_EQ(m.writes, (std::vector<size_t>{8192, 8192}));
    EXPECT_EQ(running_crc, crc16_bytewise(0, data.data(), 2 * 8192));

    m = MemoryIo{};
    m.input = stream;
    m.no_table = true;
    EXPECT_EQ(decoder.run(m), LZW_NO_MEMORY);
    EXPECT_TRUE(m.reads.empty());
}

// The table is reused without being cleared: a second stream never sees
// the first one's entries.
TEST_F(LzwDecode, TableReusedAcrossStreams) {
    const Bytes first = literal_stream(random_bytes(9000, 1));
    ASSERT_EQ(decode(first), LZW_OK);
    // 258 right after its own definition would be "A" + "A" in a fresh
    // dictionary, whatever the first stream left in the table.
    const Bytes stream = from_hex("00 83 08 1C 48 30 20");
    ASSERT_EQ(decode(stream), LZW_OK);
    EXPECT_EQ(io.output, from_text("AAAAAAAAAA"));
}

} // namespace
