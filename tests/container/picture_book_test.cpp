/*
 * Builds picture books from small patterned files and checks them two ways: byte by byte against
 * the stored layout, and by reading pictures, covers and music back through the library's own
 * calls. Pictures are first added to a pending list that lives in the library, outside the
 * fixture, and a build then turns that list into one book file. That list outlasts a build, so a
 * test that wants a fresh set has to reset it first. Stored offsets count from the start of the
 * file, and the slot table begins at 348 unless music pushes it back.
 */
#include <gtest/gtest.h>

#include "book_fixtures.h"
#include "book_header.h"
#include "ombrevix.h"
#include "platform/file_io.h"

using namespace book_fixtures;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// A folder of pictures and a book path; the pending list starts empty in every test.
class PictureBook : public ::testing::Test {
protected:
    // The list is shared by the whole process, so it is reset on both sides: before, against
    // leftovers from other tests, and after, so that no paths into a deleted scratch folder stay
    // behind.
    void SetUp() override { StartTarJpg(); }
    void TearDown() override { StartTarJpg(); }

    // Writes a picture of the given size and adds it to the pending list.
    Bytes AddPicture(const std::string& name, std::size_t size, std::uint32_t seed) {
        Bytes bytes = PatternBytes(size, seed);
        WriteBytes(dir / name, bytes);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void
        // and this one hands the bytes back for later comparison.
        EXPECT_EQ(AddJpgFile(dir.U16(name).c_str()), 1);
        return bytes;
    }
    // Every build through this helper shares the same title, author and numeric settings, so
    // differences between books come from the pending list, covers and music. The low byte of
    // 0x107 is what the header later reports as its book type, 0x07.
    int Tar(const char16_t* cover = nullptr, const char16_t* backCover = nullptr, int musicType = 0,
            const char16_t* music = nullptr) {
        return TarJpg(book.c_str(), u"Author", u"Pictures", cover, backCover, 0x107, 3, musicType,
                      music);
    }

    ScratchDir dir;
    // Must stay declared after dir, since members are initialised in declaration order and this
    // one calls dir.
    std::u16string book = dir.U16("p.qbk");
};

// Checks one stored picture item: the first 1024 bytes enciphered, the rest plain.
void ExpectStoredPicture(const Bytes& stored, std::int32_t offset, const Bytes& picture) {
    // The picture must have at least 1024 bytes and the stored book must reach past offset + 1024,
    // or these iterators run out of range.
    const Bytes prefix(stored.begin() + offset, stored.begin() + offset + 1024);
    EXPECT_EQ(Decipher(prefix), Bytes(picture.begin(), picture.begin() + 1024));
    // Without this check a cipher that changed nothing would pass the line above.
    EXPECT_NE(prefix, Bytes(picture.begin(), picture.begin() + 1024));
    // For a picture of exactly 1024 bytes the range is empty and the comparison holds trivially.
    EXPECT_TRUE(std::equal(picture.begin() + 1024, picture.end(), stored.begin() + offset + 1024));
}

}  // namespace

TEST_F(PictureBook, EmptyListWritesNothing) {
    EXPECT_EQ(Tar(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "p.qbk"));
}

TEST_F(PictureBook, SlotOrderWithCoverAndBackCover) {
    // Exactly 1024 bytes (wholly enciphered), 2048, and an odd length with a plain tail.
    const Bytes pictures[] = {AddPicture("a.jpg", 1024, 1), AddPicture("b.jpg", 2048, 2),
                              AddPicture("c.jpg", 3001, 3)};
    const Bytes cover = PatternBytes(500, 4), backCover = PatternBytes(700, 5);
    WriteBytes(dir / "cover.jpg", cover);
    WriteBytes(dir / "back.jpg", backCover);
    ASSERT_EQ(Tar(dir.U16("cover.jpg").c_str(), dir.U16("back.jpg").c_str()), 1);

    const Bytes stored = ReadBytes(dir / "p.qbk");
    const auto header = ombrevix::ReadBookHeader(dir / "p.qbk");
    EXPECT_EQ(header->ContentLength(), 3);
    EXPECT_EQ(header->MaterialType(), 2);
    EXPECT_EQ(header->BookType(), 0x07);
    EXPECT_EQ(header->Flags(),
              ombrevix::kFlagReadDirection | ombrevix::kFlagHasCover | ombrevix::kFlagHasBackCover);
    // Five slots at 348; items follow the table in slot order.
    const std::int32_t expectedLengths[] = {500, 1024, 2048, 3001, 700};
    // The table takes 5 * 8 = 40 bytes, so the items start at 388, 888, 1912, 3960 and 6961, and
    // the book ends at 7661 with no gaps or padding.
    std::int32_t expectedOffset = 348 + 5 * 8;
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(Le32(stored, 348 + 8 * slot), expectedOffset) << "slot " << slot;
        EXPECT_EQ(Le32(stored, 352 + 8 * slot), expectedLengths[slot]) << "slot " << slot;
        expectedOffset += expectedLengths[slot];
    }
    EXPECT_EQ(stored.size(), static_cast<std::size_t>(expectedOffset));
    EXPECT_TRUE(std::equal(cover.begin(), cover.end(), stored.begin() + 388));  // plain
    // The cover occupies slot 0, so picture i sits in slot i + 1, whose offset field is at 348 + 8
    // * (i + 1) = 356 + 8 * i.
    for (int i = 0; i < 3; ++i) ExpectStoredPicture(stored, Le32(stored, 356 + 8 * i), pictures[i]);
    EXPECT_TRUE(std::equal(backCover.begin(), backCover.end(), stored.end() - 700));

    std::filesystem::create_directory(dir / "out");
    // A count of 10 with three pictures is cut to what exists. Output files are numbered by
    // picture, not by slot, so the cover does not shift the names.
    ASSERT_EQ(GetData(book.c_str(), dir.U16("out").c_str(), 0, 10), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadBytes(dir / "out" / ("~TolvoSwap" + std::to_string(i) + ".swp")),
                  pictures[i]);
    EXPECT_EQ(GetCoverImage(book.c_str(), dir.U16("c.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "c.out"), cover);
    EXPECT_EQ(GetBackCoverImage(book.c_str(), dir.U16("b.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "b.out"), backCover);
}

TEST_F(PictureBook, ReadingRanges) {
    std::filesystem::create_directory(dir / "out");
    const Bytes pictures[] = {AddPicture("a.jpg", 1500, 1), AddPicture("b.jpg", 1100, 2),
                              AddPicture("c.jpg", 4000, 3)};
    ASSERT_EQ(Tar(), 1);
    // Without a cover the first picture has slot 0.
    EXPECT_EQ(Le32(ReadBytes(dir / "p.qbk"), 348), 348 + 3 * 8);
    const std::u16string folder = dir.U16("out");  // no trailing slash: one is added

    struct Range {
        int first, count;
        std::vector<int> written;
    };
    // A range running past the end is clipped ({2, 10} writes picture 2), while a start past the
    // end or a zero count writes nothing and still answers 1.
    for (const Range& r : {Range{0, 1, {0}}, Range{2, 10, {2}}, Range{1, 2, {1, 2}},
                           Range{3, 5, {}}, Range{1, 0, {}}}) {
        // The folder is emptied for each range, otherwise files from the previous one would be
        // counted as found.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        EXPECT_EQ(NewGetData(book.c_str(), folder.c_str(), r.first, r.count), 1);
        std::vector<int> found;
        for (int i = 0; i < 3; ++i) {
            const auto path = dir / "out" / ("~TolvoSwap" + std::to_string(i) + ".swp");
            if (std::filesystem::exists(path)) {
                found.push_back(i);
                EXPECT_EQ(ReadBytes(path), pictures[i]);
            }
        }
        EXPECT_EQ(found, r.written) << "first " << r.first << " count " << r.count;
    }
    // A picture book without cover answers 1 and writes nothing.
    EXPECT_EQ(GetCoverImage(book.c_str(), dir.U16("c.out").c_str()), 1);
    EXPECT_EQ(GetBackCoverImage(book.c_str(), dir.U16("b.out").c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "c.out"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.out"));

    // Material type 1 (the older picture books) reads exactly like type 2.
    auto header = ombrevix::ReadBookHeader(dir / "p.qbk");
    ASSERT_TRUE(header);
    header->SetMaterialType(ombrevix::kMaterialPicturesOld);
    {
        platform::File file;
        ASSERT_TRUE(file.Open(dir / "p.qbk", platform::File::Mode::ReadWrite));
        ASSERT_TRUE(ombrevix::WriteBookHeader(file, *header));
    }
    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directory(dir / "out");
    EXPECT_EQ(GetData(book.c_str(), folder.c_str(), 1, 2), 1);
    EXPECT_EQ(ReadBytes(dir / "out" / "~TolvoSwap1.swp"), pictures[1]);
    EXPECT_EQ(ReadBytes(dir / "out" / "~TolvoSwap2.swp"), pictures[2]);
    EXPECT_FALSE(std::filesystem::exists(dir / "out" / "~TolvoSwap0.swp"));
}

TEST_F(PictureBook, ListSurvivesTarJpgUntilStartTarJpg) {
    AddPicture("a.jpg", 2000, 1);
    ASSERT_EQ(Tar(), 1);
    const Bytes first = ReadBytes(dir / "p.qbk");
    ASSERT_EQ(TarJpg(dir.U16("q.qbk").c_str(), u"Author", u"Pictures", nullptr, nullptr, 0x107, 3,
                     0, nullptr),
              1);
    // Equal bytes show that the first build left the list intact and that the target path does not
    // enter the book.
    EXPECT_EQ(ReadBytes(dir / "q.qbk"), first);
    AddPicture("b.jpg", 2000, 2);  // appended to the old list
    ASSERT_EQ(Tar(), 1);
    EXPECT_EQ(GetFileStatic(book.c_str()), 2);
    StartTarJpg();
    EXPECT_EQ(Tar(), 0);
}

TEST_F(PictureBook, MusicMovesTheSlotTable) {
    const Bytes picture = AddPicture("a.jpg", 1024, 1);
    const Bytes music = PatternBytes(10000, 9);
    WriteBytes(dir / "m.mp3", music);
    ASSERT_EQ(Tar(nullptr, nullptr, 2, dir.U16("m.mp3").c_str()), 1);
    const Bytes stored = ReadBytes(dir / "p.qbk");
    EXPECT_EQ(Le32(stored, 348), 2);
    EXPECT_EQ(Le32(stored, 352), 10000);
    EXPECT_TRUE(std::equal(music.begin(), music.end(), stored.begin() + 356));
    // The music block is type, length and data, 4 + 4 + 10000 bytes from 348, which puts the table
    // at 10356. Its single slot takes 8 bytes, so the picture starts at 10364.
    EXPECT_EQ(Le32(stored, 10356), 10356 + 8);  // the slot table follows the music
    EXPECT_EQ(GetMusicType(book.c_str()), 2);
    EXPECT_EQ(GetMusicLen(book.c_str()), 10000);
    ASSERT_EQ(GetMusic(book.c_str(), dir.U16("m.out").c_str()), 1);
    EXPECT_EQ(ReadBytes(dir / "m.out"), music);
    ASSERT_EQ(GetData(book.c_str(), dir.U16("").c_str(), 0, 1), 1);
    EXPECT_EQ(ReadBytes(dir / "~TolvoSwap0.swp"), picture);
}

TEST_F(PictureBook, OptionalInputsThatDoNotOpen) {
    AddPicture("a.jpg", 1024, 1);
    MessageCapture capture;
    // Cover and back cover are probed silently; missing music is reported and left out.
    ASSERT_EQ(Tar(dir.U16("none1").c_str(), dir.U16("none2").c_str(), 2, dir.U16("none3").c_str()),
              1);
    // The single message is the one for the music.
    EXPECT_EQ(capture.Messages().size(), 1u);
    const auto header = ombrevix::ReadBookHeader(dir / "p.qbk");
    EXPECT_EQ(header->Flags(), ombrevix::kFlagReadDirection);
    // Header, one slot and one picture: inputs that did not open leave neither an empty slot nor a
    // music block.
    EXPECT_EQ(ReadBytes(dir / "p.qbk").size(), 348u + 8 + 1024);
    EXPECT_EQ(GetMusicType(book.c_str()), 0);
    EXPECT_EQ(GetMusic(book.c_str(), dir.U16("m.out").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "m.out"));
    // Music asked for without a music file is reported the same way.
    capture.Clear();
    ASSERT_EQ(Tar(nullptr, nullptr, 2, nullptr), 1);
    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(GetMusicType(book.c_str()), 0);
}

// Builds that would give a damaged book are refused with a message and leave no book.
TEST_F(PictureBook, RefusedBuilds) {
    MessageCapture capture;
    EXPECT_EQ(AddJpgFile(dir.U16("missing.jpg").c_str()), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);

    // One byte less than the enciphered prefix needs. Adding it succeeds; the build is what
    // refuses it.
    AddPicture("short.jpg", 1023, 1);
    capture.Clear();
    EXPECT_EQ(Tar(), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "p.qbk"));

    // The short picture is still pending and would make the next build fail for the wrong reason.
    StartTarJpg();
    AddPicture("a.jpg", 2000, 1);
    AddPicture("gone.jpg", 2000, 2);
    // Removed after being added, so the failure arises during the build, with a valid picture
    // ahead of it in the list.
    std::filesystem::remove(dir / "gone.jpg");
    capture.Clear();
    EXPECT_EQ(Tar(), 0);
    EXPECT_EQ(capture.Messages().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir / "p.qbk"));

    // The book cannot be written over one of its own pictures.
    StartTarJpg();
    const Bytes picture = AddPicture("a.jpg", 2000, 1);
    EXPECT_EQ(
        TarJpg(dir.U16("a.jpg").c_str(), nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(ReadBytes(dir / "a.jpg"), picture);
}
