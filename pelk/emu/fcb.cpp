// Parsing a file name into a file control block. The rules are those DOS
// documents for function 29h: leading blanks and tabs are skipped, and with
// parse control bit 0 one separator and the blanks after it as well; a
// letter and a colon give the drive; the name and then the extension run to
// the first terminator, upper-cased, "*" filling the rest of its field with
// "?", characters past 8 or 3 skipped.
#include "pelk/emu/fcb.h"

#include <cstring>

namespace pelk {

namespace {

constexpr uint8_t DRIVE_C = 3; // the only drive the machine has

bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }

bool in_set(uint8_t c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

bool is_separator(uint8_t c) { return is_blank(c) || in_set(c, ":<|>+=;,"); }

bool is_terminator(uint8_t c) { return c < 0x20 || is_blank(c) || in_set(c, ".\"/\\[]:<|>+=;,"); }

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

struct Reader {
    const Memory& m;
    uint16_t ds;
    uint16_t si;
    uint8_t peek(uint16_t ahead = 0) const { return peek8(m, linear(ds, static_cast<uint16_t>(si + ahead))); }
    void next() { si = static_cast<uint16_t>(si + 1); }
};

// Reads one field (name or extension) into `field`, blank-filled; true when
// any character belonged to it.
bool read_field(Reader& in, uint8_t* field, int width, bool& wild) {
    std::memset(field, ' ', static_cast<size_t>(width));
    bool any = false;
    int n = 0;
    while (!is_terminator(in.peek())) {
        uint8_t c = in.peek();
        any = true;
        if (c == '*') {
            for (; n < width; ++n)
                field[n] = '?';
            wild = true;
        } else if (n < width) {
            field[n++] = upper(c);
            if (c == '?')
                wild = true;
        }
        in.next();
    }
    return any;
}

} // namespace

ParseResult parse_fcb_name(Memory& m, uint16_t ds, uint16_t si, uint16_t es, uint16_t di, uint8_t control) {
    auto fcb = guest_buffer(m, es, di, 12);
    if (!fcb)
        return ParseResult{0xFF, si};
    Reader in{m, ds, si};
    while (is_blank(in.peek()))
        in.next();
    if ((control & PARSE_SKIP_SEPARATORS) && is_separator(in.peek())) {
        in.next();
        while (is_blank(in.peek()))
            in.next();
    }

    bool bad_drive = false;
    uint8_t first = upper(in.peek());
    if (first >= 'A' && first <= 'Z' && in.peek(1) == ':') {
        uint8_t drive = static_cast<uint8_t>(first - 'A' + 1);
        (*fcb)[0] = drive;
        bad_drive = drive != DRIVE_C;
        in.next();
        in.next();
    } else if (!(control & PARSE_KEEP_DRIVE)) {
        (*fcb)[0] = 0;
    }

    bool wild = false;
    uint8_t name[8], extension[3];
    if (read_field(in, name, 8, wild) || !(control & PARSE_KEEP_NAME))
        std::memcpy(fcb->data() + 1, name, 8);
    bool any_extension = false;
    if (in.peek() == '.') {
        in.next();
        any_extension = read_field(in, extension, 3, wild);
    } else {
        std::memset(extension, ' ', 3);
    }
    if (any_extension || !(control & PARSE_KEEP_EXTENSION))
        std::memcpy(fcb->data() + 9, extension, 3);

    return ParseResult{static_cast<uint8_t>(bad_drive ? 0xFF : wild ? 1 : 0), in.si};
}

} // namespace pelk
