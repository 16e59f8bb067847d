// BookCipher: AES (FIPS-197) one 16-byte block at a time, no chaining, no padding.
// Every libcrypto call of the library lives in book_cipher.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace ombrevix {

constexpr std::size_t kCipherBlockSize = 16;

class BookCipher {
public:
    BookCipher();
    ~BookCipher();
    BookCipher(const BookCipher&) = delete;
    BookCipher& operator=(const BookCipher&) = delete;

    // Keys of 16, 24 or 32 bytes; false for any other length or a libcrypto failure.
    bool SetKey(std::span<const std::uint8_t> key);
    // Keys the cipher with the format key BookKey.
    bool SetBookKey();

    // Each block is enciphered on its own (electronic codebook); data holds whole blocks.
    bool EncipherBlocks(std::uint8_t* data, std::size_t blockCount);
    bool DecipherBlocks(std::uint8_t* data, std::size_t blockCount);
    bool EncipherBlock(std::uint8_t* block) { return EncipherBlocks(block, 1); }
    bool DecipherBlock(std::uint8_t* block) { return DecipherBlocks(block, 1); }

private:
    struct Contexts;
    std::unique_ptr<Contexts> contexts_;
};

}  // namespace ombrevix
