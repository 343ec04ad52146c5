/*
 * Prints the lines of an archive listing and its totals to standard output, with the running
 * figures in the one global `listing`. start_archive_listing comes before an archive's first
 * listmember, because the headings and row breaks depend on first_line and columns. listend then
 * reads the per-archive sums, and listtotal the run's sums, which that reset leaves alone.
 */
#include "pelk/listing.h"

#include <cstring>

#include "pelk/pelkio.h"

namespace pelk {

ListingState listing;

namespace {

// Three characters for each month number, found at 3 * month: month 5 starts at 15, "May". Month 0
// gives "000".
constexpr const char* MONTHS = "000JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr const char* DASHES = "--------  --- --------  --------- --------\r\n";

// A line built in a small fixed buffer and written with one call.
struct Line {
    char text[320];
    size_t length = 0;
    void add(const char* s, size_t n) {
        // One byte stays free for the NUL, so a line holds at most 319 characters and the rest is
        // cut.
        if (n > sizeof text - 1 - length)
            n = sizeof text - 1 - length;
        std::memcpy(text + length, s, n);
        length += n;
        text[length] = '\0';
    }
    void add(const char* s) { add(s, std::strlen(s)); }
};

} // namespace

void start_archive_listing() {
    listing.archive_unpacked = 0;
    listing.archive_stored = 0;
    listing.archive_count = 0;
    listing.first_line = true;
    listing.columns = 0;
}

void listmember(const DirEntry& e, const char* name, int archive_handle, char modifier) {
    // The fast listing returns before the sums are touched, so listend prints no total after it.
    if (modifier == 'f') {
        Line piece;
        // The break goes before the sixth name, the eleventh and so on, not after the fifth, so a
        // full last row gets no extra line.
        if (listing.columns % 5 == 0 && !listing.first_line)
            piece.add("\r\n");
        piece.add(name);
        size_t length = std::strlen(name);
        size_t pad = length < 13 ? 13 - length : 0;
        piece.add("            ", pad > 12 ? 12 : pad); // from a 12-blank literal
        putstr(piece.text);
        ++listing.columns;
        listing.first_line = false;
        return;
    }

    listing.archive_unpacked += e.unpacked_size;
    listing.archive_stored += e.stored_size;
    ++listing.archive_count;
    listing.grand_unpacked += e.unpacked_size;
    listing.grand_stored += e.stored_size;
    ++listing.grand_count;
    if (listing.first_line) {
        putstr("Length    CF  Size Now  Date      Time\r\n");
        putstr(DASHES);
    }
    // A size from 2 GiB up turns negative in the cast and prints as asterisks.
    putsizes(static_cast<int32_t>(e.unpacked_size), static_cast<int32_t>(e.stored_size));

    const int day = e.file_date & 31;
    const int month = (e.file_date >> 5) & 15;
    // The date counts years from 1980 and two digits are shown: 25 gives 105 % 100 = 5, for 2005.
    const int year = ((e.file_date >> 9) + 80) % 100;
    char field[8];
    Line line;
    line.add("  ");
    line.add(numfield(' ', day, field, 3));
    line.add(" ");
    // A damaged date can name a month past the table's end.
    line.add(month <= 12 ? MONTHS + 3 * month : "???", 3);
    line.add(" ");
    line.add(day == 0 || month == 0 ? " 0" : numfield(' ', year, field, 3));
    line.add(" ");
    line.add(numfield('0', e.file_time >> 11, field, 3));
    line.add(":");
    line.add(numfield('0', (e.file_time >> 5) & 63, field, 3));
    line.add(":");
    // Seconds are stored halved: 29 prints as 58.
    line.add(numfield('0', (e.file_time & 31) * 2, field, 3));
    line.add(e.comment_length ? "C" : " ");
    line.add(e.deleted ? "D " : "  ");
    line.add(name);
    line.add("\r\n");
    putstr(line.text);
    if (modifier == 'c')
        showcmnt(e, archive_handle);
    listing.first_line = false;
}

void showcmnt(const DirEntry& e, int archive_handle) {
    if (e.comment_length == 0)
        return;
    hseek(archive_handle, e.comment_offset);
    // Starting as if after a line feed gives the first comment line its bar too.
    char last = '\n';
    for (uint32_t i = 0; i < e.comment_length; ++i) {
        if (last == '\n')
            putstr(" |");
        last = readbyte(archive_handle);
        conputc(last);
        if (last == '\n')
            conputc('\r');
    }
    if (last != '\n')
        putstr("\r\n");
}

void listend() {
    // The test is on the byte sum, so an archive with only empty members gets no total either.
    if (listing.archive_unpacked == 0)
        return;
    char field[8];
    putstr(DASHES);
    putsizes(static_cast<int32_t>(listing.archive_unpacked), static_cast<int32_t>(listing.archive_stored));
    putstr(" bytes, ");
    putstr(numfield(' ', listing.archive_count, field, 6));
    putstr(" file(s)\r\n");
}

void listtotal() {
    char field[8];
    putstr("\r\nGRAND TOTAL:\r\n");
    putsizes(static_cast<int32_t>(listing.grand_unpacked), static_cast<int32_t>(listing.grand_stored));
    putstr(" bytes, ");
    putstr(numfield(' ', listing.archives_opened, field, 5));
    putstr(" archives, ");
    putstr(numfield(' ', listing.grand_count, field, 6));
    putstr(" file(s)\r\n");
}

} // namespace pelk
