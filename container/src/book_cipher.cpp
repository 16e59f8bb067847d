// book_cipher.cpp -- AES (FIPS-197) over whole 16-byte blocks, each on its own: the key
// schedule, a portable table-driven round function, and the x86 AES instructions.
#include "book_cipher.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "book_key.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OMBREVIX_AES_INSTRUCTIONS 1
#endif

namespace ombrevix {
namespace {

// --- Tables, made at compile time from the field arithmetic of FIPS-197 section 4 ---

constexpr std::uint8_t Times2(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) != 0 ? 0x1b : 0));
}

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1, a = Times2(a))
        if ((b & 1) != 0) product ^= a;
    return product;
}

struct SBoxes {
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

constexpr SBoxes MakeSBoxes() {
    // Powers and logarithms of the generator 3 give the multiplicative inverses (0 maps to 0).
    std::array<std::uint8_t, 255> power{};
    std::array<int, 256> logarithm{};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i, p = Multiply(p, 3)) {
        power[i] = p;
        logarithm[p] = i;
    }
    SBoxes boxes;
    for (int x = 0; x < 256; ++x) {
        // The multiplicative inverse, then the affine transformation.
        const std::uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        const auto rotl = [](std::uint8_t v, int n) {
            return static_cast<std::uint8_t>(v << n | v >> (8 - n));
        };
        const auto s = static_cast<std::uint8_t>(inverse ^ rotl(inverse, 1) ^ rotl(inverse, 2) ^
                                                 rotl(inverse, 3) ^ rotl(inverse, 4) ^ 0x63);
        boxes.forward[x] = s;
        boxes.inverse[s] = static_cast<std::uint8_t>(x);
    }
    return boxes;
}

constexpr SBoxes kSBoxes = MakeSBoxes();

constexpr std::uint32_t Column(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3) {
    return std::uint32_t{r0} | std::uint32_t{r1} << 8 | std::uint32_t{r2} << 16 |
           std::uint32_t{r3} << 24;
}

// What one byte of row 0 adds to its column after SubBytes and MixColumns (rows 1..3 are the
// same word rotated), and the same for InvSubBytes and InvMixColumns.
constexpr std::array<std::uint32_t, 256> MakeForwardTable() {
    std::array<std::uint32_t, 256> table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kSBoxes.forward[x];
        table[x] = Column(Multiply(s, 2), s, s, Multiply(s, 3));
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> MakeInverseTable() {
    std::array<std::uint32_t, 256> table{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = kSBoxes.inverse[x];
        table[x] = Column(Multiply(s, 14), Multiply(s, 9), Multiply(s, 13), Multiply(s, 11));
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kForward = MakeForwardTable();
constexpr std::array<std::uint32_t, 256> kInverse = MakeInverseTable();

std::uint8_t Byte(std::uint32_t word, int row) { return static_cast<std::uint8_t>(word >> (8 * row)); }

std::uint32_t SubWord(std::uint32_t word) {
    return Column(kSBoxes.forward[Byte(word, 0)], kSBoxes.forward[Byte(word, 1)],
                  kSBoxes.forward[Byte(word, 2)], kSBoxes.forward[Byte(word, 3)]);
}

std::uint32_t InvMixColumn(std::uint32_t word) {
    const std::uint8_t a0 = Byte(word, 0), a1 = Byte(word, 1), a2 = Byte(word, 2), a3 = Byte(word, 3);
    return Column(Multiply(a0, 14) ^ Multiply(a1, 11) ^ Multiply(a2, 13) ^ Multiply(a3, 9),
                  Multiply(a0, 9) ^ Multiply(a1, 14) ^ Multiply(a2, 11) ^ Multiply(a3, 13),
                  Multiply(a0, 13) ^ Multiply(a1, 9) ^ Multiply(a2, 14) ^ Multiply(a3, 11),
                  Multiply(a0, 11) ^ Multiply(a1, 13) ^ Multiply(a2, 9) ^ Multiply(a3, 14));
}

std::uint32_t LoadColumn(const std::uint8_t* bytes) {
    return Column(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void StoreColumn(std::uint8_t* bytes, std::uint32_t word) {
    for (int row = 0; row < 4; ++row) bytes[row] = Byte(word, row);
}

// --- The portable round function ---

// Both directions are the same rounds: enciphering takes row r of column c from column c + r
// (ShiftRows) through SubBytes and MixColumns; deciphering (with the inverse key schedule) from
// column c - r through their inverses.
template <bool kDecipher>
void PortableRounds(const std::uint32_t* keys, int rounds, std::uint8_t* data, std::size_t blocks) {
    const auto& table = kDecipher ? kInverse : kForward;
    const auto& box = kDecipher ? kSBoxes.inverse : kSBoxes.forward;
    constexpr int kRow1 = kDecipher ? 3 : 1;  // the column rows 1 and 3 come from, after c
    constexpr int kRow3 = kDecipher ? 1 : 3;
    for (; blocks > 0; --blocks, data += kCipherBlockSize) {
        std::uint32_t s[4], t[4];
        for (int c = 0; c < 4; ++c) s[c] = LoadColumn(data + 4 * c) ^ keys[c];
        for (int round = 1; round < rounds; ++round) {
            const std::uint32_t* k = keys + 4 * round;
            for (int c = 0; c < 4; ++c)
                t[c] = table[Byte(s[c], 0)] ^ std::rotl(table[Byte(s[(c + kRow1) & 3], 1)], 8) ^
                       std::rotl(table[Byte(s[(c + 2) & 3], 2)], 16) ^
                       std::rotl(table[Byte(s[(c + kRow3) & 3], 3)], 24) ^ k[c];
            std::memcpy(s, t, sizeof(s));
        }
        const std::uint32_t* k = keys + 4 * rounds;
        for (int c = 0; c < 4; ++c)
            StoreColumn(data + 4 * c, Column(box[Byte(s[c], 0)], box[Byte(s[(c + kRow1) & 3], 1)],
                                             box[Byte(s[(c + 2) & 3], 2)], box[Byte(s[(c + kRow3) & 3], 3)]) ^
                                          k[c]);
    }
}

void PortableEncipher(const std::uint32_t* keys, int rounds, std::uint8_t* data, std::size_t blocks) {
    PortableRounds<false>(keys, rounds, data, blocks);
}

void PortableDecipher(const std::uint32_t* keys, int rounds, std::uint8_t* data, std::size_t blocks) {
    PortableRounds<true>(keys, rounds, data, blocks);
}

// --- The processor's AES instructions ---

#ifdef OMBREVIX_AES_INSTRUCTIONS

// The round keys as the instructions take them (the words of a round are its 16 bytes in
// order: the first key byte is the low byte of the first word).
template <std::size_t N>
__attribute__((target("aes,sse2"))) void LoadRoundKeys(const std::uint32_t* words, int rounds,
                                                        __m128i (&keys)[N]) {
    for (int round = 0; round <= rounds; ++round) {
        std::uint8_t bytes[16];
        for (int c = 0; c < 4; ++c) StoreColumn(bytes + 4 * c, words[4 * round + c]);
        keys[round] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
}

template <bool kEncipher>
__attribute__((target("aes,sse2"), always_inline)) inline __m128i Round(__m128i x, __m128i key) {
    if constexpr (kEncipher) return _mm_aesenc_si128(x, key);
    else return _mm_aesdec_si128(x, key);
}

template <bool kEncipher>
__attribute__((target("aes,sse2"), always_inline)) inline __m128i LastRound(__m128i x, __m128i key) {
    if constexpr (kEncipher) return _mm_aesenclast_si128(x, key);
    else return _mm_aesdeclast_si128(x, key);
}

// Eight blocks at a time keep the AES unit busy; then one at a time.
template <bool kEncipher>
__attribute__((target("aes,sse2"))) void AcceleratedBlocks(const std::uint32_t* words, int rounds,
                                                            std::uint8_t* data, std::size_t blocks) {
    __m128i keys[15];
    LoadRoundKeys(words, rounds, keys);
    auto* at = reinterpret_cast<__m128i*>(data);
    // Written out lane by lane so that the eight blocks stay in registers.
    for (; blocks >= 8; blocks -= 8, at += 8) {
        __m128i x0 = _mm_xor_si128(_mm_loadu_si128(at + 0), keys[0]);
        __m128i x1 = _mm_xor_si128(_mm_loadu_si128(at + 1), keys[0]);
        __m128i x2 = _mm_xor_si128(_mm_loadu_si128(at + 2), keys[0]);
        __m128i x3 = _mm_xor_si128(_mm_loadu_si128(at + 3), keys[0]);
        __m128i x4 = _mm_xor_si128(_mm_loadu_si128(at + 4), keys[0]);
        __m128i x5 = _mm_xor_si128(_mm_loadu_si128(at + 5), keys[0]);
        __m128i x6 = _mm_xor_si128(_mm_loadu_si128(at + 6), keys[0]);
        __m128i x7 = _mm_xor_si128(_mm_loadu_si128(at + 7), keys[0]);
        for (int round = 1; round < rounds; ++round) {
            const __m128i key = keys[round];
            x0 = Round<kEncipher>(x0, key);
            x1 = Round<kEncipher>(x1, key);
            x2 = Round<kEncipher>(x2, key);
            x3 = Round<kEncipher>(x3, key);
            x4 = Round<kEncipher>(x4, key);
            x5 = Round<kEncipher>(x5, key);
            x6 = Round<kEncipher>(x6, key);
            x7 = Round<kEncipher>(x7, key);
        }
        const __m128i key = keys[rounds];
        _mm_storeu_si128(at + 0, LastRound<kEncipher>(x0, key));
        _mm_storeu_si128(at + 1, LastRound<kEncipher>(x1, key));
        _mm_storeu_si128(at + 2, LastRound<kEncipher>(x2, key));
        _mm_storeu_si128(at + 3, LastRound<kEncipher>(x3, key));
        _mm_storeu_si128(at + 4, LastRound<kEncipher>(x4, key));
        _mm_storeu_si128(at + 5, LastRound<kEncipher>(x5, key));
        _mm_storeu_si128(at + 6, LastRound<kEncipher>(x6, key));
        _mm_storeu_si128(at + 7, LastRound<kEncipher>(x7, key));
    }
    for (; blocks > 0; --blocks, ++at) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(at), keys[0]);
        for (int round = 1; round < rounds; ++round) x = Round<kEncipher>(x, keys[round]);
        _mm_storeu_si128(at, LastRound<kEncipher>(x, keys[rounds]));
    }
}

bool ProcessorHasAes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2");
}

#else

bool ProcessorHasAes() { return false; }

#endif

std::atomic<int>& ForcedEngine() {
    static std::atomic<int> forced{-1};  // -1: whatever the processor offers
    return forced;
}

bool UseAccelerated() {
    static const bool available = ProcessorHasAes();
    const int forced = ForcedEngine().load(std::memory_order_relaxed);
    return available && forced != static_cast<int>(CipherEngine::Portable);
}

}  // namespace

bool AcceleratedCipherAvailable() { return ProcessorHasAes(); }

CipherEngine ActiveCipherEngine() {
    return UseAccelerated() ? CipherEngine::Accelerated : CipherEngine::Portable;
}

void UseCipherEngineForTests(CipherEngine engine) {
    ForcedEngine().store(static_cast<int>(engine), std::memory_order_relaxed);
}

bool BookCipher::SetKey(std::span<const std::uint8_t> key) {
    rounds_ = 0;
    const std::size_t words = key.size() / 4;  // Nk
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) return false;
    const int rounds = static_cast<int>(words) + 6;
    const std::size_t total = 4 * static_cast<std::size_t>(rounds + 1);
    // KeyExpansion (FIPS-197 5.2); RotWord moves byte 1 to byte 0, a right rotation here.
    std::uint8_t rcon = 1;
    for (std::size_t i = 0; i < total; ++i) {
        if (i < words) {
            encipherKeys_[i] = LoadColumn(key.data() + 4 * i);
            continue;
        }
        std::uint32_t temp = encipherKeys_[i - 1];
        if (i % words == 0) {
            temp = SubWord(std::rotr(temp, 8)) ^ rcon;
            rcon = Times2(rcon);
        } else if (words > 6 && i % words == 4) {
            temp = SubWord(temp);
        }
        encipherKeys_[i] = encipherKeys_[i - words] ^ temp;
    }
    // The equivalent inverse cipher runs the rounds backwards with InvMixColumns applied to
    // every round key but the first and the last.
    for (int round = 0; round <= rounds; ++round) {
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t word = encipherKeys_[4 * (rounds - round) + c];
            decipherKeys_[4 * round + c] = round == 0 || round == rounds ? word : InvMixColumn(word);
        }
    }
    rounds_ = rounds;
    return true;
}

bool BookCipher::SetBookKey() {
    const BookKeyBytes key = BookKey();
    return SetKey(key);
}

bool BookCipher::EncipherBlocks(std::uint8_t* data, std::size_t blockCount) {
    if (rounds_ == 0) return false;
#ifdef OMBREVIX_AES_INSTRUCTIONS
    if (UseAccelerated()) {
        AcceleratedBlocks<true>(encipherKeys_.data(), rounds_, data, blockCount);
        return true;
    }
#endif
    PortableEncipher(encipherKeys_.data(), rounds_, data, blockCount);
    return true;
}

bool BookCipher::DecipherBlocks(std::uint8_t* data, std::size_t blockCount) {
    if (rounds_ == 0) return false;
#ifdef OMBREVIX_AES_INSTRUCTIONS
    if (UseAccelerated()) {
        AcceleratedBlocks<false>(decipherKeys_.data(), rounds_, data, blockCount);
        return true;
    }
#endif
    PortableDecipher(decipherKeys_.data(), rounds_, data, blockCount);
    return true;
}

}  // namespace ombrevix
