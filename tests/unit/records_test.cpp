/*
 * Checks that archive headers and directory entries turn into bytes and back, with integers stored
 * low byte first. The tests start from byte images such as NEW_HEADER and worked_entry, change
 * bytes by offset, decode, and compare fields or encode again. Within an entry the tag is at 0,
 * the short name at 38, the variable length at 51 and the entry CRC at 54; the variable part
 * starts at 56. A mismatch of that CRC does not stop decoding but is left in entry_crc_error for
 * the caller.
 */
#include "common/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/crc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The header every new archive starts with.
const Bytes NEW_HEADER = {
    0x4B, 0x49, 0x56, 0x20, 0x32, 0x2E, 0x30, 0x30, 0x20, 0x41, // "KIV 2.00 A"
    0x72, 0x63, 0x68, 0x69, 0x76, 0x65, 0x2E, 0x1A, 0x00, 0x00, // "rchive.", 1A, NUL NUL
    0xDC, 0xA7, 0xC4, 0xFD,                                     // tag
    0x2A, 0x00, 0x00, 0x00,                                     // first entry at 42
    0xD6, 0xFF, 0xFF, 0xFF,                                     // its check, -42
    0x02, 0x00, 0x01,                                           // version 2.0, type 1
    0x00, 0x00, 0x00, 0x00,                                     // comment offset
    0x00, 0x00,                                                 // comment length
    0x01,                                                       // limit 1, generations off
};

// readme.txt, 1000 bytes packed into 450, at offset 42 with its data at 113.
Bytes worked_entry() {
    // The record takes 66 bytes, from 42 to 108, and five more bytes precede the data at 113. The
    // data ends at 113 + 450 = 563, where the next entry starts. Date 0x1298 holds 9 years after
    // 1980, month 4 and day 24; time 0x70AF holds hour 14, minute 5 and 15 two-second units.
    Bytes b = {
        0xDC, 0xA7, 0xC4, 0xFD, // tag
        0x02, 0x01,             // type 2, method 1
        0x33, 0x02, 0x00, 0x00, // next entry at 563
        0x71, 0x00, 0x00, 0x00, // data at 113
        0x98, 0x12, 0xAF, 0x70, // 1989-04-24 14:05:30
        0x34, 0x12,             // data CRC
        0xE8, 0x03, 0x00, 0x00, // 1000 bytes
        0xC2, 0x01, 0x00, 0x00, // stored in 450
        0x01, 0x00, 0x00, 0x00, // version 1.0, live, structure 0
        0x00, 0x00, 0x00, 0x00, // comment offset
        0x00, 0x00,             // comment length
    };
    for (char c : std::string("readme.txt"))
        b.push_back(static_cast<uint8_t>(c));
    b.insert(b.end(), 3, 0);                            // the rest of the short name
    b.insert(b.end(), {0x0A, 0x00, 0x7F, 0x47, 0x91}); // variable length 10, no zone, entry CRC
    // Two name lengths of one byte, two bytes of origin, three of attributes, one of flags and two
    // of number make the variable length of 10.
    b.insert(b.end(), 10, 0);                           // names absent, origin, attributes, generations
    return b;
}

Bytes encode(const DirEntry& e) {
    std::array<uint8_t, ENTRY_BUFFER_SIZE> buf{};
    size_t n = encode_entry(buf, e);
    return Bytes(buf.begin(), buf.begin() + n);
}

TEST(Records, LittleEndianOnAnyHost) {
    const Bytes tag = {0xDC, 0xA7, 0xC4, 0xFD};
    EXPECT_EQ(get32(tag, 0), ARCHIVE_TAG);
    // Offset 1 holds A7 then C4, which shows the low byte first and a position that need not be
    // even.
    EXPECT_EQ(get16(tag, 1), 0xC4A7);
    Bytes out(4);
    put32(out, 0, ARCHIVE_TAG);
    EXPECT_EQ(out, tag);
}

TEST(Records, NewArchiveHeaderBytes) {
    std::array<uint8_t, HEADER_SIZE> buf{};
    ASSERT_EQ(encode_header(buf, new_archive_header()), HEADER_SIZE);
    EXPECT_EQ(Bytes(buf.begin(), buf.end()), NEW_HEADER);

    ArchiveHeader h;
    decode_header(h, NEW_HEADER);
    EXPECT_EQ(h.tag, ARCHIVE_TAG);
    EXPECT_EQ(h.first_entry_offset, 42u);
    EXPECT_TRUE(header_consistent(h));
    EXPECT_EQ(h.generation_settings, 1);
}

TEST(Records, OldHeaderIgnoresItsOptionalPart) {
    // A first entry at 34 leaves no room for the optional fields, so bytes 34 to 41 are ignored
    // and the fields read 0. The check is the negated offset: -34 ends in 0xDE, and its higher
    // bytes stay 0xFF as for -42.
    Bytes b = NEW_HEADER;
    b[24] = 34;                 // first entry right after a 34-byte header
    b[28] = 0xDE;               // check -34
    b[34] = 1;                  // these belong to the first entry now
    b[39] = 0x10;
    b[41] = 0x83;
    ArchiveHeader h;
    decode_header(h, b);
    EXPECT_EQ(h.header_type, 0);
    EXPECT_EQ(h.comment_offset, 0u);
    EXPECT_EQ(h.comment_length, 0);
    EXPECT_EQ(h.generation_settings, 0);
    EXPECT_TRUE(header_consistent(h));

    std::array<uint8_t, HEADER_SIZE> buf{};
    EXPECT_EQ(encode_header(buf, h), OLD_HEADER_SIZE);
}

TEST(Records, ShortHeaderReadsMissingBytesAsZero) {
    // The comment offset takes bytes 35 to 38, and 38 is the first missing one, so its top byte
    // counts as zero.
    Bytes b(NEW_HEADER.begin(), NEW_HEADER.begin() + 38); // cut inside the comment offset
    b[35] = 0x99;
    ArchiveHeader h;
    decode_header(h, b);
    EXPECT_EQ(h.header_type, 1);
    EXPECT_EQ(h.comment_offset, 0x99u);
    EXPECT_EQ(h.comment_length, 0);
}

TEST(Records, TerminatorBytes) {
    Bytes expected = {0xDC, 0xA7, 0xC4, 0xFD, 0x02};
    expected.insert(expected.end(), 49, 0);
    expected.insert(expected.end(), {0xFC, 0x83});
    EXPECT_EQ(encode(terminator_entry()), expected);

    DirEntry t;
    decode_entry(t, expected);
    EXPECT_EQ(t.entry_crc_error, 0);
    EXPECT_EQ(t.next_offset, 0u);
}

TEST(Records, WorkedEntryRoundTrip) {
    const Bytes bytes = worked_entry();
    ASSERT_EQ(bytes.size(), 66u);
    DirEntry e;
    decode_entry(e, bytes);
    EXPECT_EQ(e.entry_crc_error, 0);
    EXPECT_EQ(e.method, METHOD_LZW);
    EXPECT_EQ(e.next_offset, 563u);
    EXPECT_EQ(e.data_offset, 113u);
    EXPECT_EQ(e.file_date, 0x1298);
    EXPECT_EQ(e.file_time, 0x70AF);
    EXPECT_EQ(e.unpacked_size, 1000u);
    EXPECT_EQ(e.stored_size, 450u);
    EXPECT_EQ(short_name_of(e), "readme.txt");
    EXPECT_EQ(e.variable_length, 10);
    EXPECT_EQ(e.timezone, 127);
    EXPECT_EQ(encode(e), bytes);
}

TEST(Records, EntryCrcCoversExactlyTheRecord) {
    const Bytes bytes = worked_entry();
    Bytes longer = bytes;
    longer.insert(longer.end(), {0x40, 0x29, 0x23, 0x28, 0x00}); // what follows the record
    for (size_t i = 0; i < longer.size(); ++i) {
        if (i == 4 || i == 54 || i == 55)
            continue; // the entry type (a type 1 entry has no CRC) and the CRC itself
        Bytes damaged = longer;
        damaged[i] ^= 0x20;
        DirEntry e;
        decode_entry(e, damaged);
        SCOPED_TRACE(i);
        if (i < 66)
            EXPECT_NE(e.entry_crc_error, 0);
        else
            EXPECT_EQ(e.entry_crc_error, 0);
    }
}

TEST(Records, NamesAndGenerationsRoundTrip) {
    DirEntry e = terminator_entry();
    e.timezone = 127;
    e.next_offset = 1234;
    set_short_name(e, "readme.md");
    e.long_name = "README.md";
    // The stored lengths count a terminating NUL: 9 + 1 here and 10 + 1 for the directory. With
    // the 10 fixed bytes the variable part comes to 31 and the record to 87.
    e.long_name_length = 10;
    e.dir_name = "docs/guide";
    e.dir_name_length = 11;
    e.generation_flags = 0xC3;
    // 513 is 0x0201, so its two bytes differ and a swapped order would show.
    e.generation_number = 513;
    e.attributes = 0x123456;
    e.variable_length = static_cast<uint16_t>(e.long_name_length + e.dir_name_length + 10);
    const Bytes bytes = encode(e);
    ASSERT_EQ(bytes.size(), 56u + e.variable_length);

    DirEntry d;
    decode_entry(d, bytes);
    EXPECT_EQ(d.entry_crc_error, 0);
    EXPECT_EQ(d.long_name, "README.md");
    EXPECT_EQ(d.dir_name, "docs/guide");
    EXPECT_EQ(d.generation_flags, 0xC3);
    EXPECT_EQ(d.generation_number, 513);
    EXPECT_EQ(d.attributes, 0x123456u);
    EXPECT_EQ(encode(d), bytes);
}

TEST(Records, VariablePartPresentOnlyAsFarAsItsLength) {
    struct Case {
        const char* name;
        uint16_t variable_length;
        bool origin, attributes, generations;
    };
    // Counted from the variable part's start at 56, the origin is at 2, the attributes at 4 and
    // the flags at 7. A length of 3 thus takes in the first origin byte and 5 the first attributes
    // byte, while fields beyond the length read as 0.
    const Case cases[] = {
        {"lengths only", 2, false, false, false},
        {"origin", 3, true, false, false},
        {"attributes", 5, true, true, false},
        {"everything", 8, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = encode(terminator_entry());
        b.resize(56 + 8);
        b[51] = static_cast<uint8_t>(c.variable_length);
        // no names: origin at 58, attributes at 60, flags at 63, number at 64
        b[58] = 7;
        b[60] = 9;
        b[63] = 0x80;
        b.push_back(5);
        b.push_back(0);
        b.resize(56 + 10);
        DirEntry e;
        decode_entry(e, b);
        EXPECT_EQ(e.origin_system, c.origin ? 7 : 0);
        EXPECT_EQ(e.attributes, c.attributes ? 9u : 0u);
        EXPECT_EQ(e.generation_flags, c.generations ? 0x80 : 0);
    }
}

TEST(Records, TypeOneEntry) {
    // A type 1 entry stops after the short name, at 51 bytes. Its variable length therefore reads
    // 0 although the byte at 51 says 10, and encoding drops the rest.
    Bytes b = worked_entry();
    b[4] = 1;
    b[54] ^= 0xFF; // its entry CRC is never tested
    DirEntry e;
    decode_entry(e, b);
    EXPECT_EQ(e.entry_crc_error, 0);
    EXPECT_EQ(e.timezone, 127);
    EXPECT_EQ(e.variable_length, 0);
    EXPECT_EQ(encode(e).size(), ENTRY_FIXED_SIZE);
    EXPECT_EQ(encode(e), Bytes(b.begin(), b.begin() + 51));
}

TEST(Records, OverlongVariableLengthStaysInsideWhatWasRead) {
    Bytes b = worked_entry();
    b[51] = 0xFF;
    b[52] = 0xFF; // 65,535: clamped to 583
    // The buffer is filled to the most a reader takes; without the clamp, a length of 65,535 would
    // reach far beyond it.
    b.resize(ENTRY_READ_SIZE, 0x55);
    DirEntry e;
    decode_entry(e, b);
    EXPECT_EQ(e.variable_length, ENTRY_READ_SIZE);
    EXPECT_NE(e.entry_crc_error, 0);
    // Encoded again it never grows past the bytes a reader takes.
    EXPECT_EQ(encode(e).size(), ENTRY_READ_SIZE);
}

TEST(Records, ShortNameOfAllThirteenBytes) {
    DirEntry e;
    // No NUL is left in the field, so short_name_of has to stop at its size of 13. set_short_name
    // cuts to 12 characters, which leaves room for a NUL.
    e.short_name.fill('x');
    EXPECT_EQ(short_name_of(e).size(), 13u);
    set_short_name(e, "abcdefghijklmnop");
    EXPECT_EQ(short_name_of(e), "abcdefghijkl");
}

} // namespace
