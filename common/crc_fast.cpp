// The fast CRC-16: every member's data passes through `crc16_update`, so its
// speed bounds how fast both programs copy and check data. Two routines
// compute the same function as `crc16_bytewise`:
//
//   - `crc16_table`, slicing-by-8: eight bytes per step through eight tables,
//     portable, a few times the byte-wise loop;
//   - `crc16_clmul`, folding with carry-less multiplication (PCLMULQDQ): four
//     16-byte lanes run side by side, far faster still on large blocks.
//
// `crc16_update` picks one the first time it is called and keeps it. The
// choice lives in a constant-initialised atomic, so a call made during
// static initialisation, or from several threads at once, is safe.
#include <atomic>
#include <bit>
#include <cstring>

#include "common/crc.h"
#include "common/crc_impl.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KIV_CRC_CLMUL 1
#include <immintrin.h>
#endif

namespace {

// SLICE_TABLES[k][b] is the CRC, from 0, of byte b followed by k zero bytes.
// Row 0 is CRC_TABLE; each further row runs the previous one through one
// more zero byte.
using SliceTables = std::array<std::array<uint16_t, 256>, 8>;

constexpr SliceTables make_slice_tables() {
    SliceTables t{};
    t[0] = CRC_TABLE;
    for (size_t k = 1; k < t.size(); ++k)
        for (size_t b = 0; b < 256; ++b) {
            const uint16_t prev = t[k - 1][b];
            t[k][b] = static_cast<uint16_t>(CRC_TABLE[prev & 0xFF] ^ (prev >> 8));
        }
    return t;
}

constexpr SliceTables SLICE_TABLES = make_slice_tables();

uint64_t load_le64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big)
        w = __builtin_bswap64(w);
    return w;
}

#ifdef KIV_CRC_CLMUL

// Folding constants. The byte-wise loop treats each byte's bit 0 as its
// highest-degree coefficient and earlier bytes as higher degrees, and its
// register holds x^15 in bit 0. The CRC of message M from start c is
// (c·x^(8n) + M)·x^16 mod P, P = x^16 + x^15 + x^2 + 1; equivalently, XOR c
// into the first two bytes of M and take the CRC from 0.
//
// A 16-byte lane loaded little-endian keeps that order: bit i holds the
// coefficient of x^(127-i). Its low qword is the upper half H (weight x^64),
// its high qword the lower half L. Moving the lane d bits further along the
// message, to be XORed with the data found there, needs
//     (H·x^64 + L)·x^d ≡ H·(x^(64+d) mod P) + L·(x^d mod P)   (mod P),
// two 64-by-16-bit products, each under 128 bits.
//
// PCLMULQDQ of two qwords laid out this way (x^j at bit 63-j) leaves the
// product in bits 0..126 with x^j at bit 126-j, which the 128-bit layout
// reads as the product times x. Each constant therefore stores x^(e-1) mod P
// to multiply by x^e.

// x^e mod P, coefficient of x^i in bit i.
constexpr uint32_t xpow_mod_p(unsigned e) {
    uint32_t r = 1;
    for (unsigned i = 0; i < e; ++i) {
        r <<= 1;
        if (r & 0x10000)
            r ^= 0x18005;
    }
    return r;
}

// The qword that multiplies a lane half by x^e: x^(e-1) mod P with the
// coefficient of x^i moved to bit 63-i.
constexpr uint64_t fold_constant(unsigned e) {
    const uint32_t v = xpow_mod_p(e - 1);
    uint64_t r = 0;
    for (unsigned i = 0; i < 16; ++i)
        if (v >> i & 1)
            r |= uint64_t{1} << (63 - i);
    return r;
}

// {for the upper half, for the lower half} of a lane moved d bits along.
struct FoldPair {
    uint64_t upper, lower;
};
constexpr FoldPair fold_pair(unsigned d) { return {fold_constant(64 + d), fold_constant(d)}; }

constexpr FoldPair FOLD_512 = fold_pair(512); // one lane to the same lane, 64 bytes on
constexpr FoldPair FOLD_128 = fold_pair(128); // one lane to the next, 16 bytes on

constexpr size_t STRIPE = 64; // four lanes

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i lane, __m128i k, __m128i next) {
    const __m128i upper = _mm_clmulepi64_si128(lane, k, 0x00);
    const __m128i lower = _mm_clmulepi64_si128(lane, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(upper, lower), next);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("pclmul,sse4.1"))) uint16_t clmul_fold(uint16_t crc, const uint8_t* data,
                                                              size_t length) {
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(FOLD_512.lower),
                                        static_cast<long long>(FOLD_512.upper));
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(FOLD_128.lower),
                                        static_cast<long long>(FOLD_128.upper));

    // The start value goes into the first two message bytes.
    __m128i x0 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(crc));
    __m128i x1 = load(data + 16);
    __m128i x2 = load(data + 32);
    __m128i x3 = load(data + 48);
    data += STRIPE;
    length -= STRIPE;

    // Four independent lanes hide the multiplier's latency.
    for (; length >= STRIPE; data += STRIPE, length -= STRIPE) {
        x0 = fold(x0, k512, load(data));
        x1 = fold(x1, k512, load(data + 16));
        x2 = fold(x2, k512, load(data + 32));
        x3 = fold(x3, k512, load(data + 48));
    }

    __m128i x = fold(x0, k128, x1);
    x = fold(x, k128, x2);
    x = fold(x, k128, x3);
    for (; length >= 16; data += 16, length -= 16)
        x = fold(x, k128, load(data));

    // What is left in the lane is a 16-byte message with the same CRC, from
    // 0, as everything folded into it; the tables finish it and the tail.
    alignas(16) uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x);
    return crc16_table(crc16_table(0, rest, sizeof rest), data, length);
}

#endif // KIV_CRC_CLMUL

using CrcRoutine = uint16_t (*)(uint16_t, const uint8_t*, size_t);

constinit std::atomic<CrcRoutine> chosen_routine{nullptr};

CrcRoutine choose_routine() { return crc16_clmul_supported() ? crc16_clmul : crc16_table; }

} // namespace

uint16_t crc16_table(uint16_t crc, const uint8_t* data, size_t length) {
    const auto& t = SLICE_TABLES;
    for (; length >= 8; data += 8, length -= 8) {
        const uint64_t w = load_le64(data) ^ crc;
        crc = static_cast<uint16_t>(t[7][w & 0xFF] ^ t[6][w >> 8 & 0xFF] ^ t[5][w >> 16 & 0xFF] ^
                                    t[4][w >> 24 & 0xFF] ^ t[3][w >> 32 & 0xFF] ^
                                    t[2][w >> 40 & 0xFF] ^ t[1][w >> 48 & 0xFF] ^ t[0][w >> 56]);
    }
    return crc16_bytewise(crc, data, length);
}

bool crc16_clmul_supported() {
#ifdef KIV_CRC_CLMUL
    // Needed when this runs before the constructors that would otherwise
    // set up the CPU model data; harmless after.
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}

uint16_t crc16_clmul(uint16_t crc, const uint8_t* data, size_t length) {
#ifdef KIV_CRC_CLMUL
    if (length >= STRIPE)
        return clmul_fold(crc, data, length);
#endif
    return crc16_table(crc, data, length);
}

uint16_t crc16_update(uint16_t crc, const uint8_t* data, size_t length) {
    // Racing first calls all store the same routine.
    CrcRoutine routine = chosen_routine.load(std::memory_order_relaxed);
    if (routine == nullptr) {
        routine = choose_routine();
        chosen_routine.store(routine, std::memory_order_relaxed);
    }
    return routine(crc, data, length);
}
