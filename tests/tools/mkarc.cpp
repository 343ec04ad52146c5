// mkarc ARCHIVE [DESCRIPTION]: writes a test archive, laid out the way the
// archiver lays its archives out, from a description read from the file
// DESCRIPTION (or standard input), one directive a line:
//
//   header  [type=0|1] [gen=N] [version=M.m] [comment=TEXT] [check=bad] [tag=bad]
//   member  name=PATH [short=NAME] [long=NAME|long=none] [dir=DIR]
//           [zeros=SIZE] [data=TEXT | file=PATH | random=SIZE[:SEED] | text=SIZE[:SEED]]
//           [stored=HEX] [method=N] [deleted] [comment=TEXT]
//           [date=YYYY-MM-DD|date=0xHHHH] [time=HH:MM:SS|time=0xHHHH]
//           [gen=FLAGS] [genno=N] [crc=0xHHHH|crc=bad] [need=M.m] [origin=N]
//           [type=1] [varlen=N] [entrycrc=bad] [size=N] [storedsize=N]
//           [dataoffset=N]
//   loop    N            the last member's next entry is member N's (from 1)
//   terminator none      leave the chain without its terminator
//   cut     N            cut the finished file to N bytes
//   gap     TEXT         bytes that no record points to, laid out where the
//                        directive stands (a replaced comment text, say)
//
// TEXT may be quoted ("...") and holds \n, \t, \\ and \" escapes. A member's
// short name defaults to the last component of `name`, its long name to none
// and its directory to the rest of `name`. Without `stored=` the data is
// stored as it is (method 0); `zeros` bytes, which come before any other
// data, are then left as a hole in a sparse file, so that members of any
// size cost nothing to make. With
// `method=1` and no `stored=`, the data is compressed by the archiver's own
// LZW encoder, as the add command would store it. Any other method needs
// `stored=`. `dataoffset` puts N in the entry's data offset field while the
// data stays where the layout puts it (an archive that was moved inside a
// larger file, or damaged). With --map the offsets of every record are
// printed.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "common/crc.h"
#include "common/lzw.h"
#include "common/records.h"
#include "kiv/lzwencode.h"

namespace {

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "mkarc: %s\n", why.c_str());
    std::exit(2);
}

using Fields = std::map<std::string, std::string>;

// Splits a directive into its word and key=value fields; a bare key has the
// value "1".
std::string parse_line(const std::string& line, Fields& fields) {
    size_t i = 0;
    auto skip = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    auto word = [&] {
        std::string w;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                char c = line[i];
                if (c == '\\' && i + 1 < line.size()) {
                    char e = line[++i];
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                }
                w += c;
            }
            ++i;
            return w;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=')
            w += line[i++];
        return w;
    };
    skip();
    std::string directive = word();
    for (;;) {
        skip();
        if (i >= line.size())
            break;
        std::string key = word();
        std::string value = "1";
        if (i < line.size() && line[i] == '=') {
            ++i;
            value = word();
        }
        fields[key] = value;
    }
    return directive;
}

unsigned long number(const std::string& text) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end)
        die("not a number: " + text);
    return v;
}

std::pair<uint8_t, uint8_t> version(const std::string& text) {
    unsigned major = 0, minor = 0;
    if (std::sscanf(text.c_str(), "%u.%u", &major, &minor) != 2)
        die("not a version: " + text);
    return {static_cast<uint8_t>(major), static_cast<uint8_t>(minor)};
}

std::string generated(const std::string& spec, bool text) {
    size_t colon = spec.find(':');
    unsigned long size = number(spec.substr(0, colon));
    unsigned long long state = (colon == std::string::npos ? 1 : number(spec.substr(colon + 1))) *
                                   0x9E3779B97F4A7C15ull + 1;
    std::string out;
    out.reserve(size);
    static const char* const words[] = {"archive ", "member ", "the ", "of ", "data\n", "file "};
    while (out.size() < size) {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        unsigned long long v = state * 0x2545F4914F6CDD1Dull;
        if (text)
            out += words[v % 6];
        else
            for (int k = 0; k < 8; ++k)
                out += static_cast<char>(v >> (8 * k));
    }
    out.resize(size);
    return out;
}

std::string hex_bytes(const std::string& hex) {
    std::string out;
    std::string digits;
    for (char c : hex)
        if (!std::isspace(static_cast<unsigned char>(c)))
            digits += c;
    if (digits.size() % 2)
        die("odd number of hex digits");
    for (size_t i = 0; i < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

std::string file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        die("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint16_t date_word(const std::string& text) {
    if (text.rfind("0x", 0) == 0)
        return static_cast<uint16_t>(number(text));
    unsigned y, m, d;
    if (std::sscanf(text.c_str(), "%u-%u-%u", &y, &m, &d) != 3)
        die("not a date: " + text);
    return static_cast<uint16_t>((y - 1980) << 9 | m << 5 | d);
}

uint16_t time_word(const std::string& text) {
    if (text.rfind("0x", 0) == 0)
        return static_cast<uint16_t>(number(text));
    unsigned h, m, s;
    if (std::sscanf(text.c_str(), "%u:%u:%u", &h, &m, &s) != 3)
        die("not a time: " + text);
    return static_cast<uint16_t>(h << 11 | m << 5 | s / 2);
}

struct Member {
    std::string gap_before; // unreferenced bytes laid out before the entry
    DirEntry entry;
    std::string stored;  // the bytes at data_offset
    uint64_t zeros = 0;  // zero bytes before `stored`, left as a hole
    std::string comment;
    bool bad_entry_crc = false;
    std::optional<uint32_t> data_offset_field; // written in place of the real offset
};

// The file as pieces at their offsets; what lies between them is a hole.
using Pieces = std::map<uint64_t, std::string>;

void put(Pieces& out, uint64_t at, const uint8_t* bytes, size_t n) {
    out[at] = std::string(reinterpret_cast<const char*>(bytes), n);
}

// `zeros` zero bytes followed by `data`, as the archiver's encoder packs it.
std::string lzw_packed(const std::string& data, uint64_t zeros) {
    struct Source {
        const std::string& data;
        uint64_t at = 0;
        uint64_t zeros_left;
        std::string packed;
    } source{data, 0, zeros, {}};
    std::vector<uint8_t> input(LZW_INPUT_ROOM), output(LZW_OUTPUT_BLOCK);
    LzwEncodeIo io;
    io.context = &source;
    io.read = [](void* context, uint8_t* buffer, size_t count) -> long {
        auto& s = *static_cast<Source*>(context);
        size_t n = 0;
        if (s.zeros_left > 0) {
            n = static_cast<size_t>(std::min<uint64_t>(count, s.zeros_left));
            std::memset(buffer, 0, n);
            s.zeros_left -= n;
        } else if (s.at < s.data.size()) {
            n = static_cast<size_t>(std::min<uint64_t>(count, s.data.size() - s.at));
            std::memcpy(buffer, s.data.data() + s.at, n);
            s.at += n;
        }
        return static_cast<long>(n);
    };
    io.write = [](void* context, const uint8_t* buffer, size_t count) -> long {
        static_cast<Source*>(context)->packed.append(reinterpret_cast<const char*>(buffer), count);
        return static_cast<long>(count);
    };
    io.table = [](void*) -> LzwEncodeTable* {
        static auto* table = new LzwEncodeTable{};
        return table;
    };
    io.input = input.data();
    io.output = output.data();
    archive_size = 0;
    archive_size_limit = INT32_MAX;
    if (lzw_encode(io) != LZW_OK)
        die("the encoder failed");
    return source.packed;
}

std::string encode_entry_bytes(const DirEntry& e, bool bad_crc) {
    std::array<uint8_t, ENTRY_BUFFER_SIZE> buf{};
    size_t n = encode_entry(buf, e);
    if (bad_crc)
        buf[54] ^= 0x5A;
    return std::string(reinterpret_cast<const char*>(buf.data()), n);
}

} // namespace

int main(int argc, char** argv) {
    bool map = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--map") == 0)
            map = true;
        else
            args.emplace_back(argv[i]);
    }
    if (args.empty() || args.size() > 2)
        die("usage: mkarc [--map] ARCHIVE [DESCRIPTION]");
    std::ifstream desc_file;
    if (args.size() == 2) {
        desc_file.open(args[1]);
        if (!desc_file)
            die("cannot read " + args[1]);
    }
    std::istream& desc = args.size() == 2 ? desc_file : std::cin;

    ArchiveHeader header = new_archive_header();
    std::string archive_comment;
    bool bad_check = false, bad_tag = false, write_terminator = true;
    std::vector<Member> members;
    std::string pending_gap;
    long loop_to = 0;
    std::optional<uint64_t> cut;

    std::string line;
    while (std::getline(desc, line)) {
        Fields f;
        std::string directive = parse_line(line, f);
        auto has = [&](const char* k) { return f.count(k) != 0; };
        if (directive.empty() || directive[0] == '#')
            continue;
        if (directive == "header") {
            if (has("type"))
                header.header_type = static_cast<uint8_t>(number(f["type"]));
            if (has("gen"))
                header.generation_settings = static_cast<uint16_t>(number(f["gen"]));
            if (has("version"))
                std::tie(header.need_major, header.need_minor) = version(f["version"]);
            if (has("comment"))
                archive_comment = f["comment"];
            bad_check = has("check");
            bad_tag = has("tag");
        } else if (directive == "member") {
            Member m;
            m.gap_before = std::move(pending_gap);
            pending_gap.clear();
            DirEntry& e = m.entry;
            e.tag = ARCHIVE_TAG;
            e.entry_type = has("type") ? static_cast<uint8_t>(number(f["type"])) : 2;
            e.need_major = 1;
            e.timezone = 127;
            std::string name = f["name"];
            size_t slash = name.rfind('/');
            std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
            std::string dir = slash == std::string::npos ? "" : name.substr(0, slash);
            set_short_name(e, has("short") ? f["short"] : last);
            if (has("long") && f["long"] != "none") {
                e.long_name = f["long"];
                e.long_name_length = static_cast<uint8_t>(e.long_name.size() + 1);
            }
            if (has("dir"))
                dir = f["dir"];
            if (!dir.empty()) {
                e.dir_name = dir;
                e.dir_name_length = static_cast<uint8_t>(dir.size() + 1);
            }
            std::string data;
            if (has("data"))
                data = f["data"];
            else if (has("file"))
                data = file_contents(f["file"]);
            else if (has("random"))
                data = generated(f["random"], false);
            else if (has("text"))
                data = generated(f["text"], true);
            if (has("zeros"))
                m.zeros = number(f["zeros"]);
            e.unpacked_size = static_cast<uint32_t>(data.size() + m.zeros);
            // Zero bytes leave a CRC that starts at 0 as it is.
            e.data_crc = crc16_bytewise(0, reinterpret_cast<const uint8_t*>(data.data()), data.size());
            e.method = has("method") ? static_cast<uint8_t>(number(f["method"])) : METHOD_STORED;
            if (has("stored")) {
                m.stored = hex_bytes(f["stored"]);
            } else if (e.method == METHOD_STORED) {
                m.stored = data;
            } else if (e.method == METHOD_LZW) {
                m.stored = lzw_packed(data, m.zeros);
                m.zeros = 0;
            } else {
                die("a member of method " + f["method"] + " needs stored=");
            }
            e.stored_size = static_cast<uint32_t>(m.stored.size() + m.zeros);
            if (has("size"))
                e.unpacked_size = static_cast<uint32_t>(number(f["size"]));
            if (has("storedsize"))
                e.stored_size = static_cast<uint32_t>(number(f["storedsize"]));
            if (has("crc"))
                e.data_crc = f["crc"] == "bad" ? static_cast<uint16_t>(e.data_crc ^ 0xFFFF)
                                               : static_cast<uint16_t>(number(f["crc"]));
            if (has("need"))
                std::tie(e.need_major, e.need_minor) = version(f["need"]);
            e.deleted = has("deleted") ? 1 : 0;
            if (has("comment"))
                m.comment = f["comment"];
            e.comment_length = static_cast<uint16_t>(m.comment.size());
            e.file_date = has("date") ? date_word(f["date"]) : date_word("1989-04-24");
            e.file_time = has("time") ? time_word(f["time"]) : time_word("14:05:30");
            e.generation_flags = has("gen") ? static_cast<uint16_t>(number(f["gen"])) : 0;
            e.generation_number = has("genno") ? static_cast<uint16_t>(number(f["genno"])) : 0;
            e.origin_system = has("origin") ? static_cast<uint16_t>(number(f["origin"])) : 0;
            e.variable_length = has("varlen") ? static_cast<uint16_t>(number(f["varlen"]))
                                              : static_cast<uint16_t>(e.long_name_length +
                                                                      e.dir_name_length + 10);
            m.bad_entry_crc = has("entrycrc");
            if (has("dataoffset"))
                m.data_offset_field = static_cast<uint32_t>(number(f["dataoffset"]));
            members.push_back(std::move(m));
        } else if (directive == "loop") {
            if (f.empty())
                die("loop needs a member number");
            loop_to = static_cast<long>(number(f.begin()->first));
        } else if (directive == "terminator") {
            write_terminator = false;
        } else if (directive == "gap") {
            if (f.empty())
                die("gap needs its text");
            pending_gap += f.begin()->first;
        } else if (directive == "cut") {
            if (f.empty())
                die("cut needs a size");
            cut = number(f.begin()->first);
        } else {
            die("unknown directive " + directive);
        }
    }

    // Lay out: header, archive comment, then entry, separator, data and
    // comment for each member, then the terminator.
    Pieces out;
    uint64_t pos = header.header_type == 0 ? OLD_HEADER_SIZE : HEADER_SIZE;
    if (!archive_comment.empty()) {
        header.comment_offset = static_cast<uint32_t>(pos);
        header.comment_length = static_cast<uint16_t>(archive_comment.size());
        put(out, pos, reinterpret_cast<const uint8_t*>(archive_comment.data()), archive_comment.size());
        pos += archive_comment.size();
    }
    if (bad_tag)
        header.tag ^= 1;

    std::vector<uint64_t> entry_at;
    for (Member& m : members) {
        DirEntry& e = m.entry;
        if (!m.gap_before.empty()) {
            const auto* gap = reinterpret_cast<const uint8_t*>(m.gap_before.data());
            put(out, pos, gap, m.gap_before.size());
            pos += m.gap_before.size();
        }
        entry_at.push_back(pos);
        size_t entry_size = encode_entry_bytes(e, false).size();
        e.data_offset = static_cast<uint32_t>(pos + entry_size + DATA_SEPARATOR.size());
        uint64_t after = e.data_offset + m.stored.size() + m.zeros;
        if (!m.comment.empty()) {
            e.comment_offset = static_cast<uint32_t>(after);
            after += m.comment.size();
        }
        e.next_offset = static_cast<uint32_t>(after);
        pos = after;
    }
    if (!pending_gap.empty()) {
        put(out, pos, reinterpret_cast<const uint8_t*>(pending_gap.data()), pending_gap.size());
        pos += pending_gap.size();
    }
    // Each chain link passes over the gap laid out before the next record.
    header.first_entry_offset = static_cast<uint32_t>(members.empty() ? pos : entry_at[0]);
    header.first_entry_check = 0u - header.first_entry_offset + (bad_check ? 1 : 0);
    for (size_t i = 0; i < members.size(); ++i)
        members[i].entry.next_offset =
            static_cast<uint32_t>(i + 1 < members.size() ? entry_at[i + 1] : pos);
    if (loop_to > 0 && !members.empty()) {
        if (static_cast<size_t>(loop_to) > members.size())
            die("loop to a member that does not exist");
        members.back().entry.next_offset = static_cast<uint32_t>(entry_at[static_cast<size_t>(loop_to - 1)]);
    }
    for (size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        DirEntry written = m.entry;
        if (m.data_offset_field)
            written.data_offset = *m.data_offset_field;
        std::string bytes = encode_entry_bytes(written, m.bad_entry_crc);
        put(out, entry_at[i], reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        put(out, entry_at[i] + bytes.size(), DATA_SEPARATOR.data(), DATA_SEPARATOR.size());
        put(out, m.entry.data_offset + m.zeros, reinterpret_cast<const uint8_t*>(m.stored.data()),
            m.stored.size());
        if (!m.comment.empty())
            put(out, m.entry.comment_offset, reinterpret_cast<const uint8_t*>(m.comment.data()),
                m.comment.size());
        if (map)
            std::printf("member %zu entry %llu data %u next %u\n", i + 1,
                        static_cast<unsigned long long>(entry_at[i]),
                        m.entry.data_offset, m.entry.next_offset);
    }
    if (write_terminator) {
        std::string t = encode_entry_bytes(terminator_entry(), false);
        put(out, pos, reinterpret_cast<const uint8_t*>(t.data()), t.size());
        if (map)
            std::printf("terminator %llu\n", static_cast<unsigned long long>(pos));
    }
    std::array<uint8_t, HEADER_SIZE> hb{};
    size_t hn = encode_header(hb, header);
    put(out, 0, hb.data(), hn);
    std::FILE* f = std::fopen(args[0].c_str(), "wb");
    if (!f)
        die("cannot write " + args[0]);
    uint64_t end = 0;
    for (const auto& [at, bytes] : out) {
        if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 ||
            std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            die("cannot write " + args[0]);
        end = std::max<uint64_t>(end, at + bytes.size());
    }
    if (std::fflush(f) != 0 || ::ftruncate(::fileno(f), static_cast<off_t>(cut && *cut < end ? *cut : end)) != 0 ||
        std::fclose(f) != 0)
        die("cannot write " + args[0]);
    return 0;
}
