#include "kiv/comment.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "kiv/machine.h"
#include "kiv/misc.h"
#include "kiv/misc2.h"
#include "kiv/needed.h"
#include "kiv/prterror.h"

namespace {

// Standard input is taken in pieces the size of the line buffer the
// comment format grew up with; a longer line arrives as several pieces,
// and every rule (the empty first line, the end marker, the length cap)
// applies to each piece by itself.
constexpr size_t PIECE_SIZE = 75;
// The length field holds 65,535, but a text never reaches it.
constexpr uint32_t COMMENT_LIMIT = 65535;
constexpr uint32_t OLD_FIRST_ENTRY = 34;

// One piece of standard input: up to PIECE_SIZE bytes, ending early after a
// line feed. Nothing once the input has ended. A read broken by the
// keyboard interrupt lets the interrupt act, then goes on.
std::optional<std::string> read_piece() {
    std::string piece;
    while (piece.size() < PIECE_SIZE) {
        errno = 0;
        int c = std::getc(stdin);
        if (c == EOF) {
            if (std::ferror(stdin) && errno == EINTR) {
                std::clearerr(stdin);
                poll_interrupt();
                continue;
            }
            break;
        }
        piece += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (piece.empty())
        return std::nullopt;
    return piece;
}

// Prints `length` bytes from the archive's position, cut to 7 bits, each
// line behind `prefix`, and ends with a line feed. A text that runs past the
// end of the file shows what the stream gives there rather than stopping
// short.
void show_text(Stream* archive, uint16_t length, const char* prefix) {
    int last = '\n';
    for (uint32_t i = 0; i < length; ++i) {
        uint8_t byte = 0;
        int c = arc_read(archive, &byte, 1) == 1 ? byte : EOF;
        c &= 0x7F;
        if (last == '\n')
            std::fputs(prefix, stdout);
        std::putchar(c);
        last = c;
    }
    if (last != '\n')
        std::putchar('\n');
}

// Reads a new text from standard input to the end of the archive and points
// `offset` and `length` at it. Until the first piece that is not an empty
// line arrives, the old text stays in force.
void enter_text(Stream* archive, uint32_t& offset, uint16_t& length, const char* kind,
                std::string_view name) {
    (void)arc_seek(archive, 0, 2);
    // What was shown of the old comment comes before the prompt.
    std::fflush(stdout);
    std::fprintf(stderr, "[Enter %scomment for %.*s then type /END]\n", kind,
                 static_cast<int>(name.size()), name.data());
    bool first = true;
    while (std::optional<std::string> piece = read_piece()) {
        if (first) {
            if (*piece == "\n")
                return;
            offset = static_cast<uint32_t>(arc_tell(archive));
            length = 0;
            first = false;
        }
        if (compare_folded(*piece, "/end\n") == 0)
            return;
        if (length + piece->size() >= COMMENT_LIMIT)
            continue; // dropped; the input is read on to its marker
        if (arc_write(archive, piece->data(), piece->size()) != piece->size())
            prterror('f', "I/O error or disk full.\n");
        length = static_cast<uint16_t>(length + piece->size());
    }
}

} // namespace

void show_comment(const DirEntry& entry, Stream* archive, bool with_heading,
                  std::string_view name) {
    if (entry.comment_length == 0)
        return;
    (void)arc_seek(archive, entry.comment_offset, 0);
    if (with_heading)
        std::printf("Current comment for %.*s is:\n", static_cast<int>(name.size()), name.data());
    show_text(archive, entry.comment_length, " |");
}

void enter_comment(DirEntry& entry, Stream* archive, std::string_view name) {
    enter_text(archive, entry.comment_offset, entry.comment_length, "", name);
}

void show_archive_comment(const ArchiveHeader& header, Stream* archive, bool with_heading) {
    // An old 34-byte header has no comment fields at all.
    if (header.comment_length == 0 || header.first_entry_offset == OLD_FIRST_ENTRY)
        return;
    (void)arc_seek(archive, header.comment_offset, 0);
    if (with_heading)
        std::fputs("Current archive comment is:\n", stdout);
    show_text(archive, header.comment_length, ">> ");
}

void enter_archive_comment(ArchiveHeader& header, Stream* archive,
                           const std::string& archive_name) {
    show_archive_comment(header, archive, true);
    enter_text(archive, header.comment_offset, header.comment_length, "archive ", archive_name);
    (void)arc_seek(archive, 0, 0);
    (void)write_header(header, archive);
}

void comment(const std::string& archive_name, const std::string& modifiers) {
    bool archive_comment = false;
    for (size_t i = 1; i < modifiers.size(); ++i) {
        if (modifiers[i] == 'A')
            archive_comment = true;
        else
            prterror('f', "Option %c is invalid.\n", modifiers[i]);
    }

    Stream* archive = arc_open(archive_name, "r+b");
    if (!archive)
        prterror('f', "Could not open %s.\n", archive_name.c_str());
    // The archive grows, but its own stamp is put back at the end.
    uint16_t date = 0, time = 0;
    (void)getfiletime(archive, date, time);
    ArchiveHeader header;
    open_header(header, archive, !archive_comment);

    if (archive_comment) {
        enter_archive_comment(header, archive, archive_name);
        (void)setfiletime(archive, date, time);
        arc_close(archive);
        return;
    }

    int matched = 0;
    ChainWalk walk = chain_walk_of(archive);
    for (;;) {
        const int64_t at = arc_tell(archive);
        // A chain that leads back on itself or out of the file is as
        // invalid as an entry that cannot be read.
        if (!chain_visit(walk, static_cast<uint64_t>(at)))
            prterror('f', "Directory entry in archive is invalid.\n");
        DirEntry entry;
        (void)get_entry(entry, archive, true);
        if (entry.next_offset == 0)
            break;
        // Once the input is used up, no further member is offered.
        if (std::feof(stdin))
            break;
        std::string candidate = full_name(entry);
        addgen(candidate, entry);
        if (entry.deleted == 0 && needed(candidate, entry, header)) {
            ++matched;
            show_comment(entry, archive, true, candidate);
            enter_comment(entry, archive, candidate);
            (void)arc_seek(archive, at, 0);
            Disposition saved = set_interrupt(INTERRUPT_IGNORE);
            (void)write_entry(entry, archive);
            set_interrupt(saved);
        }
        (void)arc_seek(archive, entry.next_offset, 0);
    }
    (void)setfiletime(archive, date, time);
    arc_close(archive);
    if (matched == 0)
        std::fputs("Kiv:  No files matched.\n", stdout);
}
