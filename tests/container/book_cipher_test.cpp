/*
 * Checks the book cipher against published AES examples and checks its portable and accelerated
 * engines against each other. The parameterised tests run once per engine, which the fixture
 * selects before the body and resets afterwards. The engine is chosen through free functions and
 * not on a cipher object, so a choice would otherwise carry over into later tests. The last test
 * switches engines itself while one keyed cipher stays in use.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "book_cipher.h"

namespace {

using ombrevix::CipherEngine;

// Restores the engine the processor offers when a test ends.
class BookCipherEngines : public ::testing::TestWithParam<CipherEngine> {
protected:
    void SetUp() override {
        // Skipping here also keeps the test body from running, so the accelerated variant does not
        // fail on a processor without the instructions.
        if (GetParam() == CipherEngine::Accelerated && !ombrevix::AcceleratedCipherAvailable())
            GTEST_SKIP() << "this processor has no AES instructions";
        ombrevix::UseCipherEngineForTests(GetParam());
        // Makes sure the requested engine is really in use; otherwise a test could pass while
        // exercising the other one.
        ASSERT_EQ(ombrevix::ActiveCipherEngine(), GetParam());
    }
    void TearDown() override { ombrevix::UseCipherEngineForTests(CipherEngine::Accelerated); }
};

// The examples of FIPS-197 appendix C: key 00 01 02 ..., plaintext 00 11 22 ... ff.
struct Example {
    const char* name;
    std::size_t keyBytes;
    std::array<std::uint8_t, 16> cipherText;
};

const Example kExamples[] = {
    {"aes128", 16, {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30, 0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a}},
    {"aes192", 24, {0xdd, 0xa9, 0x7c, 0xa4, 0x86, 0x4c, 0xdf, 0xe0, 0x6e, 0xaf, 0x70, 0xa0, 0xec, 0x0d, 0x71, 0x91}},
    {"aes256", 32, {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf, 0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89}},
};

TEST_P(BookCipherEngines, Fips197ExamplesBothWays) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.name);
        std::vector<std::uint8_t> key(example.keyBytes);
        for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
        std::array<std::uint8_t, 16> plain;
        // Multiplying by 0x11 repeats the hex digit: 1 gives 0x11 and 15 gives 0xff, the largest
        // value a byte holds.
        for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 0x11);
        // Nine copies: a run of eight goes through the wide path, the ninth alone.
        std::vector<std::uint8_t> blocks;
        for (int i = 0; i < 9; ++i) blocks.insert(blocks.end(), plain.begin(), plain.end());
        ombrevix::BookCipher cipher;
        ASSERT_TRUE(cipher.SetKey(key));
        ASSERT_TRUE(cipher.EncipherBlocks(blocks.data(), 9));
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(std::equal(example.cipherText.begin(), example.cipherText.end(), blocks.begin() + 16 * i)) << i;
        // Both directions work in place, so this starts from the cipher text just checked and must
        // bring back the plain text.
        ASSERT_TRUE(cipher.DecipherBlocks(blocks.data(), 9));
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), blocks.begin() + 16 * i)) << i;
    }
}

TEST_P(BookCipherEngines, RunsOfBlocksAreEachEncipheredAlone) {
    ombrevix::BookCipher cipher;
    ASSERT_TRUE(cipher.SetBookKey());
    std::array<std::uint8_t, 48> run{};  // three equal blocks give three equal outputs (ECB)
    ASSERT_TRUE(cipher.EncipherBlocks(run.data(), 3));
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + 16, run.begin() + 16));
    EXPECT_TRUE(std::equal(run.begin(), run.begin() + 16, run.begin() + 32));
    // AES takes keys of 16, 24 or 32 bytes, so 20 must be refused. The cipher held a valid key
    // until now, which lets the next line show that the old key is dropped too.
    EXPECT_FALSE(cipher.SetKey(std::array<std::uint8_t, 20>{}));
    EXPECT_FALSE(cipher.EncipherBlocks(run.data(), 3)) << "a failed SetKey leaves the cipher unkeyed";
    EXPECT_FALSE(ombrevix::BookCipher().DecipherBlock(run.data())) << "never keyed";
}

INSTANTIATE_TEST_SUITE_P(, BookCipherEngines,
                         ::testing::Values(CipherEngine::Portable, CipherEngine::Accelerated),
                         [](const auto& info) {
                             // Names the variants by engine, so a failure shows which one it
                             // concerns instead of a bare index.
                             return info.param == CipherEngine::Portable ? "Portable" : "Accelerated";
                         });

// Random keys of every size and random runs of blocks come out the same from both engines
// (a book written on one machine is read on another).
TEST(BookCipher, BothEnginesAgree) {
    if (!ombrevix::AcceleratedCipherAvailable()) GTEST_SKIP() << "this processor has no AES instructions";
    // The fixed seed yields the same keys and data on each run, so a failure can be repeated.
    std::mt19937 random(20261218);
    for (std::size_t keyBytes : {16u, 24u, 32u}) {
        // 37 blocks are four runs of eight and five left over, so both long runs and a remainder
        // are compared.
        std::vector<std::uint8_t> key(keyBytes), data(16 * 37);
        for (auto& byte : key) byte = static_cast<std::uint8_t>(random());
        for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
        ombrevix::BookCipher cipher;
        // The key is set once, before any switch, so the same key setup has to serve both engines.
        ASSERT_TRUE(cipher.SetKey(key));
        auto portable = data, accelerated = data;
        ombrevix::UseCipherEngineForTests(CipherEngine::Portable);
        ASSERT_TRUE(cipher.EncipherBlocks(portable.data(), 37));
        ombrevix::UseCipherEngineForTests(CipherEngine::Accelerated);
        ASSERT_TRUE(cipher.EncipherBlocks(accelerated.data(), 37));
        EXPECT_EQ(portable, accelerated) << keyBytes;
        ombrevix::UseCipherEngineForTests(CipherEngine::Portable);
        // Deciphers with the portable engine what the accelerated one wrote, as when a book moves
        // between machines.
        ASSERT_TRUE(cipher.DecipherBlocks(accelerated.data(), 37));
        // This test does not use the fixture, so it switches back itself before the next key size
        // or test.
        ombrevix::UseCipherEngineForTests(CipherEngine::Accelerated);
        EXPECT_EQ(accelerated, data) << keyBytes;
    }
}

}  // namespace
