// Damaged books, one defect each: every reader answers its failure value, allocates no more
// than the file holds and writes nothing larger than the book.
#include <gtest/gtest.h>

#include <functional>

#include "book_body.h"
#include "book_fixtures.h"
#include "ombrevix.h"

using namespace book_fixtures;
using testing_support::MessageCapture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// Picks which of the two sound books MakeBase builds before a case damages it.
enum class Base { Text, Pictures };

// Text base: music of 1000 bytes (block at 1356), a 64-byte cover, 20 characters of text.
// Picture base: slot table at 348 with cover, two pictures and back cover.
constexpr std::size_t kTextBlock = 1356;
// Each slot is a 32-bit offset followed by a 32-bit length, 8 bytes in all. The cover has slot 0,
// so its length is at +4, and the first picture has its offset at +8 and its length at +12.
constexpr std::size_t kSlotTable = 348;

using Reader = std::function<int(const std::u16string& book, const ScratchDir& dir)>;

// One row of the table. The damage function edits the bytes in place or replaces the whole vector,
// so it may also change the book's size.
struct DamageCase {
    const char* name;
    Base base;
    std::function<void(Bytes&)> damage;
    Reader reader;  // answers 0 on the damaged book
};

// Writes a sound book with the library in a scratch folder of its own and returns its bytes, so
// each case damages a fresh copy. It reports with EXPECT because ASSERT cannot be used in a
// function that returns a value.
Bytes MakeBase(Base base) {
    ScratchDir dir;
    if (base == Base::Text) {
        WriteBytes(dir / "t.txt", Bytes(20, 'x'));
        // The length of the music fixes where the parameter block lies: 348 for the header, 4 for
        // the music type, 4 for the music length and 1000 for the music make 1356. Changing this
        // size means changing kTextBlock too.
        WriteBytes(dir / "m", PatternBytes(1000, 1));
        WriteBytes(dir / "c", PatternBytes(64, 2));
        // The arguments hold bare pointers, so these strings need names that outlive the call to
        // the writer.
        const std::u16string music = dir.U16("m"), cover = dir.U16("c");
        TextBookArgs args;
        args.musicType = 1;
        args.music = music.c_str();
        args.cover = cover.c_str();
        EXPECT_EQ(WriteTextBook(dir.U16("t.txt"), dir.U16("b"), args), 1);
    } else {
        // The pages are gathered by separate calls before TarJpg, so the list is started afresh
        // here and again afterwards, keeping pages of one test out of the next.
        StartTarJpg();
        WriteBytes(dir / "p0", PatternBytes(1500, 3));
        WriteBytes(dir / "p1", PatternBytes(2500, 4));
        WriteBytes(dir / "c", PatternBytes(64, 5));
        AddJpgFile(dir.U16("p0").c_str());
        AddJpgFile(dir.U16("p1").c_str());
        EXPECT_EQ(TarJpg(dir.U16("b").c_str(), nullptr, nullptr, dir.U16("c").c_str(),
                         dir.U16("c").c_str(), 0, 0, 0, nullptr),
                  1);
        StartTarJpg();
    }
    return ReadBytes(dir / "b");
}

// Inserts a 16-byte page index head, the marker and three numbers, just before the stored text.
// The start is found from the cover length alone, which is right only because the text base has no
// backgrounds or back cover: 1356 + 144 + 64 is 1564. The text length in the header is left as it
// was.
Bytes WithIndex(Bytes book, std::int32_t a, std::int32_t b, std::int32_t c) {
    Bytes index(16, 0);
    PutLe32(index, 0, ombrevix::kPageIndexMarker);
    PutLe32(index, 4, a);
    PutLe32(index, 8, b);
    PutLe32(index, 12, c);
    const std::size_t textStart =
        kTextBlock + 144 + static_cast<std::size_t>(Le32(book, kTextBlock + 128));
    book.insert(book.begin() + static_cast<std::ptrdiff_t>(textStart), index.begin(), index.end());
    return book;
}

int ReadText(const std::u16string& book, const ScratchDir& dir) {
    return NewGetData(book.c_str(), dir.U16("text").c_str(), 0, 1 << 30);
}
// Pictures go into a folder, so "out" must exist before this runs; the test creates it.
int ReadPictures(const std::u16string& book, const ScratchDir& dir) {
    return GetData(book.c_str(), dir.U16("out").c_str(), 0, 1 << 30);
}
int Cover(const std::u16string& book, const ScratchDir& dir) {
    return GetCoverImage(book.c_str(), dir.U16("cover").c_str());
}
int BackCover(const std::u16string& book, const ScratchDir& dir) {
    return GetBackCoverImage(book.c_str(), dir.U16("back").c_str());
}
// Passes on only the success value; the size itself does not matter for a damaged book.
int FontSize(const std::u16string& book, const ScratchDir&) {
    int size = 0;
    return GetFontSize(book.c_str(), &size);
}
// Adds both answers so that one comparison with 0 covers the music export and its length query.
int Music(const std::u16string& book, const ScratchDir& dir) {
    return GetMusic(book.c_str(), dir.U16("music").c_str()) + GetMusicLen(book.c_str());
}

class DamagedBooks : public ::testing::TestWithParam<DamageCase> {};

}  // namespace

// Runs the row's own reader first and requires its failure value, then calls the other exports on
// the same book without checking their answers. Those calls matter for what they leave on disk,
// which the loop at the end measures.
TEST_P(DamagedBooks, ReadersFailCleanly) {
    const auto& c = GetParam();
    ScratchDir dir;
    Bytes book = MakeBase(c.base);
    c.damage(book);
    WriteBytes(dir / "d.qbk", book);
    std::filesystem::create_directory(dir / "out");
    const std::u16string path = dir.U16("d.qbk");
    // Takes the message boxes the failing readers raise; their number and wording are not checked
    // here.
    MessageCapture capture;
    EXPECT_EQ(c.reader(path, dir), 0);

    // Every other reader survives it too and writes nothing larger than the book.
    char16_t font[50];
    int value;
    GetData(path.c_str(), dir.U16("out").c_str(), 0, 1 << 30);
    GetData(path.c_str(), dir.U16("gbk").c_str(), 0, 1 << 30);
    NewGetData(path.c_str(), dir.U16("text").c_str(), 16, 1 << 30);
    GetCoverImage(path.c_str(), dir.U16("cover").c_str());
    GetBackCoverImage(path.c_str(), dir.U16("back").c_str());
    GetBackgroundImage(path.c_str(), dir.U16("left").c_str(), dir.U16("right").c_str());
    GetMusic(path.c_str(), dir.U16("music").c_str());
    GetMusicLen(path.c_str());
    GetMusicType(path.c_str());
    GetFontName(path.c_str(), font);
    GetFontSize(path.c_str(), &value);
    GetLineSpace(path.c_str(), &value);
    GetCharacterSpace(path.c_str(), &value);
    GetDispMode(path.c_str());
    CopyQBKFile(path.c_str(), dir.U16("copy.qbk").c_str());
    // Walks the whole scratch folder, including pictures under "out". The damaged book itself is
    // met too and passes, being exactly as large as the limit.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
        if (!entry.is_regular_file()) continue;
        // The device copy may add a page index: at most three offsets of 4 bytes a character.
        const std::size_t limit =
            entry.path().filename() == "copy.qbk" ? 7 * book.size() + 16 : book.size();
        // The limit for the copy follows from 2 bytes a character: a book of 1000 bytes holds at
        // most 500 characters, whose offsets take 6000 bytes. With the book itself and the 16-byte
        // index head that makes 7016.
        EXPECT_LE(entry.file_size(), limit) << entry.path();
    }
}

// Offset 20 is the header's count field, read as the text length in one base and the number of
// pictures in the other. Values near 0x7FFFFFFF are there because adding a start offset to them no
// longer fits 32 signed bits, and 0x20000000 because times 4 it is 0x80000000, one past the
// largest signed value. The cut at 360 leaves 12 bytes of the slot table, one slot and a half. The
// row's name becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Defects, DamagedBooks,
    ::testing::Values(
        DamageCase{"TextLengthPastEnd", Base::Text,
                   [](Bytes& b) { PutLe32(b, 20, static_cast<std::int32_t>(b.size())); }, ReadText},
        DamageCase{"TextLengthNegative", Base::Text, [](Bytes& b) { PutLe32(b, 20, -16); },
                   ReadText},
        DamageCase{"TextTruncated", Base::Text, [](Bytes& b) { b.resize(b.size() - 10); },
                   ReadText},
        DamageCase{"CoverLengthNegative", Base::Text,
                   [](Bytes& b) { PutLe32(b, kTextBlock + 128, -5); }, Cover},
        DamageCase{"CoverLengthPastEnd", Base::Text,
                   [](Bytes& b) { PutLe32(b, kTextBlock + 128, 0x7FFFFFF0); }, Cover},
        DamageCase{"BackgroundLengthPastEnd", Base::Text,
                   [](Bytes& b) { PutLe32(b, kTextBlock + 136, 0x7FFFFFF0); }, FontSize},
        DamageCase{"MusicLengthPastEnd", Base::Text, [](Bytes& b) { PutLe32(b, 352, 0x7FFFFFFF); },
                   Music},
        DamageCase{"MusicLengthNegative", Base::Text, [](Bytes& b) { PutLe32(b, 352, -1); },
                   FontSize},
        DamageCase{"BlockTruncated", Base::Text, [](Bytes& b) { b.resize(kTextBlock + 100); },
                   FontSize},
        // The whole header (music flag set) and the music type, then the cut: the music length
        // field is half there.
        DamageCase{"CutInsideMusicLength", Base::Text, [](Bytes& b) { b.resize(354); }, Music},
        DamageCase{"IndexCountNegative", Base::Text, [](Bytes& b) { b = WithIndex(b, 1, -1, 1); },
                   ReadText},
        DamageCase{"IndexPastEnd", Base::Text,
                   [](Bytes& b) { b = WithIndex(b, 0x20000000, 0x20000000, 0x20000000); },
                   ReadText},
        DamageCase{"PictureCountHuge", Base::Pictures, [](Bytes& b) { PutLe32(b, 20, 0x7FFFFFFF); },
                   ReadPictures},
        DamageCase{"PictureCountHugeBackCover", Base::Pictures,
                   [](Bytes& b) { PutLe32(b, 20, 0x7FFFFFFF); }, BackCover},
        DamageCase{"PictureCountNegative", Base::Pictures, [](Bytes& b) { PutLe32(b, 20, -3); },
                   ReadPictures},
        DamageCase{
            "SlotOffsetPastEnd", Base::Pictures,
            [](Bytes& b) { PutLe32(b, kSlotTable + 8, static_cast<std::int32_t>(b.size())); },
            ReadPictures},
        DamageCase{"SlotShorterThanPrefix", Base::Pictures,
                   [](Bytes& b) { PutLe32(b, kSlotTable + 12, 100); }, ReadPictures},
        DamageCase{"CoverSlotNegative", Base::Pictures,
                   [](Bytes& b) { PutLe32(b, kSlotTable + 4, -1); }, Cover},
        DamageCase{"SlotTableTruncated", Base::Pictures, [](Bytes& b) { b.resize(360); },
                   ReadPictures}),
    [](const auto& info) { return std::string(info.param.name); });
