// A fresh archive made by the built archiver, compared byte for byte with
// one laid out here from the format's rules alone: the header, each entry
// field by field with its CRC, the separators, the data and the terminator.
// Compressed data cannot be predicted here without a second encoder, so it is
// taken from the archive and checked by decoding it back to the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/lzw.h"
#include "testdir.h"

namespace {

using Bytes = std::string;

// Goes out low byte first, so 0x1298 is written as 98 12. The shifts make the layout independent
// of the host's byte order.
void le16(Bytes& b, unsigned v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>((v >> 8) & 0xFF);
}
void le32(Bytes& b, unsigned long v) {
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
uint16_t crc(const Bytes& b) {
    return crc16_bytewise(0, reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

// The callbacks' shared state, reached through the context pointer. `in` is borrowed, so the
// stream must outlive the decode; `at` stays within its size, which keeps the subtraction in the
// read callback from wrapping.
struct InMemory {
    const Bytes* in = nullptr;
    size_t at = 0;
    Bytes out;
};

// Expands an LZW stream held in memory.
std::optional<Bytes> decode(const Bytes& stream) {
    // Table and window are static, so every call reuses them and neither takes up stack.
    static LzwDecodeTable table;
    static uint8_t window[LZW_WINDOW_SIZE];
    InMemory m;
    m.in = &stream;
    LzwDecodeIo io;
    io.context = &m;
    // Hands out at most what is left and returns 0 once the stream is used up, so a stream without
    // an end code cannot run past the buffer.
    io.read = [](void* c, uint8_t* buf, size_t n) -> long {
        auto* m = static_cast<InMemory*>(c);
        size_t k = std::min(n, m->in->size() - m->at);
        std::memcpy(buf, m->in->data() + m->at, k);
        m->at += k;
        return static_cast<long>(k);
    };
    io.write = [](void* c, const uint8_t* buf, size_t n) -> long {
        static_cast<InMemory*>(c)->out.append(reinterpret_cast<const char*>(buf), n);
        return static_cast<long>(n);
    };
    io.table = [](void*) { return &table; };
    io.window = window;
    if (lzw_decode(io) != LZW_OK)
        return std::nullopt;
    return m.out;
}

struct File {
    std::string path;   // as given to the archiver
    std::string short_name;
    std::string long_name; // empty: none
    std::string dir;       // empty: none
    Bytes data;
    uint16_t date, time;
    std::string stamp;  // for touch
};

using AddGolden = TestDir;

TEST_F(AddGolden, FreshArchiveIsExactlyTheFormat) {
    const char* kiv = std::getenv("KIV");
    if (!kiv)
        GTEST_SKIP() << "KIV names no archiver";
    ::setenv("TZ", "UTC", 1);

    Bytes text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i % 17) + " of some text that packs well\n";
    Bytes noise;
    // A fixed seed gives the same noise on every run. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (int i = 0; i < 2000; ++i) {
        x = x * 1103515245 + 12345;
        noise += static_cast<char>(x >> 24);
    }
    std::vector<File> files = {
        {"B.bin", "b.bin", "B.bin", "", noise, 0x1298, 0x70AF, "1989-04-24 14:05:30"},
        {"a.txt", "a.txt", "", "", text, 0x2A21, 0x0000, "2001-01-01 00:00:00"},
        {"empty", "empty", "", "", "", 0x0021, 0x0001, "1980-01-01 00:00:02"},
        {"sub/Long-Name.text", "long-nam.tex", "Long-Name.text", "sub", text.substr(0, 900), 0x5A9F,
         0xBF7D, "2025-04-31 23:59:58"},
    };
    files[3].stamp = "2025-04-30 23:59:58";
    // Years since 1980, month and day share 16 bits: 45 << 9 | 4 << 5 | 30 is 0x5A9E. The time
    // keeps seconds halved, so 58 becomes 29.
    files[3].date = static_cast<uint16_t>((2025 - 1980) << 9 | 4 << 5 | 30);
    files[3].time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
    std::filesystem::create_directory("sub");
    for (const File& f : files) {
        write_file(f.path, f.data);
        // touch inherits the TZ set above, so the stamps mean the same moment whatever the host's
        // time zone.
        std::string touch = "touch -d '" + f.stamp + "' '" + f.path + "'";
        ASSERT_EQ(std::system(touch.c_str()), 0);
    }
    // The names must stand in the order of `files`, because the loop below lays out the entries in
    // that order.
    std::string command = std::string(kiv) + " a arc B.bin a.txt empty sub/Long-Name.text >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes archive = read_file("arc.kiv");

    // The explicit length keeps the two NULs; without it the string would end after 0x1A.
    Bytes want("KIV 2.00 Archive.\x1a\0\0", 20);
    le32(want, 0xFDC4A7DC);
    // 42 is the header's own length, where the first entry starts. The next field is its negative,
    // so the two add up to zero in 32 bits.
    le32(want, 42);
    le32(want, 0xFFFFFFD6);
    want += std::string("\x02\x00\x01", 3);
    le32(want, 0);
    le16(want, 0);
    want += '\x01';
    ASSERT_EQ(want.size(), 42u);

    for (const File& f : files) {
        SCOPED_TRACE(f.path);
        const size_t entry_at = want.size();
        // Name lengths include the closing NUL, and 0 means the name is absent.
        const size_t lnl = f.long_name.empty() ? 0 : f.long_name.size() + 1;
        const size_t dnl = f.dir.empty() ? 0 : f.dir.size() + 1;
        // The 10 bytes are the two length bytes and the eight zero bytes after the names. For
        // B.bin this gives 6 + 0 + 10 = 16, so its data starts at 42 + 56 + 16 + 5 = 119.
        const size_t varlen = lnl + dnl + 10;
        const size_t data_at = entry_at + 56 + varlen + 5;
        ASSERT_LE(data_at, archive.size());

        // Data: a file that compression does not shrink is stored.
        Bytes stored = f.data;
        int method = 0;
        // Reads the low three bytes of the stored size at offset 24, plenty for these small files.
        // The casts stop bytes above 0x7F from being sign-extended.
        const uint32_t stored_size = archive.size() >= entry_at + 28
                                         ? static_cast<uint8_t>(archive[entry_at + 24]) |
                                               static_cast<uint8_t>(archive[entry_at + 25]) << 8 |
                                               static_cast<uint8_t>(archive[entry_at + 26]) << 16
                                         : 0;
        if (archive[entry_at + 5] == 1) {
            method = 1;
            stored = archive.substr(data_at, stored_size);
            auto decoded = decode(stored);
            ASSERT_TRUE(decoded) << "the stream does not decode";
            EXPECT_EQ(*decoded, f.data);
            EXPECT_LT(stored.size(), f.data.size());
        }
        // Offsets count from the start of the archive; the last entry's points at the terminator.
        const size_t next = data_at + stored.size();

        Bytes e;
        le32(e, 0xFDC4A7DC);
        e += '\x02';
        e += static_cast<char>(method);
        le32(e, next);
        le32(e, data_at);
        le16(e, f.date);
        le16(e, f.time);
        // Taken over the original bytes, even when the entry holds compressed data.
        le16(e, crc(f.data));
        le32(e, f.data.size());
        le32(e, stored.size());
        e += std::string("\x01\x00\x00\x00", 4); // version 1.0, live, structure 0
        le32(e, 0);
        le16(e, 0);
        Bytes name13 = f.short_name;
        name13.resize(13, '\0');
        e += name13;
        le16(e, varlen);
        e += '\x7F';
        le16(e, 0); // the entry CRC, filled in below
        e += static_cast<char>(lnl);
        e += static_cast<char>(dnl);
        if (lnl)
            e += f.long_name + '\0';
        if (dnl)
            e += f.dir + '\0';
        e += Bytes(8, '\0'); // origin, attributes, generation flags and number
        ASSERT_EQ(e.size(), 56 + varlen);
        // The entry CRC covers the whole entry with its own field still zero, so it has to be
        // computed before offsets 54 and 55 are filled in.
        uint16_t ecrc = crc(e);
        e[54] = static_cast<char>(ecrc & 0xFF);
        e[55] = static_cast<char>(ecrc >> 8);
        want += e;
        want += Bytes("@)#(\0", 5);
        want += stored;
    }
    Bytes terminator;
    le32(terminator, 0xFDC4A7DC);
    terminator += '\x02';
    // Brings the terminator to 54 bytes; the last two, in the place of the entry CRC, make it 56,
    // a fixed part with no names behind it.
    terminator += Bytes(49, '\0');
    terminator += "\xFC\x83";
    want += terminator;

    // Not fatal, so that after a size mismatch the loop still reports the first differing byte.
    EXPECT_EQ(archive.size(), want.size());
    for (size_t i = 0; i < std::min(archive.size(), want.size()); ++i)
        ASSERT_EQ(static_cast<uint8_t>(archive[i]), static_cast<uint8_t>(want[i])) << "at byte " << i;
}

} // namespace
