// BookCipher: AES (FIPS-197) one 16-byte block at a time, no chaining, no padding.
// Every cipher routine of the library lives in book_cipher.cpp: the processor's AES
// instructions where it has them, else a portable table-driven round function. The library
// needs no cryptographic library (libcrypto alone cost a process more than copying a book).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ombrevix {

constexpr std::size_t kCipherBlockSize = 16;

class BookCipher {
public:
    BookCipher() = default;
    BookCipher(const BookCipher&) = delete;
    BookCipher& operator=(const BookCipher&) = delete;

    // Keys of 16, 24 or 32 bytes; false for any other length.
    bool SetKey(std::span<const std::uint8_t> key);
    // Keys the cipher with the format key BookKey.
    bool SetBookKey();

    // Each block is enciphered on its own (electronic codebook); data holds whole blocks.
    bool EncipherBlocks(std::uint8_t* data, std::size_t blockCount);
    bool DecipherBlocks(std::uint8_t* data, std::size_t blockCount);
    bool EncipherBlock(std::uint8_t* block) { return EncipherBlocks(block, 1); }
    bool DecipherBlock(std::uint8_t* block) { return DecipherBlocks(block, 1); }

    // The round keys: round r is words 4r..4r+3, each word its four key bytes with the first in
    // the low byte (so on a little-endian machine the words of a round lie as its 16 bytes).
    static constexpr std::size_t kMaxRoundKeyWords = 4 * (14 + 1);
    using RoundKeys = std::array<std::uint32_t, kMaxRoundKeyWords>;

private:
    RoundKeys encipherKeys_{};
    RoundKeys decipherKeys_{};  // for the equivalent inverse cipher (FIPS-197 5.3.5)
    int rounds_ = 0;            // 0 until keyed
};

// Which round function runs: the processor's AES instructions when it has them (Accelerated),
// else Portable. Tests pin Portable to check it against the published examples and the other.
enum class CipherEngine { Portable, Accelerated };
CipherEngine ActiveCipherEngine();
void UseCipherEngineForTests(CipherEngine engine);  // Accelerated falls back where there is none
bool AcceleratedCipherAvailable();

}  // namespace ombrevix
