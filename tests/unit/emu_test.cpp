// The emulated PC of `pelk xx`: a minimal machine booted in a fresh
// directory runs hand-assembled calls, and the tests look at the registers,
// the carry flag, the memory and the host files they leave.
#include "pelk/emu/cpu.h"
#include "pelk/emu/dos.h"
#include "pelk/emu/fcb.h"
#include "pelk/emu/machine.h"
#include "pelk/pelkio.h"
#include "pelk/runprog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/dosstamp.h"
#include "fatal.h"
#include "testdir.h"

namespace {

using namespace pelk;

constexpr uint16_t CODE = 0x100;  // where the calls are assembled
constexpr uint16_t NAME = 0x200;  // a name for the call
constexpr uint16_t DATA = 0x300;  // a buffer for the call

class Emu : public TestDir {
protected:
    void SetUp() override {
        TestDir::SetUp();
        m = std::make_unique<Machine>();
        boot(*m);
        ASSERT_TRUE(open_root(*m));
        memory = MEMORY_PLAN;
    }
    void TearDown() override {
        ::close(m->top);
        for (Search& s : m->searches)
            if (s.dir >= 0)
                ::close(s.dir);
        TestDir::TearDown();
    }

    static Regs at_start(uint16_t ax = 0) {
        Regs r;
        r.cs = r.ds = r.es = r.ss = PSP_SEGMENT;
        r.ip = CODE;
        r.sp = 0xFFFE;
        r.ax = ax;
        return r;
    }

    // Runs `code` at PSP:0100 and then INT 20h; the registers at the end.
    Regs run(std::vector<uint8_t> code, Regs r = at_start()) {
        code.push_back(0xCD);
        code.push_back(0x20);
        std::memcpy(m->mem.data() + linear(PSP_SEGMENT, CODE), code.data(), code.size());
        m->exited = false;
        EXPECT_TRUE(run_cpu(*m, r));
        return r;
    }
    Regs dos(Regs r) { return run({0xCD, 0x21}, r); }
    // INT 21h with AX, and DX at the name put at PSP:0200.
    Regs dos_name(uint16_t ax, const char* name, uint16_t cx = 0) {
        std::strcpy(reinterpret_cast<char*>(m->mem.data() + linear(PSP_SEGMENT, NAME)), name);
        Regs r = at_start();
        r.ax = ax;
        r.cx = cx;
        r.dx = NAME;
        return dos(r);
    }
    Regs dos_handle(uint16_t ax, uint16_t handle, uint16_t cx = 0, uint16_t dx = DATA) {
        Regs r = at_start();
        r.ax = ax;
        r.bx = handle;
        r.cx = cx;
        r.dx = dx;
        return dos(r);
    }
    uint8_t* psp(uint16_t offset) { return m->mem.data() + linear(PSP_SEGMENT, offset); }

    std::unique_ptr<Machine> m;
};

bool carry(const Regs& r) { return (r.flags & FLAG_CARRY) != 0; }

TEST_F(Emu, HandleFunctionsWorkOnHostFiles) {
    Regs r = dos_name(0x3C00, "OUT.TXT");
    ASSERT_FALSE(carry(r));
    const uint16_t h = r.ax;
    EXPECT_EQ(h, 3); // after the three standard handles

    std::memcpy(psp(DATA), "hello", 5);
    r = dos_handle(0x4000, h, 5);
    EXPECT_FALSE(carry(r));
    EXPECT_EQ(r.ax, 5);
    r = dos_handle(0x4200, h, 0, 1); // to offset 1
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(r.dx, 0);
    r = dos_handle(0x3F00, h, 100);
    EXPECT_FALSE(carry(r));
    ASSERT_EQ(r.ax, 4);
    EXPECT_EQ(std::memcmp(psp(DATA), "ello", 4), 0);
    r = dos_handle(0x4201, h, 0xFFFF, 0xFFFD); // 3 back from the end
    EXPECT_EQ(r.ax, 2);
    r = dos_handle(0x4000, h, 0); // writing nothing cuts the file here
    EXPECT_FALSE(carry(r));

    r = dos_handle(0x4500, h);
    ASSERT_FALSE(carry(r));
    const uint16_t copy = r.ax;
    r = dos_handle(0x5701, copy, 0x6000, 0x2A21); // 12:00:00 on 2001-01-01
    EXPECT_FALSE(carry(r));
    r = dos_handle(0x5700, h);
    EXPECT_EQ(r.cx, 0x6000);
    EXPECT_EQ(r.dx, 0x2A21);
    EXPECT_FALSE(carry(dos_handle(0x3E00, h)));
    EXPECT_FALSE(carry(dos_handle(0x3E00, copy)));
    r = dos_handle(0x3E00, copy);
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_INVALID_HANDLE);

    EXPECT_EQ(read_file("OUT.TXT"), "he");
    struct stat st {};
    ASSERT_EQ(::stat("OUT.TXT", &st), 0);
    EXPECT_EQ(st.st_mtime, time_from_dos_stamp(DosStamp{0x2A21, 0x6000}));

    // A handle opened for reading does not write, and a buffer that runs
    // past the end of memory is refused.
    r = dos_name(0x3D00, "out.txt");
    ASSERT_FALSE(carry(r));
    r = dos_handle(0x4000, r.ax, 1);
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_ACCESS_DENIED);
    Regs far = at_start();
    far.ax = 0x3F00;
    far.bx = 0;
    far.cx = 0x20;
    far.ds = 0xFFFF;
    far.dx = 0xFFF0;
    r = dos(far);
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_ACCESS_DENIED);
}

TEST_F(Emu, NamesStayInsideTheRoot) {
    ASSERT_EQ(::mkdir("Sub", 0755), 0);
    write_file("Sub/File.txt", "inside");
    write_file("ro.txt", "kept");
    ASSERT_EQ(::chmod("ro.txt", 0444), 0);
    const std::string outside = dir_.string() + "-outside";
    write_file(outside, "outside");
    ASSERT_EQ(::symlink(outside.c_str(), "link"), 0);
    ASSERT_EQ(::symlink("/", "rootlink"), 0);

    struct Case {
        uint16_t ax;
        const char* name;
        uint16_t error; // 0: the call succeeds
    };
    const Case cases[] = {
        {0x3D00, "SUB\\FILE.TXT", 0},
        {0x3D00, "c:/sub/./file.txt", 0},
        {0x3D00, "sub\\..\\SUB\\file.txt", 0},
        {0x3D00, "..\\x", ERROR_PATH_NOT_FOUND},
        {0x3D00, "C:\\sub\\..\\..\\x", ERROR_PATH_NOT_FOUND},
        {0x3D00, "d:file.txt", ERROR_PATH_NOT_FOUND},
        {0x3D00, "nosuch\\file.txt", ERROR_PATH_NOT_FOUND},
        {0x3D00, "rootlink\\etc\\passwd", ERROR_PATH_NOT_FOUND},
        {0x3D00, "link", ERROR_FILE_NOT_FOUND},
        {0x3C00, "link", ERROR_ACCESS_DENIED},
        {0x3D00, "sub", ERROR_ACCESS_DENIED},
        {0x3C00, "a*b", ERROR_PATH_NOT_FOUND},
        {0x3D03, "ro.txt", ERROR_INVALID_ACCESS},
        {0x3C00, "RO.TXT", ERROR_ACCESS_DENIED},
        {0x4100, "ro.txt", ERROR_ACCESS_DENIED},
        {0x4100, "missing", ERROR_FILE_NOT_FOUND},
        {0x4100, "sub\\FILE.txt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Regs r = dos_name(c.ax, c.name);
        EXPECT_EQ(carry(r), c.error != 0);
        if (c.error)
            EXPECT_EQ(r.ax, c.error);
        else if (hi(c.ax) == 0x3D)
            dos_handle(0x3E00, r.ax);
    }
    EXPECT_EQ(read_file(outside), "outside");
    EXPECT_EQ(read_file("ro.txt"), "kept");
    EXPECT_NE(::access("Sub/File.txt", F_OK), 0);
    std::filesystem::remove(outside);

    Regs r = dos_name(0x4300, "RO.TXT");
    EXPECT_FALSE(carry(r));
    EXPECT_EQ(r.cx, 0x21); // archive and read-only
    EXPECT_FALSE(carry(dos_name(0x4301, "ro.txt", 0x20)));
    EXPECT_FALSE(carry(dos_name(0x4100, "ro.txt")));
}

TEST_F(Emu, SearchesListShortNamesOfFilesAndDirectories) {
    write_file("b.txt", "bb");
    write_file("A.TXT", "a");
    write_file("c.dat", "");
    write_file("long name.txt", "");
    write_file("archive.tar.gz", "");
    ASSERT_EQ(::mkdir("Sub.txt", 0755), 0);

    auto names = [&](const char* pattern, uint16_t attributes) {
        std::vector<std::string> found;
        Regs r = dos_name(0x4E00, pattern, attributes);
        while (!carry(r)) {
            const uint8_t* dta = psp(0x80);
            found.push_back(std::string(reinterpret_cast<const char*>(dta + 30)) + "/" +
                            std::to_string(dta[21]) + "/" + std::to_string(dta[26]));
            r = dos(at_start(0x4F00));
        }
        EXPECT_EQ(r.ax, ERROR_NO_MORE_FILES);
        return found;
    };
    EXPECT_EQ(names("*.TXT", 0), (std::vector<std::string>{"A.TXT/32/1", "B.TXT/32/2"}));
    EXPECT_EQ(names("*.txt", 0x10), (std::vector<std::string>{"A.TXT/32/1", "SUB.TXT/16/0", "B.TXT/32/2"}));
    EXPECT_EQ(names("?.*", 0), (std::vector<std::string>{"A.TXT/32/1", "B.TXT/32/2", "C.DAT/32/0"}));
    EXPECT_EQ(names("c", 0), std::vector<std::string>{});

    // A transfer area that no search filled names no search.
    std::memset(psp(0x80), 0, 43);
    Regs r = dos(at_start(0x4F00));
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_NO_MORE_FILES);
}

TEST_F(Emu, MemoryBlocksFollowTheChain) {
    Regs r = at_start();
    r.ax = 0x4800;
    r.bx = 0x100;
    r = dos(r);
    EXPECT_TRUE(carry(r)); // the program's block holds all memory
    EXPECT_EQ(r.ax, ERROR_INSUFFICIENT_MEMORY);
    EXPECT_EQ(r.bx, 0);

    r = at_start();
    r.ax = 0x4A00;
    r.bx = 0x1000;
    EXPECT_FALSE(carry(dos(r)));
    r = at_start();
    r.ax = 0x4800;
    r.bx = 0xFFFF;
    r = dos(r);
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.bx, TOP_OF_MEMORY - (PSP_SEGMENT + 0x1000) - 1);
    r = at_start();
    r.ax = 0x4800;
    r.bx = 0x100;
    r = dos(r);
    ASSERT_FALSE(carry(r));
    const uint16_t block = r.ax;
    EXPECT_EQ(block, PSP_SEGMENT + 0x1000 + 1);

    r = at_start();
    r.ax = 0x4A00;
    r.bx = 0x2000;
    r = dos(r);
    EXPECT_TRUE(carry(r)); // the block after it is taken
    EXPECT_EQ(r.bx, 0x1000);
    r = at_start();
    r.ax = 0x4900;
    r.es = block;
    EXPECT_FALSE(carry(dos(r)));
    r = dos(r);
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_INVALID_BLOCK);
    r = at_start();
    r.ax = 0x4A00;
    r.bx = TOP_OF_MEMORY - PSP_SEGMENT;
    EXPECT_FALSE(carry(dos(r))); // the freed blocks join again

    m->mem[linear(PSP_MCB, 0)] = 'X';
    r = at_start();
    r.ax = 0x4800;
    r.bx = 1;
    r = dos(r);
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_MCB_DESTROYED);
}

TEST_F(Emu, MemoryWrapsAndPortsAreNoOnes) {
    Regs r = run({
        0xB8, 0xFF, 0xFF,             // mov ax, FFFFh
        0x8E, 0xC0,                   // mov es, ax
        0x26, 0xC6, 0x06, 0x10, 0x00, // mov byte [es:0010h], 5Ah
        0x5A,
        0xB0, 0x00,                   // mov al, 0
        0xE6, 0x80,                   // out 80h, al
        0xE4, 0x61,                   // in al, 61h
    });
    EXPECT_EQ(m->mem[0], 0x5A); // FFFF:0010 is 0000:0000
    EXPECT_EQ(lo(r.ax), 0xFF);
}

TEST_F(Emu, UnservedCallsReturnAnError) {
    // Each call is followed by mov bx, 1234h, which shows the program went on.
    Regs r = run({0xCD, 0x21, 0xBB, 0x34, 0x12}, at_start(0x5B00)); // a function not served
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, ERROR_INVALID_FUNCTION);
    EXPECT_EQ(r.bx, 0x1234);

    r = at_start(0x1234);
    r.cx = 0x5678;
    r = run({0xCD, 0x60, 0xBB, 0x34, 0x12}, r); // an interrupt nothing serves
    EXPECT_TRUE(carry(r));
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_EQ(r.cx, 0x5678);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(m->exit_status, 0);
}

TEST_F(Emu, HaltWaitsAndGoesOn) {
    Regs r = run({0xF4, 0xB0, 0x07}); // hlt; mov al, 7
    EXPECT_EQ(lo(r.ax), 7);
}

TEST_F(Emu, CpmEntryReachesTheServices) {
    // mov cl, 19h; call 0005h: through the far call at PSP:0005, the wrap at
    // 1 MiB and the jump at 0000:00C0, function 19h answers in AL and the
    // near call returns.
    Regs r = at_start();
    r.ax = 0xFFFF;
    r = run({0xB1, 0x19, 0xE8, 0x00, 0xFF}, r);
    EXPECT_EQ(lo(r.ax), 2); // drive C:
    EXPECT_EQ(r.sp, 0xFFFE);
    EXPECT_EQ(peek16(m->mem, linear(PSP_SEGMENT, 6)), 0xFEF0);
}

TEST_F(Emu, DateAndTimeAreTheHostsLocalTime) {
    std::time_t before = std::time(nullptr);
    Regs date = dos(at_start(0x2A00));
    Regs clock = dos(at_start(0x2C00));
    std::time_t after = std::time(nullptr);
    bool matched = false;
    for (std::time_t t : {before, after}) {
        std::tm tm{};
        ::localtime_r(&t, &tm);
        matched = matched || (date.cx == tm.tm_year + 1900 && hi(date.dx) == tm.tm_mon + 1 &&
                              lo(date.dx) == tm.tm_mday && lo(date.ax) == tm.tm_wday &&
                              hi(clock.cx) == tm.tm_hour && lo(clock.cx) == tm.tm_min);
    }
    EXPECT_TRUE(matched) << date.cx << "-" << int(hi(date.dx)) << "-" << int(lo(date.dx)) << " "
                         << int(hi(clock.cx)) << ":" << int(lo(clock.cx));
}

// The image at the first free paragraph, as the driver decodes it.
void put_image(Machine& m, const std::vector<uint8_t>& image) {
    std::memcpy(m.mem.data() + linear(FIRST_FREE_PARAGRAPH, 0), image.data(), image.size());
}

TEST_F(Emu, ComStackStartsAtTheTopOfWhatIsFree) {
    char arg[] = "x";
    char* args[] = {arg};
    for (uint16_t free : {0x0800, 0x1000, 0x8800}) {
        SCOPED_TRACE(free);
        memory.free_paragraphs = free;
        put_image(*m, {0xC3});
        Regs r = setup_program(*m, FIRST_FREE_PARAGRAPH, 1, args, 1);
        EXPECT_EQ(r.cs, PSP_SEGMENT);
        EXPECT_EQ(r.ss, PSP_SEGMENT);
        EXPECT_EQ(r.ip, 0x100);
        // Up to a full segment the stack starts at the end of what is free,
        // otherwise at the top of the segment; below it the zero word.
        EXPECT_EQ(r.sp, free < 0x1000 ? free * 16 - 2 : 0xFFFE);
        EXPECT_EQ(peek16(m->mem, linear(r.ss, r.sp)), 0);
        EXPECT_EQ(*psp(0x100), 0xC3);
    }
}

// An .exe image: a header of two paragraphs with one relocation item (offset
// 4 in the module's paragraph 1), initial CS 0, IP 2, SS 3, SP 80h, and a
// load module of 40 bytes holding 0005h at the relocated word.
std::vector<uint8_t> exe_image(uint16_t minimum_extra) {
    std::vector<uint8_t> image(32 + 40, 0);
    auto put = [&](size_t at, uint16_t w) {
        image[at] = static_cast<uint8_t>(w);
        image[at + 1] = static_cast<uint8_t>(w >> 8);
    };
    put(0, 0x5A4D);
    put(6, 1);        // relocation items
    put(8, 2);        // header paragraphs
    put(10, minimum_extra);
    put(14, 3);       // SS
    put(16, 0x80);    // SP
    put(20, 2);       // IP
    put(22, 0);       // CS
    put(24, 0x1C);    // relocation table
    put(0x1C, 4);     // item: offset 4,
    put(0x1E, 1);     // in paragraph 1
    image[32] = 0x90; // the module's first byte
    put(32 + 16 + 4, 0x0005);
    return image;
}

TEST_F(Emu, ExeHeaderRelocatesAndMovesTheLoadModule) {
    put_image(*m, exe_image(0x10));
    Regs r = setup_program(*m, FIRST_FREE_PARAGRAPH, 0, nullptr, 72);
    const uint16_t load = PSP_SEGMENT + 0x10;
    EXPECT_EQ(r.cs, load);
    EXPECT_EQ(r.ip, 2);
    EXPECT_EQ(r.ss, load + 3);
    EXPECT_EQ(r.sp, 0x80);
    EXPECT_EQ(r.ds, PSP_SEGMENT);
    EXPECT_EQ(r.es, PSP_SEGMENT);
    EXPECT_EQ(*psp(0x100), 0x90);
    EXPECT_EQ(peek16(m->mem, linear(load, 16 + 4)), 0x0005 + load);
}

TEST_F(Emu, LoadsThatDoNotFitAreRefused) {
    EXPECT_EQ(fatal_output([&] {
                  put_image(*m, exe_image(0xFFFF));
                  (void)setup_program(*m, FIRST_FREE_PARAGRAPH, 0, nullptr, 72);
              }),
              "FATAL:  File too big to load\r");

    struct Case {
        uint32_t size;
        uint8_t method;
        uint16_t free;
        bool fits;
    };
    const Case cases[] = {
        {65535, METHOD_STORED, MEMORY_PLAN.free_paragraphs, true},
        {65536, METHOD_STORED, MEMORY_PLAN.free_paragraphs, false},
        {0xFFFFFFFF, METHOD_LZW, MEMORY_PLAN.free_paragraphs, false},
        // Decoding an LZW member takes the top 1556 paragraphs, anything
        // else the start routine's 250.
        {16000, METHOD_STORED, 1250, true},
        {16000, METHOD_LZW, 1250 + 1306, true},
        {16000, METHOD_LZW, 1250 + 1305, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        DirEntry e;
        e.unpacked_size = c.size;
        e.method = c.method;
        memory.free_paragraphs = c.free;
        if (c.fits)
            EXPECT_EQ(memcheck(e), MEMORY_HANDLE);
        else
            EXPECT_EQ(fatal_output([&] { (void)memcheck(e); }), "FATAL:  File too big to load\r");
    }
}

TEST(Fcb, ParsesNamesAsFunction29h) {
    struct Case {
        const char* text;
        uint8_t control;
        const char* fcb; // the drive as a digit, then the 11 characters
        uint8_t al;
        uint16_t consumed;
    };
    const Case cases[] = {
        {"a b", 1, "0A          ", 0, 1},
        {"  ,foo.bar rest", 1, "0FOO     BAR", 0, 10},
        {"\tc:*.t?t", 1, "3????????T?T", 1, 8},
        {"a:x", 1, "1X          ", 0xFF, 3},
        {"verylongname.text", 1, "0VERYLONGTEX", 0, 17},
        {"x+y", 1, "0X          ", 0, 1},
        {",x", 0, "0           ", 0, 0},
        {"new", 2 | 8, "9NEW     OLD", 0, 3}, // drive and extension kept
        {"", 1, "0           ", 0, 0},
    };
    auto mem = std::make_unique<Memory>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mem->fill(0);
        std::memcpy(mem->data() + 0x100, c.text, std::strlen(c.text));
        std::memcpy(mem->data() + 0x200, "\x09OLDNAME OLD", 12);
        ParseResult p = parse_fcb_name(*mem, 0, 0x100, 0, 0x200, c.control);
        std::string fcb(1, static_cast<char>('0' + (*mem)[0x200]));
        fcb.append(reinterpret_cast<const char*>(mem->data() + 0x201), 11);
        EXPECT_EQ(fcb, c.fcb);
        EXPECT_EQ(p.al, c.al);
        EXPECT_EQ(p.si, 0x100 + c.consumed);
    }
}

} // namespace
