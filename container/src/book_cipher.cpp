#include "book_cipher.h"

#include <openssl/evp.h>

#include <climits>

#include "book_key.h"

namespace ombrevix {

struct BookCipher::Contexts {
    EVP_CIPHER_CTX* encipher = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* decipher = EVP_CIPHER_CTX_new();
    bool keyed = false;
    ~Contexts() {
        EVP_CIPHER_CTX_free(encipher);
        EVP_CIPHER_CTX_free(decipher);
    }
};

BookCipher::BookCipher() : contexts_(std::make_unique<Contexts>()) {}
BookCipher::~BookCipher() = default;

bool BookCipher::SetKey(std::span<const std::uint8_t> key) {
    contexts_->keyed = false;
    const EVP_CIPHER* cipher = nullptr;
    switch (key.size()) {
        case 16: cipher = EVP_aes_128_ecb(); break;
        case 24: cipher = EVP_aes_192_ecb(); break;
        case 32: cipher = EVP_aes_256_ecb(); break;
        default: return false;
    }
    if (contexts_->encipher == nullptr || contexts_->decipher == nullptr) return false;
    if (EVP_EncryptInit_ex(contexts_->encipher, cipher, nullptr, key.data(), nullptr) != 1 ||
        EVP_DecryptInit_ex(contexts_->decipher, cipher, nullptr, key.data(), nullptr) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(contexts_->encipher, 0);
    EVP_CIPHER_CTX_set_padding(contexts_->decipher, 0);
    contexts_->keyed = true;
    return true;
}

bool BookCipher::SetBookKey() {
    const BookKeyBytes key = BookKey();
    return SetKey(key);
}

namespace {

// Electronic codebook over whole blocks is the same as one block at a time, so one call
// handles a whole run of blocks.
bool Transform(EVP_CIPHER_CTX* context, bool keyed, std::uint8_t* data, std::size_t blockCount,
               bool encipher) {
    if (!keyed) return false;
    std::size_t remaining = blockCount * kCipherBlockSize;
    while (remaining > 0) {
        const int chunk = static_cast<int>(std::min<std::size_t>(remaining, INT_MAX & ~0xF));
        int produced = 0;
        const int ok = encipher ? EVP_EncryptUpdate(context, data, &produced, data, chunk)
                                : EVP_DecryptUpdate(context, data, &produced, data, chunk);
        if (ok != 1 || produced != chunk) return false;
        data += chunk;
        remaining -= static_cast<std::size_t>(chunk);
    }
    return true;
}

}  // namespace

bool BookCipher::EncipherBlocks(std::uint8_t* data, std::size_t blockCount) {
    return Transform(contexts_->encipher, contexts_->keyed, data, blockCount, true);
}

bool BookCipher::DecipherBlocks(std::uint8_t* data, std::size_t blockCount) {
    return Transform(contexts_->decipher, contexts_->keyed, data, blockCount, false);
}

}  // namespace ombrevix
