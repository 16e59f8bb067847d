/*
 * Builds and takes apart book bytes for the container tests. Text books of the current kind go
 * through the library's own exports, while version 103 and 104 books are assembled by hand: a
 * header with its chosen blocks enciphered, a parameter block, an optional cover, then the
 * enciphered text. The byte helpers are shared by both sides, so offsets and 32-bit values are
 * read and written the same way everywhere. No state is kept between calls; the cipher is keyed
 * anew for each use.
 */
#include "book_fixtures.h"

#include "book_cipher.h"
#include "book_header.h"
#include "ombrevix.h"

namespace book_fixtures {

// The caller must keep offset + 4 within the vector, since the load goes through a bare pointer.
std::int32_t Le32(const Bytes& bytes, std::size_t offset) {
    return ombrevix::LoadLe32(bytes.data() + offset);
}

void PutLe32(Bytes& bytes, std::size_t offset, std::int32_t value) {
    ombrevix::StoreLe32(bytes.data() + offset, value);
}

namespace {
// Works on its own copy of the blocks. The count is rounded down, so 40 bytes give two blocks and
// the last 8 bytes are not handed to the cipher.
Bytes Transform(Bytes blocks, bool encipher) {
    ombrevix::BookCipher cipher;
    cipher.SetBookKey();
    if (encipher)
        cipher.EncipherBlocks(blocks.data(), blocks.size() / 16);
    else
        cipher.DecipherBlocks(blocks.data(), blocks.size() / 16);
    return blocks;
}
}  // namespace

Bytes Decipher(Bytes blocks) { return Transform(std::move(blocks), false); }
Bytes Encipher(Bytes blocks) { return Transform(std::move(blocks), true); }

Bytes Utf16Bytes(std::u16string_view text) {
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

std::u16string FromUtf16Bytes(const Bytes& bytes) {
    std::u16string text;
    // Stops before a lone last byte, so 5 bytes give two units. The low byte comes first: 0x16
    // 0x4E becomes 0x4E16.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    return text;
}

int WriteTextBook(const std::u16string& textPath, const std::u16string& bookPath,
                  const TextBookArgs& a, bool eBookWriter) {
    auto* writer = eBookWriter ? &TareBOOKTxtFile : &TarTxtFile;
    return writer(textPath.c_str(), bookPath.c_str(), a.bookName.c_str(), a.author.c_str(),
                  a.fontName.c_str(), a.bookType, a.readDirection, a.displayMode, a.fontSize,
                  a.traditionalFlag, a.lineSpace, a.characterSpace, a.cover, a.backCover,
                  a.backgroundLeft, a.backgroundRight, a.musicType, a.music);
}

Bytes OlderTextBook(int version, std::u16string_view text, std::uint16_t writerLanguage,
                    std::uint16_t traditionalFlag, int displayMode, const Bytes& cover) {
    ombrevix::BookHeader header = ombrevix::BookHeader::ForWriting();
    header.SetVersion(version);
    header.SetMaterialType(ombrevix::kMaterialText);
    header.SetBookName(u"Old book");
    Bytes stored = Utf16Bytes(text);
    // Zero-pads to whole cipher blocks: 20 characters are 40 bytes and grow to 48. The header
    // records this padded size, not the length of the text.
    stored.resize((stored.size() + 15) / 16 * 16, 0);
    header.SetContentLength(static_cast<std::int32_t>(stored.size()));
    // Taken only after every field is set, because the blocks are enciphered in this copy and the
    // header object stays plain.
    auto headerBytes = header.Bytes();
    ombrevix::BookCipher cipher;
    cipher.SetBookKey();
    for (std::size_t offset : ombrevix::kEncipheredBlocks)
        cipher.EncipherBlock(&headerBytes[offset]);

    Bytes book(headerBytes.begin(), headerBytes.end());
    Bytes block(version == 104 ? 128 : 124, 0);
    const Bytes font = Utf16Bytes(u"MingLiU");
    std::copy(font.begin(), font.end(), block.begin());
    PutLe32(block, 100, 4);   // line space
    PutLe32(block, 104, 1);   // character space
    PutLe32(block, 108, 26);  // font size
    PutLe32(block, 112, displayMode);
    PutLe32(block, 116, -1);
    block[120] = static_cast<std::uint8_t>(writerLanguage & 0xFF);
    block[121] = static_cast<std::uint8_t>(writerLanguage >> 8);
    block[122] = static_cast<std::uint8_t>(traditionalFlag & 0xFF);
    block[123] = static_cast<std::uint8_t>(traditionalFlag >> 8);
    // Only version 104 has the cover length and the cover itself; a cover passed with 103 is
    // ignored.
    if (version == 104) PutLe32(block, 124, static_cast<std::int32_t>(cover.size()));
    book.insert(book.end(), block.begin(), block.end());
    if (version == 104) book.insert(book.end(), cover.begin(), cover.end());
    const Bytes enciphered = Encipher(stored);
    book.insert(book.end(), enciphered.begin(), enciphered.end());
    return book;
}

// Adds the four lengths stored at 128 to 140 of the block to the block's end at 492. With a
// 64-byte cover and three zero lengths the text starts at 556.
std::size_t TextStart105(const Bytes& book) {
    std::size_t start = kBlock105 + 144;
    for (std::size_t i = 0; i < 4; ++i)
        start += static_cast<std::size_t>(Le32(book, kBlock105 + 128 + 4 * i));
    return start;
}

}  // namespace book_fixtures
