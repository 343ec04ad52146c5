// The file side of the DOS layer: names mapped onto host files under the
// machine's root directory, the handle functions, directory searches and
// the console.
//
// A DOS name reaches a host file only through descriptors opened from the
// root downwards, one component at a time and never through a symbolic
// link, so whatever a program names stays inside the root: a "..", which
// climbs one descriptor back, is refused at the root itself. Each component
// matches the host entry of the same spelling or, failing that, the first
// in byte order that differs from it only in case. Only regular files and
// directories exist for the program.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "common/dosstamp.h"
#include "pelk/emu/dos.h"

namespace pelk {

namespace {

constexpr size_t PATH_LIMIT = 4095; // characters of a name a program hands over
constexpr uint8_t ATTRIBUTE_READ_ONLY = 0x01;
constexpr uint8_t ATTRIBUTE_VOLUME = 0x08;
constexpr uint8_t ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint8_t ATTRIBUTE_ARCHIVE = 0x20;
constexpr uint8_t DRIVE_C = 3;
constexpr uint32_t DTA_SIZE = 43;

// A host descriptor that closes itself.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd, other.fd);
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// A component a program can name: no control character, none of the
// characters DOS keeps out of names, and no leading dot.
bool valid_component(std::string_view c, bool wildcards) {
    if (c.empty() || c[0] == '.')
        return false;
    for (char ch : c) {
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || std::strchr("\"+,:;<=>[]|", ch))
            return false;
        if (!wildcards && (ch == '*' || ch == '?'))
            return false;
    }
    return true;
}

// The name as a program sees it in a search: 8.3, upper case; nothing for a
// host name that has no such form.
std::optional<std::string> short_form(std::string_view host) {
    if (!valid_component(host, false))
        return std::nullopt;
    size_t dot = host.find('.');
    std::string_view base = host.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : host.substr(dot + 1);
    if (base.size() > 8 || extension.size() > 3 || extension.find('.') != std::string_view::npos ||
        (dot != std::string_view::npos && extension.empty()))
        return std::nullopt;
    std::string out;
    for (char c : host)
        out += upper(c);
    return out;
}

// The 11 characters of a name's control-block form, as a search compares
// them: "*" fills the rest of its field with "?".
std::string fcb_form(std::string_view name) {
    std::string out(11, ' ');
    size_t dot = name.find('.');
    auto field = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0, n = 0; i < part.size() && n < width; ++i) {
            if (part[i] == '*') {
                for (; n < width; ++n)
                    out[at + n] = '?';
            } else {
                out[at + n++] = upper(part[i]);
            }
        }
    };
    field(name.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos)
        field(name.substr(dot + 1), 8, 3);
    return out;
}

bool fcb_match(const std::string& pattern, const std::string& name) {
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    return true;
}

bool exists_for_program(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

// Calls `each` with every entry of `dir` that exists for the program, in no
// particular order.
template <class Each> void for_entries(int dir, Each each) {
    int d = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return;
    DIR* listing = ::fdopendir(d);
    if (!listing) {
        ::close(d);
        return;
    }
    while (dirent* e = ::readdir(listing)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat st {};
        if (::fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && exists_for_program(st))
            each(std::string(e->d_name), st);
    }
    ::closedir(listing);
}

// The entry of `dir` that `name` names: the same spelling, or else the
// first in byte order that differs only in case.
std::optional<std::string> find_entry(int dir, const std::string& name, struct stat& st) {
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && exists_for_program(st))
        return name;
    std::optional<std::string> best;
    for_entries(dir, [&](const std::string& host, const struct stat& s) {
        if (same_folded(host, name) && (!best || host < *best)) {
            best = host;
            st = s;
        }
    });
    return best;
}

struct Resolved {
    uint16_t error = 0;
    Fd dir;           // the directory that holds the last component
    std::string name; // its host spelling, or as given; empty: the directory itself
    bool exists = false;
    struct stat st {};
};

Resolved resolve(const Machine& m, std::string path, bool wildcards = false) {
    Resolved out;
    if (path.size() >= 2 && path[1] == ':') {
        if (fold(path[0]) != 'c') {
            out.error = ERROR_PATH_NOT_FOUND;
            return out;
        }
        path.erase(0, 2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    std::vector<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos)
            slash = path.size();
        parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    std::string last = parts.back();
    parts.pop_back();
    if (last == "." || last == "..") {
        parts.push_back(last);
        last.clear();
    }

    // The descriptors from the root down to the current directory.
    std::vector<Fd> chain;
    chain.emplace_back(::fcntl(m.top, F_DUPFD_CLOEXEC, 0));
    if (chain.back().fd < 0) {
        out.error = ERROR_PATH_NOT_FOUND;
        return out;
    }
    for (const std::string& part : parts) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (chain.size() == 1) {
                out.error = ERROR_PATH_NOT_FOUND; // above the root
                return out;
            }
            chain.pop_back();
            continue;
        }
        struct stat st {};
        std::optional<std::string> host;
        if (valid_component(part, false))
            host = find_entry(chain.back().fd, part, st);
        constexpr int DIRECTORY = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        int next = host && S_ISDIR(st.st_mode) ? ::openat(chain.back().fd, host->c_str(), DIRECTORY) : -1;
        if (next < 0) {
            out.error = ERROR_PATH_NOT_FOUND;
            return out;
        }
        chain.emplace_back(next);
    }
    out.dir = std::move(chain.back());
    if (last.empty())
        return out;
    if (!valid_component(last, wildcards)) {
        out.error = ERROR_PATH_NOT_FOUND;
        return out;
    }
    std::optional<std::string> host = wildcards ? std::nullopt : find_entry(out.dir.fd, last, out.st);
    out.exists = host.has_value();
    out.name = host ? *host : last;
    return out;
}

// The name at ds:dx resolved, or the error in `r`.
std::optional<Resolved> resolve_argument(Machine& m, Regs& r, uint16_t offset, bool wildcards = false) {
    std::optional<std::string> name = guest_string(m.mem, r.ds, offset, PATH_LIMIT);
    if (!name) {
        fail(r, ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    Resolved res = resolve(m, *name, wildcards);
    if (res.error) {
        fail(r, res.error);
        return std::nullopt;
    }
    return res;
}

uint16_t host_error(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

uint32_t jft_address(uint16_t handle) { return linear(PSP_SEGMENT, static_cast<uint16_t>(0x18 + handle)); }

// Gives an open host file a handle of the program: the handle, or a DOS
// error (negated). The descriptor is closed when no handle is free.
int add_handle(Machine& m, Fd fd, uint8_t access) {
    int handle = -1;
    for (int h = 0; h < JFT_ENTRIES && handle < 0; ++h)
        if (peek8(m.mem, jft_address(static_cast<uint16_t>(h))) == JFT_FREE)
            handle = h;
    int index = -1;
    for (int i = 0; i < OPEN_FILES && index < 0; ++i)
        if (!m.files[i].used)
            index = i;
    if (handle < 0 || index < 0)
        return -ERROR_TOO_MANY_OPEN_FILES;
    m.files[index] = OpenFile{true, fd.release(), 1, access, -1};
    poke8(m.mem, jft_address(static_cast<uint16_t>(handle)), static_cast<uint8_t>(index));
    return handle;
}

// Opens `name` in `dir` as a regular file. A special file would block or
// reach a device, so it is refused like a directory.
Fd open_regular(int dir, const std::string& name, int flags, mode_t mode, uint16_t& error) {
    Fd fd(::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    if (fd.fd < 0) {
        error = host_error(errno);
        return fd;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = ERROR_ACCESS_DENIED;
        return Fd();
    }
    ::fcntl(fd.fd, F_SETFL, ::fcntl(fd.fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void finish_open(Machine& m, Regs& r, Fd fd, uint8_t access) {
    int handle = add_handle(m, std::move(fd), access);
    if (handle < 0)
        return fail(r, static_cast<uint16_t>(-handle));
    ok(r);
    r.ax = static_cast<uint16_t>(handle);
}

OpenFile* file_of(Machine& m, Regs& r) {
    int index = file_index(m, r.bx);
    if (index < 0) {
        fail(r, ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &m.files[index];
}

// Reads up to `count` bytes, a byte read ahead first; -1 on failure. A
// terminal gives what was typed, a line at a time; files and pipes fill the
// buffer up to their end, as a redirected input does.
long read_file(Machine& m, OpenFile& f, uint8_t* buffer, size_t count) {
    const bool terminal = ::isatty(f.fd);
    size_t done = 0;
    if (count > 0 && f.pushback >= 0) {
        buffer[done++] = static_cast<uint8_t>(f.pushback);
        f.pushback = -1;
        if (terminal)
            return 1;
    }
    while (done < count) {
        ssize_t n = ::read(f.fd, buffer + done, count - done);
        if (n < 0 && errno == EINTR) {
            if (m.poll)
                m.poll();
            continue;
        }
        if (n < 0)
            return done ? static_cast<long>(done) : -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
        if (terminal)
            break;
    }
    return static_cast<long>(done);
}

long write_file(Machine& m, int fd, const uint8_t* bytes, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) {
            if (m.poll)
                m.poll();
            continue;
        }
        if (n <= 0)
            return done ? static_cast<long>(done) : -1;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

// Whether a byte can be read from `f` at once. A file can while it is not
// at its end; a terminal or a pipe is asked, and the byte it gives is kept
// as the pushback that the next read takes first.
bool input_ready(Machine& m, OpenFile& f) {
    if (f.pushback >= 0)
        return true;
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return false;
    if (S_ISREG(st.st_mode)) {
        off_t at = ::lseek(f.fd, 0, SEEK_CUR);
        return at >= 0 && at < st.st_size;
    }
    struct pollfd p {f.fd, POLLIN, 0};
    int n = ::poll(&p, 1, 0);
    if (n < 0 && errno == EINTR && m.poll)
        m.poll();
    uint8_t c = 0;
    if (n != 1 || ::read(f.fd, &c, 1) != 1)
        return false;
    f.pushback = c;
    return true;
}

DosStamp stamp_of(const struct stat& st) { return dos_stamp_from_time(st.st_mtime); }

// Writes found entry `index` of a search and the entries after it into the
// transfer area, from the first that still exists: false when none is left.
bool fill_dta(std::span<uint8_t> dta, Search& search, uint16_t index) {
    for (; index < search.found.size(); ++index) {
        const FoundEntry& e = search.found[index];
        struct stat st {};
        if (::fstatat(search.dir, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !exists_for_program(st))
            continue;
        uint8_t attributes = S_ISDIR(st.st_mode) ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE;
        if (!(st.st_mode & S_IWUSR))
            attributes |= ATTRIBUTE_READ_ONLY;
        DosStamp stamp = stamp_of(st);
        uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
        uint32_t size32 = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
        dta[13] = static_cast<uint8_t>(index + 1);
        dta[14] = static_cast<uint8_t>((index + 1) >> 8);
        dta[21] = attributes;
        dta[22] = static_cast<uint8_t>(stamp.time);
        dta[23] = static_cast<uint8_t>(stamp.time >> 8);
        dta[24] = static_cast<uint8_t>(stamp.date);
        dta[25] = static_cast<uint8_t>(stamp.date >> 8);
        for (int i = 0; i < 4; ++i)
            dta[26 + i] = static_cast<uint8_t>(size32 >> (8 * i));
        std::memset(dta.data() + 30, 0, 13);
        std::memcpy(dta.data() + 30, e.dos.data(), e.dos.size());
        return true;
    }
    return false;
}

} // namespace

void dos_create(Machine& m, Regs& r) {
    std::optional<Resolved> res = resolve_argument(m, r, r.dx);
    if (!res)
        return;
    if (res->name.empty() || (res->exists && S_ISDIR(res->st.st_mode)) ||
        (r.cx & (ATTRIBUTE_VOLUME | ATTRIBUTE_DIRECTORY)))
        return fail(r, ERROR_ACCESS_DENIED);
    if (res->exists && !(res->st.st_mode & S_IWUSR))
        return fail(r, ERROR_ACCESS_DENIED); // a read-only file stays
    uint16_t error = 0;
    mode_t mode = (r.cx & ATTRIBUTE_READ_ONLY) ? 0444 : 0666;
    Fd fd = open_regular(res->dir.fd, res->name, O_RDWR | O_CREAT | O_TRUNC, mode, error);
    if (fd.fd < 0)
        return fail(r, error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error);
    finish_open(m, r, std::move(fd), 2);
}

void dos_open(Machine& m, Regs& r) {
    uint8_t access = lo(r.ax) & 7;
    if (access > 2)
        return fail(r, ERROR_INVALID_ACCESS);
    std::optional<Resolved> res = resolve_argument(m, r, r.dx);
    if (!res)
        return;
    if (res->name.empty() || (res->exists && S_ISDIR(res->st.st_mode)))
        return fail(r, ERROR_ACCESS_DENIED);
    if (!res->exists)
        return fail(r, ERROR_FILE_NOT_FOUND);
    uint16_t error = 0;
    constexpr int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    Fd fd = open_regular(res->dir.fd, res->name, flags[access], 0, error);
    if (fd.fd < 0)
        return fail(r, error);
    finish_open(m, r, std::move(fd), access);
}

void dos_close(Machine& m, Regs& r) {
    OpenFile* f = file_of(m, r);
    if (!f)
        return;
    poke8(m.mem, jft_address(r.bx), JFT_FREE);
    if (--f->refs == 0) {
        if (f->fd > 2)
            ::close(f->fd);
        *f = OpenFile{};
    }
    ok(r);
}

void dos_read(Machine& m, Regs& r) {
    OpenFile* f = file_of(m, r);
    if (!f)
        return;
    auto buffer = guest_buffer(m.mem, r.ds, r.dx, r.cx);
    if (f->access == 1 || !buffer)
        return fail(r, ERROR_ACCESS_DENIED);
    long n = read_file(m, *f, buffer->data(), buffer->size());
    if (n < 0)
        return fail(r, ERROR_ACCESS_DENIED);
    ok(r);
    r.ax = static_cast<uint16_t>(n);
}

void dos_write(Machine& m, Regs& r) {
    OpenFile* f = file_of(m, r);
    if (!f)
        return;
    auto buffer = guest_buffer(m.mem, r.ds, r.dx, r.cx);
    if (f->access == 0 || !buffer)
        return fail(r, ERROR_ACCESS_DENIED);
    if (r.cx == 0) {
        // A write of nothing cuts or extends a file at its position.
        struct stat st {};
        off_t at = ::lseek(f->fd, 0, SEEK_CUR);
        if (::fstat(f->fd, &st) == 0 && S_ISREG(st.st_mode) && at >= 0 && ::ftruncate(f->fd, at) != 0)
            return fail(r, ERROR_ACCESS_DENIED);
        ok(r);
        r.ax = 0;
        return;
    }
    long n = write_file(m, f->fd, buffer->data(), buffer->size());
    if (n < 0)
        return fail(r, ERROR_ACCESS_DENIED);
    ok(r);
    r.ax = static_cast<uint16_t>(n);
}

void dos_delete(Machine& m, Regs& r) {
    std::optional<Resolved> res = resolve_argument(m, r, r.dx);
    if (!res)
        return;
    if (!res->exists)
        return fail(r, res->name.empty() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    if (S_ISDIR(res->st.st_mode) || !(res->st.st_mode & S_IWUSR))
        return fail(r, ERROR_ACCESS_DENIED);
    if (::unlinkat(res->dir.fd, res->name.c_str(), 0) != 0)
        return fail(r, host_error(errno));
    ok(r);
}

void dos_seek(Machine& m, Regs& r) {
    OpenFile* f = file_of(m, r);
    if (!f)
        return;
    uint8_t method = lo(r.ax);
    if (method > 2)
        return fail(r, ERROR_INVALID_FUNCTION);
    auto distance = static_cast<int32_t>(static_cast<uint32_t>(r.cx) << 16 | r.dx);
    int64_t base = 0;
    if (method == 1) {
        base = ::lseek(f->fd, 0, SEEK_CUR) - (f->pushback >= 0 ? 1 : 0);
    } else if (method == 2) {
        struct stat st {};
        base = ::fstat(f->fd, &st) == 0 ? st.st_size : 0;
    }
    // The position is a 32-bit count, as DOS keeps it.
    auto target = static_cast<uint32_t>(base + distance);
    uint32_t position = 0;
    if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) >= 0) {
        f->pushback = -1;
        position = target;
    } else if (errno != ESPIPE) {
        return fail(r, ERROR_ACCESS_DENIED);
    }
    ok(r);
    r.ax = static_cast<uint16_t>(position);
    r.dx = static_cast<uint16_t>(position >> 16);
}

void dos_attributes(Machine& m, Regs& r) {
    uint8_t what = lo(r.ax);
    if (what > 1)
        return fail(r, ERROR_INVALID_FUNCTION);
    std::optional<Resolved> res = resolve_argument(m, r, r.dx);
    if (!res)
        return;
    if (!res->exists)
        return fail(r, res->name.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    const struct stat& st = res->st;
    if (what == 0) {
        uint8_t attributes = S_ISDIR(st.st_mode) ? ATTRIBUTE_DIRECTORY : ATTRIBUTE_ARCHIVE;
        if (!(st.st_mode & S_IWUSR))
            attributes |= ATTRIBUTE_READ_ONLY;
        ok(r);
        r.cx = attributes;
        return;
    }
    if (r.cx & (ATTRIBUTE_VOLUME | ATTRIBUTE_DIRECTORY))
        return fail(r, ERROR_ACCESS_DENIED);
    mode_t mode = st.st_mode & 07777;
    mode = (r.cx & ATTRIBUTE_READ_ONLY) ? mode & ~0222 : mode | S_IWUSR;
    if (::fchmodat(res->dir.fd, res->name.c_str(), mode, 0) != 0)
        return fail(r, ERROR_ACCESS_DENIED);
    ok(r);
}

void dos_ioctl(Machine& m, Regs& r) {
    uint8_t what = lo(r.ax);
    if (what == 0x08 || what == 0x09) {
        // Removable and remote: the one drive is fixed and local.
        uint8_t drive = lo(r.bx);
        if (drive != 0 && drive != DRIVE_C)
            return fail(r, ERROR_INVALID_DRIVE);
        ok(r);
        if (what == 0x08)
            r.ax = 1;
        else
            r.dx = 0;
        return;
    }
    OpenFile* f = file_of(m, r);
    if (!f)
        return;
    const bool device = ::isatty(f->fd);
    switch (what) {
    case 0x00: // device information: the console, or a file on drive C:
        ok(r);
        r.dx = device ? 0x80D3 : DRIVE_C - 1;
        return;
    case 0x01:
        if (!device)
            return fail(r, ERROR_INVALID_FUNCTION);
        return ok(r);
    case 0x06: // input status
        ok(r);
        set_lo(r.ax, input_ready(m, *f) ? 0xFF : 0x00);
        return;
    case 0x07: // output status
        ok(r);
        set_lo(r.ax, 0xFF);
        return;
    case 0x0A: // remote handle: none is
        ok(r);
        r.dx = 0;
        return;
    default:
        return fail(r, ERROR_INVALID_FUNCTION);
    }
}

void dos_duplicate(Machine& m, Regs& r) {
    int index = file_index(m, r.bx);
    if (index < 0)
        return fail(r, ERROR_INVALID_HANDLE);
    for (int h = 0; h < JFT_ENTRIES; ++h) {
        if (peek8(m.mem, jft_address(static_cast<uint16_t>(h))) == JFT_FREE) {
            poke8(m.mem, jft_address(static_cast<uint16_t>(h)), static_cast<uint8_t>(index));
            ++m.files[index].refs;
            ok(r);
            r.ax = static_cast<uint16_t>(h);
            return;
        }
    }
    fail(r, ERROR_TOO_MANY_OPEN_FILES);
}

void dos_find_first(Machine& m, Regs& r) {
    auto dta = guest_buffer(m.mem, m.dta_segment, m.dta_offset, DTA_SIZE);
    if (!dta)
        return fail(r, ERROR_ACCESS_DENIED);
    std::optional<Resolved> res = resolve_argument(m, r, r.dx, true);
    if (!res)
        return;
    if (res->name.empty())
        return fail(r, ERROR_PATH_NOT_FOUND);
    const uint8_t attributes = lo(r.cx);
    const std::string pattern = fcb_form(res->name);

    std::vector<FoundEntry> found;
    // Only a volume label is looked for; the drive has none.
    if (attributes != ATTRIBUTE_VOLUME) {
        for_entries(res->dir.fd, [&](const std::string& host, const struct stat& st) {
            if (S_ISDIR(st.st_mode) && !(attributes & ATTRIBUTE_DIRECTORY))
                return;
            std::optional<std::string> dos = short_form(host);
            if (dos && fcb_match(pattern, fcb_form(*dos)))
                found.push_back(FoundEntry{host, *dos, S_ISDIR(st.st_mode)});
        });
    }
    // In byte order of the host names; of names that differ only in case,
    // the first stands for them all, as it does when opened.
    std::sort(found.begin(), found.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.host < b.host; });
    std::vector<FoundEntry> unique;
    for (FoundEntry& e : found) {
        bool seen = std::any_of(unique.begin(), unique.end(),
                                [&](const FoundEntry& u) { return u.dos == e.dos; });
        if (!seen)
            unique.push_back(std::move(e));
    }

    const int slot = m.next_search;
    m.next_search = (m.next_search + 1) % SEARCHES;
    Search& search = m.searches[slot];
    if (search.dir >= 0)
        ::close(search.dir);
    search.dir = res->dir.release();
    search.found = std::move(unique);
    search.generation = ++m.search_generation;

    std::span<uint8_t> area = *dta;
    std::memset(area.data(), 0, 21);
    area[0] = DRIVE_C;
    std::memcpy(area.data() + 1, pattern.data(), 11);
    area[12] = attributes;
    area[15] = static_cast<uint8_t>(slot);
    for (int i = 0; i < 4; ++i)
        area[16 + i] = static_cast<uint8_t>(search.generation >> (8 * i));
    if (!fill_dta(area, search, 0))
        return fail(r, ERROR_NO_MORE_FILES);
    ok(r);
}

void dos_find_next(Machine& m, Regs& r) {
    auto dta = guest_buffer(m.mem, m.dta_segment, m.dta_offset, DTA_SIZE);
    if (!dta)
        return fail(r, ERROR_ACCESS_DENIED);
    std::span<uint8_t> area = *dta;
    uint8_t slot = area[15];
    uint32_t generation = 0;
    for (int i = 0; i < 4; ++i)
        generation |= static_cast<uint32_t>(area[16 + i]) << (8 * i);
    // A transfer area that no search of this run filled names none.
    if (slot >= SEARCHES || generation == 0 || m.searches[slot].generation != generation)
        return fail(r, ERROR_NO_MORE_FILES);
    auto index = static_cast<uint16_t>(area[13] | area[14] << 8);
    if (!fill_dta(area, m.searches[slot], index))
        return fail(r, ERROR_NO_MORE_FILES);
    ok(r);
}

void dos_file_time(Machine& m, Regs& r) {
    OpenFile* f = file_of(m, r);
    if (!f)
        return;
    struct stat st {};
    if (::fstat(f->fd, &st) != 0)
        return fail(r, ERROR_ACCESS_DENIED);
    if (lo(r.ax) == 0) {
        DosStamp stamp = stamp_of(st);
        ok(r);
        r.cx = stamp.time;
        r.dx = stamp.date;
        return;
    }
    if (lo(r.ax) != 1)
        return fail(r, ERROR_INVALID_FUNCTION);
    if (S_ISREG(st.st_mode)) {
        std::time_t t = time_from_dos_stamp(DosStamp{r.dx, r.cx});
        struct timespec times[2] = {{t, 0}, {t, 0}};
        if (::futimens(f->fd, times) != 0)
            return fail(r, ERROR_ACCESS_DENIED);
    }
    ok(r);
}

int console_read(Machine& m) {
    int index = file_index(m, 0);
    if (index < 0)
        return -1;
    uint8_t c = 0;
    long n = read_file(m, m.files[index], &c, 1);
    return n == 1 ? c : -1;
}

bool console_ready(Machine& m) {
    int index = file_index(m, 0);
    return index >= 0 && input_ready(m, m.files[index]);
}

int console_peek(Machine& m) {
    int index = file_index(m, 0);
    if (index < 0 || !input_ready(m, m.files[index]))
        return -1;
    OpenFile& f = m.files[index];
    if (f.pushback >= 0)
        return f.pushback;
    uint8_t c = 0;
    off_t at = ::lseek(f.fd, 0, SEEK_CUR);
    return at >= 0 && ::pread(f.fd, &c, 1, at) == 1 ? c : -1;
}

void console_write(Machine& m, const void* bytes, size_t count) {
    int index = file_index(m, 1);
    if (index >= 0)
        write_file(m, m.files[index].fd, static_cast<const uint8_t*>(bytes), count);
}

void console_flush(Machine& m) {
    int index = file_index(m, 0);
    if (index < 0)
        return;
    m.files[index].pushback = -1;
    if (::isatty(m.files[index].fd))
        ::tcflush(m.files[index].fd, TCIFLUSH);
}

} // namespace pelk
