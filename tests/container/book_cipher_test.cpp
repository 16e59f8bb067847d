#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "book_cipher.h"

TEST(BookCipher, Fips197Aes192ExampleBothWays) {
    std::array<std::uint8_t, 24> key;
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    std::array<std::uint8_t, 16> block;
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 0x11);
    const std::array<std::uint8_t, 16> plain = block;
    const std::array<std::uint8_t, 16> expected = {0xdd, 0xa9, 0x7c, 0xa4, 0x86, 0x4c, 0xdf, 0xe0,
                                                   0x6e, 0xaf, 0x70, 0xa0, 0xec, 0x0d, 0x71, 0x91};
    ombrevix::BookCipher cipher;
    ASSERT_TRUE(cipher.SetKey(key));
    ASSERT_TRUE(cipher.EncipherBlock(block.data()));
    EXPECT_EQ(block, expected);
    ASSERT_TRUE(cipher.DecipherBlock(block.data()));
    EXPECT_EQ(block, plain);
}

TEST(BookCipher, RunsOfBlocksAreEachEncipheredAlone) {
    ombrevix::BookCipher cipher;
    ASSERT_TRUE(cipher.SetBookKey());
    std::array<std::uint8_t, 48> run{};  // three equal blocks give three equal outputs (ECB)
    ASSERT_TRUE(cipher.EncipherBlocks(run.data(), 3));
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + 16, run.begin() + 16));
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + 16, run.begin() + 32));
    EXPECT_FALSE(cipher.SetKey(std::array<std::uint8_t, 20>{}));
}
