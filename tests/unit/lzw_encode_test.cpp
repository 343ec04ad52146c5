#include "kiv/lzwencode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "kiv/lzwdecode.h"
#include "lzw_reference.h"
#include "lzw_support.h"
#include "testdir.h"

namespace {

// The encoder over memory, its blocks exactly as large as it may use.
struct MemoryEncoder {
    std::unique_ptr<LzwEncodeTable> table = std::make_unique<LzwEncodeTable>();
    Bytes input = Bytes(LZW_INPUT_ROOM);
    Bytes output = Bytes(LZW_OUTPUT_BLOCK);

    int run(MemoryIo& m) {
        struct Bound {
            MemoryIo* m;
            LzwEncodeTable* table;
        } bound{&m, m.no_table ? nullptr : table.get()};
        LzwEncodeIo io;
        io.context = &bound;
        io.read = [](void* c, uint8_t* b, size_t n) { return MemoryIo::read(static_cast<Bound*>(c)->m, b, n); };
        io.write = [](void* c, const uint8_t* b, size_t n) {
            return MemoryIo::write(static_cast<Bound*>(c)->m, b, n);
        };
        io.table = [](void* c) { return static_cast<Bound*>(c)->table; };
        io.input = input.data();
        io.output = output.data();
        return lzw_encode(io);
    }
};

class LzwEncode : public ::testing::Test {
protected:
    void SetUp() override {
        archive_size = 0;
        archive_size_limit = 1073741824;
    }
    void TearDown() override { SetUp(); }

    // Encodes with the fixture's table, shared by the calls of a test as by
    // the members of a run.
    int encode(const Bytes& data) {
        io = MemoryIo{};
        io.input = data;
        running_crc = 0;
        return encoder.run(io);
    }
    MemoryEncoder encoder;
    MemoryIo io;
};

TEST_F(LzwEncode, KnownStreams) {
    struct Case {
        const char* name;
        Bytes input;
        const char* hex;
    };
    const Case cases[] = {
        {"empty input: 256 0 257", {}, "00 01 04 04"},
        {"ABABABA: 256 65 66 258 260 257", from_text("ABABABA"), "00 83 08 11 48 30 20"},
        {"ten A: 256 65 258 259 260 257", from_text("AAAAAAAAAA"), "00 83 08 1C 48 30 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive_size = 0;
        ASSERT_EQ(encode(c.input), LZW_OK);
        EXPECT_EQ(io.output, from_hex(c.hex));
        EXPECT_EQ(running_crc, crc_of(c.input));
        EXPECT_EQ(archive_size, static_cast<int32_t>(io.output.size()));
    }
}

Bytes mixed_data() {
    // Text, random bytes, runs and structured records in turn, so that the
    // dictionary fills, the ratio falls and rises, and clears of both kinds
    // happen many times.
    Bytes b;
    for (unsigned round = 0; round < 6; ++round) {
        const Bytes t = text_like(400000, round);
        b.insert(b.end(), t.begin(), t.end());
        const Bytes r = random_bytes(50000 + round * 20000, 100 + round);
        b.insert(b.end(), r.begin(), r.end());
        b.insert(b.end(), 30000 + round * 1000, static_cast<uint8_t>(round * 40));
        for (uint32_t i = 0; i < 20000; ++i) {
            const uint32_t v = i * (round + 3);
            b.insert(b.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), 0, 0, 0x7F, 'E'});
        }
    }
    return b;
}

struct Input {
    const char* name;
    Bytes data;
};

const std::vector<Input>& inputs() {
    static const std::vector<Input> all = {
        {"empty", {}},
        {"one byte", {0x41}},
        {"two bytes", {0x00, 0xFF}},
        {"8192 zero bytes", Bytes(8192, 0)},
        {"run of 2 MB", Bytes(2000000, 'a')},
        {"text", text_like(600000, 1)},
        {"random", random_bytes(300000, 2)},
        {"every byte value", [] {
             Bytes b;
             for (int r = 0; r < 300; ++r)
                 for (int v = 0; v < 256; ++v)
                     b.push_back(static_cast<uint8_t>(v * (r % 7 + 1)));
             return b;
         }()},
        {"mixed, several MB", mixed_data()},
    };
    return all;
}

// The fast encoder writes the very bytes of the plain sibling-list walk, in
// the same blocks, and its stream decodes to the input.
TEST_F(LzwEncode, MatchesThePlainEncoderAndDecodesBack) {
    MemoryDecoder decoder;
    for (const auto& in : inputs()) {
        SCOPED_TRACE(in.name);
        ASSERT_EQ(encode(in.data), LZW_OK);
        const ReferenceStream expected = reference_encode(in.data);
        ASSERT_EQ(io.output.size(), expected.bytes.size());
        EXPECT_TRUE(io.output == expected.bytes);
        EXPECT_EQ(io.writes, expected.flushes);
        EXPECT_EQ(running_crc, crc_of(in.data));

        // An empty input is coded as one zero byte.
        const Bytes decoded = in.data.empty() ? Bytes{0} : in.data;
        MemoryIo back;
        back.input = io.output;
        running_crc = 0;
        ASSERT_EQ(decoder.run(back), LZW_OK);
        EXPECT_TRUE(back.output == decoded);
        EXPECT_EQ(running_crc, crc_of(decoded));
    }
}

// A run of one byte makes codes 97, 258, 259, ...: the code sent when entry
// 512 is made is the last of 9 bits, the next one has 10.
TEST_F(LzwEncode, WidthGrowsAfterEntry512) {
    const size_t codes = 300;
    ASSERT_EQ(encode(Bytes(codes * (codes + 1) / 2, 'a')), LZW_OK);
    const auto walked = walk_codes(io.output);
    ASSERT_GT(walked.size(), codes);
    EXPECT_EQ(walked[0].code, CLEAR_CODE);
    EXPECT_EQ(walked[1].code, 'a');
    for (size_t j = 2; j <= codes; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(walked[j].code, 256 + j);
        EXPECT_EQ(walked[j].width, j <= 255 ? 9u : 10u);
    }
    EXPECT_EQ(walked.back().code, END_CODE);
}

// The two reasons to clear: a full dictionary (the clear code at 13 bits
// right after the code that would have made entry 8192) and a falling ratio
// (the clear code at the width of the moment). After either, the byte in
// hand starts the new dictionary as a 9-bit literal.
TEST_F(LzwEncode, ClearsOnFullDictionaryAndFallingRatio) {
    Bytes data = text_like(300000, 4);
    const Bytes noise = random_bytes(40000, 4);
    data.insert(data.end(), noise.begin(), noise.end());
    ASSERT_EQ(encode(data), LZW_OK);
    const auto walked = walk_codes(io.output);
    ASSERT_EQ(walked.back().code, END_CODE);
    ASSERT_EQ(walked.back().output, data.size());

    size_t full = 0, ratio = 0;
    for (size_t c = 1; c + 1 < walked.size(); ++c) {
        if (walked[c].code != CLEAR_CODE)
            continue;
        SCOPED_TRACE(c);
        if (walked[c].next_free == LZW_CODES) {
            ++full;
            EXPECT_EQ(walked[c].width, 13u);
        } else {
            ++ratio;
            EXPECT_EQ(walked[c].width, width_for(walked[c].next_free));
        }
        const CodeAt& after = walked[c + 1];
        EXPECT_EQ(after.width, 9u);
        ASSERT_LT(after.code, 256u);
        EXPECT_EQ(after.code, data[after.output]);
    }
    EXPECT_GT(full, 0u);
    EXPECT_GT(ratio, 0u);
}

// Every call starts a new dictionary in the same table, clearing only the
// bitmaps of the pairs and slots in use and leaving the entries of the old
// one in place. No entry of an earlier call may be found: texts that differ
// from call to call would then come out wrong. (The runs and their sizes
// also cover the generation counts that an earlier table wrapped around.)
TEST_F(LzwEncode, TableReusedOverManyRuns) {
    auto check = [&](const Bytes& in, unsigned run) {
        ASSERT_EQ(encode(in), LZW_OK);
        ASSERT_EQ(io.output, reference_encode(in).bytes) << "run " << run;
    };
    // Small texts, whose pairs differ from call to call.
    for (unsigned run = 0; run < 40; ++run)
        check(text_like(1500, run), run);
    // Large texts with many empty inputs between them.
    for (unsigned run = 0; run < 2 * 2047 + 2; ++run)
        check(run % 2047 == 0 ? text_like(30000, run) : Bytes{}, run);
}

// The encoder may read the two bytes behind a block (its input buffer has
// room for them) but never uses them: the stream is the same whatever they
// hold, also when strings run across the ends of blocks.
TEST_F(LzwEncode, BytesBehindTheBlockAreNotUsed) {
    for (size_t size : {LZW_INPUT_BLOCK - 1, LZW_INPUT_BLOCK, LZW_INPUT_BLOCK + 1, 3 * LZW_INPUT_BLOCK}) {
        SCOPED_TRACE(size);
        Bytes data = text_like(size, static_cast<unsigned>(size));
        std::fill(data.end() - 3, data.end(), uint8_t{'e'}); // a run up to the end
        const Bytes expected = reference_encode(data).bytes;
        for (uint8_t behind : {uint8_t{0}, uint8_t{'e'}, uint8_t{0xFF}}) {
            std::fill(encoder.input.begin() + LZW_INPUT_BLOCK, encoder.input.end(), behind);
            ASSERT_EQ(encode(data), LZW_OK);
            EXPECT_TRUE(io.output == expected);
        }
    }
}

TEST_F(LzwEncode, SizeLimit) {
    const Bytes data = text_like(150000, 7);
    ASSERT_EQ(encode(data), LZW_OK);
    const std::vector<size_t> blocks = io.writes;
    const Bytes stream = io.output;
    ASSERT_GE(blocks.size(), 3u);
    const auto total = static_cast<int32_t>(stream.size());

    struct Case {
        const char* name;
        int32_t limit;
        int result;
        size_t blocks_written;
    };
    const int32_t start = 5000;
    const Case cases[] = {
        {"limit equal to the size at the call", start, LZW_SIZE_LIMIT, 0},
        {"room for the first block only", start + static_cast<int32_t>(blocks[0]), LZW_SIZE_LIMIT, 1},
        {"one byte short of the whole stream", start + total - 1, LZW_SIZE_LIMIT, blocks.size() - 1},
        {"exactly the whole stream", start + total, LZW_OK, blocks.size()},
        {"no limit in practice", 1073741824, LZW_OK, blocks.size()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archive_size = start;
        archive_size_limit = c.limit;
        ASSERT_EQ(encode(data), c.result);
        EXPECT_EQ(io.writes, std::vector<size_t>(blocks.begin(), blocks.begin() + static_cast<ptrdiff_t>(c.blocks_written)));
        // The size counts the block that did not fit as well.
        size_t counted = 0;
        for (size_t b = 0; b < std::min(blocks.size(), c.blocks_written + (c.result == LZW_OK ? 0 : 1)); ++b)
            counted += blocks[b];
        EXPECT_EQ(archive_size, start + static_cast<int32_t>(counted));
    }

    // A short stream meets the limit at its one and only block.
    archive_size = archive_size_limit = 77;
    EXPECT_EQ(encode(from_text("ABABABA")), LZW_SIZE_LIMIT);
    EXPECT_TRUE(io.writes.empty());
    EXPECT_EQ(archive_size, 84);

    // Near the top of the 32-bit range the count does not wrap around.
    archive_size = archive_size_limit = INT32_MAX - 3;
    EXPECT_EQ(encode(data), LZW_SIZE_LIMIT);
    EXPECT_TRUE(io.writes.empty());
}

TEST_F(LzwEncode, ReadWriteAndTableFailures) {
    const Bytes data = text_like(100000, 8);
    for (long fail : {0L, 5L}) {
        SCOPED_TRACE(fail);
        io = MemoryIo{};
        io.input = data;
        io.fail_read = fail;
        EXPECT_EQ(encoder.run(io), LZW_IO_ERROR);
    }
    io = MemoryIo{};
    io.input = data;
    io.fail_write = 1;
    EXPECT_EQ(encoder.run(io), LZW_IO_ERROR);
    EXPECT_EQ(io.writes.size(), 1u);

    io = MemoryIo{};
    io.input = data;
    io.no_table = true;
    EXPECT_EQ(encoder.run(io), LZW_NO_MEMORY);
    EXPECT_TRUE(io.reads.empty());
}

// The archiver's bindings on real descriptors: the encoder takes the input
// from the handle's position to its end, the decoder stops at the end code
// of a member that other bytes follow, and DISCARD_HANDLE keeps nothing but
// the CRC.
using LzwHandles = TestDir;

TEST_F(LzwHandles, RoundTripThroughFiles) {
    archive_size = 0;
    archive_size_limit = 1073741824;
    const Bytes data = text_like(200000, 11);
    std::string with_head = "HEAD" + std::string(data.begin(), data.end());
    write_file("plain", with_head);

    int in = ::open("plain", O_RDONLY);
    int out = ::open("packed", O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::lseek(in, 4, SEEK_SET), 4);
    running_crc = 0;
    ASSERT_EQ(lzw_encode(in, out), LZW_OK);
    EXPECT_EQ(running_crc, crc_of(data));
    const Bytes stream = reference_encode(data).bytes;
    ASSERT_EQ(::write(out, "TRAILER", 7), 7);
    ::close(in);
    ::close(out);
    const std::string packed = read_file("packed");
    ASSERT_EQ(packed.size(), stream.size() + 7);
    EXPECT_TRUE(Bytes(packed.begin(), packed.end() - 7) == stream);

    in = ::open("packed", O_RDONLY);
    out = ::open("unpacked", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    running_crc = 0;
    ASSERT_EQ(lzw_decode(in, out), LZW_OK);
    EXPECT_EQ(running_crc, crc_of(data));
    ::close(out);
    EXPECT_EQ(read_file("unpacked"), with_head.substr(4));

    ASSERT_EQ(::lseek(in, 0, SEEK_SET), 0);
    running_crc = 0;
    EXPECT_EQ(lzw_decode(in, DISCARD_HANDLE), LZW_OK);
    EXPECT_EQ(running_crc, crc_of(data));
    ::close(in);

    in = ::open("plain", O_RDONLY);
    running_crc = 0;
    EXPECT_EQ(lzw_encode(in, DISCARD_HANDLE), LZW_OK);
    EXPECT_EQ(running_crc, crc_of(from_text(with_head)));
    ::close(in);

    // Bad descriptors fail as reads and writes do.
    EXPECT_EQ(lzw_decode(-1, DISCARD_HANDLE), LZW_IO_ERROR);
    in = ::open("plain", O_RDONLY);
    EXPECT_EQ(lzw_encode(in, -1), LZW_IO_ERROR);
    ::close(in);
}

} // namespace
