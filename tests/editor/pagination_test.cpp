// Reading text files and laying them out into pages; the preview.
#include <gtest/gtest.h>

#include <QPainter>

#include "control/qbk_maker_ctl_ctrl.h"
#include "document/text_archive.h"
#include "render/text_layout.h"
#include "editor_fixtures.h"
#include "test_support.h"
#include "text/pagination.h"
#include "text/text_decoding.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Q;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace {

// The expected text is held in 16-bit units, so a row can name a unit that is zero or the cut
// remainder of a larger code point.
struct DecodeCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::u16string text;
};

class TextDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecoding, FirstBytesTellTheEncoding) {
    const auto& c = GetParam();
    // Pinned so that the rows without a byte order mark do not depend on the language of the
    // machine running the tests.
    ScopedEnv language("LC_ALL", "en_US.UTF-8");  // ANSI falls back to windows-1252
    // Built from a pair of iterators, which keeps zero bytes; a C string would end at the first
    // one.
    const std::string bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(DecodeText(bytes), QString::fromStdU16String(c.text));
}

// The three marks do not treat damage alike. A zero unit stays in little-endian UTF-16 but ends
// the text in big-endian, and a zero byte ends UTF-8. A sequence cut off by the end of the file
// loses only itself, while a stray continuation byte or an FF empties the whole text. F0 9F 98 80
// is U+1F600, of which the low 16 bits, F600, remain. Without a complete mark the bytes are read
// as ANSI, even where they would be valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, TextDecoding,
    ::testing::Values(
        DecodeCase{"utf16le", {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, u"AB"},
        DecodeCase{"utf16leOddByteDropped", {0xFF, 0xFE, 0x41, 0x00, 0x42}, u"A"},
        DecodeCase{"utf16leKeepsZeroUnits", {0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, std::u16string(u"A\0B", 3)},
        DecodeCase{"utf16be", {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}, u"AB"},
        DecodeCase{"utf16beEndsAtZeroUnit", {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}, u"A"},
        DecodeCase{"utf8", {0xEF, 0xBB, 0xBF, 0x61, 0xC3, 0xA9}, u"a\u00E9"},
        DecodeCase{"utf8Cjk", {0xEF, 0xBB, 0xBF, 0xE4, 0xB9, 0xA6}, u"\u4E66"},
        DecodeCase{"utf8FourBytesCutTo16Bits", {0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}, u"\uF600"},
        DecodeCase{"utf8StrayByteEmptiesAll", {0xEF, 0xBB, 0xBF, 0x61, 0x80, 0x62}, u""},
        DecodeCase{"utf8LeadFFEmptiesAll", {0xEF, 0xBB, 0xBF, 0x61, 0xFF}, u""},
        DecodeCase{"utf8EndsAtZero", {0xEF, 0xBB, 0xBF, 0x61, 0x00, 0x62}, u"a"},
        DecodeCase{"utf8CutSequenceDropped", {0xEF, 0xBB, 0xBF, 0x61, 0xE4, 0xB9}, u"a"},
        DecodeCase{"halfBomIsAnsi", {0xEF, 0xBB, 0x41}, u"\u00EF\u00BBA"},
        DecodeCase{"plainUtf8IsAnsi", {0x68, 0xC3, 0xA9}, u"h\u00E9"},
        DecodeCase{"oneByte", {0x41}, u"A"},
        // Chinese without a mark reads as Chinese under an English system language.
        DecodeCase{"gbkDetected", {0xC4, 0xE3, 0xBA, 0xC3, 0xCA, 0xC0, 0xBD, 0xE7}, u"你好世界"},
        DecodeCase{"big5Detected", {0xAC, 0xF5, 0xBC, 0xD3, 0xB9, 0xDA}, u"紅樓夢"},
        DecodeCase{"empty", {}, u""}),
    [](const auto& info) { return std::string(info.param.name); });

// The two readable files differ in encoding, so each has to be decoded on its own before joining.
// Nothing is put between them, and a file that cannot be read adds nothing.
TEST(TextFiles, UnreadableFilesAreSkippedWhenJoining) {
    ScratchDir dir;
    WriteBytes(dir / "a.txt", {'a', 'b', 'c'});
    WriteBytes(dir / "d.txt", {0xFF, 0xFE, 'd', 0, 'e', 0, 'f', 0});
    EXPECT_FALSE(ReadTextFile(Q(dir / "missing.txt")).has_value());
    EXPECT_FALSE(ReadTextFile(Q(dir.Path())).has_value()) << "a folder";
    EXPECT_EQ(JoinTextFiles({Q(dir / "a.txt"), Q(dir / "missing.txt"), Q(dir / "d.txt")}),
              QStringLiteral("abcdef"));
}

TEST(MeasuringArea, LineCountCorrection) {
    BookDocument book;
    EXPECT_EQ(HalfPageTextArea(book), QRect(41, 45, 354, 535));
    // The pitch is 19 + 5 = 24 and 535 / 24 gives 22 whole lines. The area returned is 22 × 19 =
    // 418, the lines without their spaces. For columns the width is treated the same way: 354 / 24
    // gives 14.
    EXPECT_EQ(MeasuringArea(QSize(354, 535), 19, 5, TextFlow::Lines), QSize(354, 418));
    EXPECT_EQ(MeasuringArea(QSize(354, 535), 19, 5, TextFlow::Columns), QSize(19 * 14, 535));
    EXPECT_EQ(MeasuringArea(QSize(354, 535), 19, -40, TextFlow::Lines), QSize(354, 19 * 535))
        << "a pitch below one pixel counts as one";
}

// Whole lines of the pitch (line height and line space) that fit the extent.
TEST(MeasuringArea, LinesFittingTheExtent) {
    // 535 / (19 + 4) is 23.3, and the part line is dropped.
    EXPECT_EQ(LinesFitting(535, 19, 4), 23);
    EXPECT_EQ(LinesFitting(535, 31, 0), 17);
    // A line of 19 alone would fit into 22, but its line space counts too, so 23 pixels are
    // needed.
    EXPECT_EQ(LinesFitting(22, 19, 4), 0) << "not one whole line";
    EXPECT_EQ(LinesFitting(535, 19, -40), 535) << "a pitch below one pixel counts as one";
    EXPECT_EQ(LinesFitting(-5, 19, 4), 0);
}

// Blocks are ranges of the text. Each has to start where the one before ended and the last has to
// end with the text, so no character is lost or doubled. Each block is also broken into lines
// again, independently of the splitter, to check that it does not exceed the lines of a half page.
TEST(Splitting, BlocksCoverTheTextAndEachFitsItsHalf) {
    BookDocument book;
    book.textFontFamily = QStringLiteral("DejaVu Sans");
    book.textLineSpace = 4;
    QString text;
    // A hard line break after every 37th word mixes short lines with those wrapped at the width.
    for (int i = 0; i < 800; ++i) text += QStringLiteral("word%1 ").arg(i) + (i % 37 == 0 ? "\r\n" : "");
    const TextMeasure measure = MeasureSettings(book);
    EXPECT_EQ(measure.lines, LinesFitting(535, measure.lineHeight, 4)) << "the half page's height";
    const auto blocks = SplitIntoBlocks(text, measure);
    ASSERT_GT(blocks.size(), 2u);
    int at = 0;
    for (const TextLine& block : blocks) {
        EXPECT_EQ(block.start, at);
        EXPECT_LE(block.length, kMeasureChunk);
        const auto lines = BreakLines(text.mid(block.start, block.length), measure.font,
                                      TextFlow::Lines, measure.area.width(), 1000);
        EXPECT_LE(static_cast<int>(lines.size()), measure.lines) << "block at " << block.start;
        at = block.End();
    }
    EXPECT_EQ(at, text.size());
    // The third argument limits the number of blocks; the check for more than two above makes sure
    // the limit really cuts something off.
    EXPECT_EQ(SplitIntoBlocks(text, measure, 2).size(), 2u);
}

// A block takes at least one character even when no line fits, so the split moves forward and
// ends, and the text is still covered in full.
TEST(Splitting, WhenNothingFitsEachBlockTakesOneCharacter) {
    BookDocument book;
    book.textFontSize = 2000;  // not one line fits the half page
    const TextMeasure measure = MeasureSettings(book);
    EXPECT_EQ(measure.lines, 0);
    const auto blocks = SplitIntoBlocks(QStringLiteral("abc"), measure);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].start, 2);
    EXPECT_EQ(blocks[2].length, 1);
}

// Text blocks draw no pictures or players.
class NoPlayers : public DrawHost {
public:
    PlayerWindowPtr CreatePlayerWindow(const QRect&, const QString&) override { return nullptr; }
    void StartAnimationTimer() override {}
    QImage LoadPicture(const QString&, int, QSize) override { return QImage(); }
};

// Draws a block alone on a white spread, so two versions of it can be compared pixel by pixel. The
// cast is needed because Draw cannot be called through the const reference the callers hold.
QImage DrawnBlock(const CTextArchive& block) {
    QImage image(SpreadWidth, SpreadHeight, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; without the fill two drawings of the same block
    // could differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    NoPlayers host;
    const_cast<CTextArchive&>(block).Draw(painter, image.rect(), host);
    return image;
}

// Every character pagination puts into a block is drawn: blanking the block's last visible
// character changes the picture, on the first spreads of a horizontal and a vertical book with
// the default settings and with a line space.
TEST(Layout, EveryMeasuredCharacterIsDrawn) {
    // Chinese characters, digits and Latin words are mixed so that lines break both between
    // ideographs and at word ends.
    QString text;
    for (int i = 0; i < 400; ++i) text += QStringLiteral("排版%1测试word ").arg(i);
    for (const std::int16_t direction : {1, 0}) {
        for (const std::int16_t lineSpace : {0, 7}) {
            BookDocument book;
            book.readingDirection = direction;
            book.textLineSpace = lineSpace;
            // Four blocks at most, two to a spread, which makes the two spreads expected below.
            const auto spreads = Paginate(text, book, 4);
            ASSERT_EQ(spreads.size(), 2u);
            for (const auto& spread : spreads) {
                for (const auto& object : spread->objects) {
                    const auto& block = static_cast<const CTextArchive&>(*object);
                    const QString where = QStringLiteral("direction %1, line space %2, block at x %3")
                                              .arg(direction).arg(lineSpace).arg(block.x);
                    const auto lines = BlockLines(
                        block.text, MakeFont(block.fontFace, block.fontSize, block.fontStyle),
                        direction ? TextFlow::Lines : TextFlow::Columns, block.Rect().size(),
                        block.lineSpace);
                    ASSERT_FALSE(lines.empty());
                    // If the last line ended earlier, pagination would have put more text into the
                    // block than its rectangle can show.
                    EXPECT_EQ(lines.back().End(), block.text.size()) << where.toStdString();
                    CTextArchive blanked = block;
                    // Blanking a trailing space would change no pixel, so the search goes back to
                    // the last character that leaves a mark.
                    int last = static_cast<int>(blanked.text.size()) - 1;
                    while (last > 0 && blanked.text[last].isSpace()) --last;
                    blanked.text[last] = u' ';
                    EXPECT_NE(DrawnBlock(block), DrawnBlock(blanked)) << where.toStdString();
                }
            }
        }
    }
}

TEST(Layout, ThreeBlocksMakeTwoSpreadsOnTheRightHalves) {
    BookDocument book;
    book.textFontFamily = QStringLiteral("DejaVu Sans");
    book.textFontSize = 18;
    book.textFontStyle = kStyleItalic;
    book.textFormat = 1;
    book.textFontColor = 0x00112233;
    book.textLineSpace = 3;
    const QString text = QStringLiteral("abc");
    // Ranges made by hand, one character each, leave measuring out of the test; only placement and
    // the copied settings are checked.
    const std::vector<TextLine> blocks{{0, 1}, {1, 1}, {2, 1}};
    struct Row {
        std::int16_t direction;
        std::vector<int> xs;
    };
    // The left half starts at x 41 and the right one at 481. Direction 1 fills the left half
    // first, direction 0 the right, and the third block starts again on the first half of a new
    // spread.
    for (const Row& row : {Row{1, {41, 481, 41}}, Row{0, {481, 41, 481}}}) {
        book.readingDirection = row.direction;
        const auto spreads = LayOutBlocks(text, blocks, book);
        ASSERT_EQ(spreads.size(), 2u);
        ASSERT_EQ(spreads[0]->objects.size(), 2u);
        ASSERT_EQ(spreads[1]->objects.size(), 1u);
        // 2 stands for a spread with both halves taken, 0 for one that holds a single block.
        EXPECT_EQ(spreads[0]->fillState, 2);
        EXPECT_EQ(spreads[1]->fillState, 0);
        EXPECT_EQ(spreads[0]->frontCount, 0) << "text blocks are outside the front run";
        // Flattened in reading order, so that entry k is the block made from character k of the
        // text.
        std::vector<const CTextArchive*> all;
        for (const auto& spread : spreads)
            for (const auto& object : spread->objects) all.push_back(static_cast<const CTextArchive*>(object.get()));
        for (std::size_t k = 0; k < all.size(); ++k) {
            const CTextArchive& block = *all[k];
            EXPECT_EQ(block.x, row.xs[k]) << "direction " << row.direction << " block " << k;
            // The half page area is 535 high; the block gets the even number above it.
            EXPECT_EQ(block.Rect(), QRect(row.xs[k], 45, 354, 536));
            EXPECT_EQ(block.text, text.mid(static_cast<int>(k), 1));
            EXPECT_EQ(block.fontFace, book.textFontFamily);
            EXPECT_EQ(block.fontSize, 18);
            EXPECT_EQ(block.fontStyle, kStyleItalic);
            EXPECT_EQ(block.alignment, 1);
            EXPECT_EQ(block.fontColor, 0x00112233);
            EXPECT_EQ(block.lineSpace, 3);
            EXPECT_EQ(block.direction, row.direction);
            EXPECT_FALSE(block.dcMode);
        }
    }
}

class TextBook : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a control without a book.
    void SetUp() override { ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0); }
    QString File(const std::string& name, const std::string& content) {
        WriteBytes(dir / name, std::vector<std::uint8_t>(content.begin(), content.end()));
        return Q(dir / name);
    }
    // Starts at page 2 because pages 0 and 1 are the covers. The cast is unchecked, so it holds
    // only while the content spreads contain nothing but text blocks.
    QString ContentText() const {
        QString all;
        for (int i = 2; i < ctl.GetTotalPage(); ++i)
            for (const auto& object : ctl.Document().pages[i]->objects)
                all += static_cast<const CTextArchive*>(object.get())->text;
        return all;
    }
    static std::string LongText() {
        std::string text;
        for (int i = 0; i < 3000; ++i) text += "page filler " + std::to_string(i) + (i % 50 ? " " : "\r\n");
        return text;
    }

    // Members are destroyed in reverse order, so the control goes before the folder whose files it
    // was given.
    ScratchDir dir;
    CQBKMakerCtlCtrl ctl;
};

// AddText returns the page count of the book: two covers and one content spread make 3. Each call
// lays out the joined text of all listed files anew, so the second short file fills up the same
// spread instead of adding one.
TEST_F(TextBook, AddTextJoinsFilesAndReplacesTheContentSpreads) {
    EXPECT_EQ(ctl.AddText(File("a.txt", "abc")), 3);
    EXPECT_EQ(ContentText(), QStringLiteral("abc"));
    EXPECT_EQ(ctl.AddText(File("d.txt", "def")), 3);
    EXPECT_EQ(ContentText(), QStringLiteral("abcdef"));
    EXPECT_EQ(ctl.Document().textFiles.size(), 2);
    EXPECT_EQ(ctl.AddText(Q(dir / "missing.txt")), 3) << "listed, skipped";
    EXPECT_EQ(ctl.Document().textFiles.size(), 3);

    // Leaves page 0 first, so the later check shows that adding text really moves back there.
    ctl.GotoPage(2);
    const int pages = ctl.AddText(File("long.txt", LongText()));
    EXPECT_GT(pages, 4);
    EXPECT_EQ(ctl.GetTotalPage(), pages);
    EXPECT_EQ(ctl.GetCurPage(), 0) << "page 0 becomes current";
    EXPECT_EQ(ContentText(), QStringLiteral("abcdef") + QString::fromStdString(LongText()))
        << "nothing lost between blocks";
    const auto& last = *ctl.Document().pages.back();
    // The last spread is full only when the number of blocks is even.
    EXPECT_EQ(last.fillState, last.objects.size() == 2 ? 2 : 0);
}

TEST_F(TextBook, EmptyTextKeepsOnlyTheCovers) {
    EXPECT_EQ(ctl.AddText(File("empty.txt", "")), 2);
    // The list now holds two files and neither gives any text: the stray 0x80 discards the letter
    // before it as well.
    EXPECT_EQ(ctl.AddText(File("stray.txt", "\xEF\xBB\xBF\x61\x80")), 2) << "invalid UTF-8 gives nothing";
}

TEST_F(TextBook, PreTextViewShowsOneSpreadOutsideTheBook) {
    ctl.AddText(File("a.txt", "abc"));
    EXPECT_EQ(ctl.PreTextView(Q(dir / "missing.txt")), -1);
    // 1 reports success here and is not a page count; a file that cannot be read gives -1.
    EXPECT_EQ(ctl.PreTextView(File("long.txt", LongText())), 1);
    EXPECT_EQ(ctl.GetTotalPage(), 3) << "the book is untouched";
    // While a preview is shown there is no current page number, yet CurrentPage() answers with the
    // preview's spread.
    EXPECT_EQ(ctl.GetCurPage(), -1);
    ASSERT_NE(ctl.PreviewPage(), nullptr);
    EXPECT_EQ(ctl.CurrentPage(), ctl.PreviewPage());
    EXPECT_EQ(ctl.PreviewPage()->objects.size(), 2u) << "at most two blocks";
    EXPECT_TRUE(static_cast<const CTextArchive*>(ctl.PreviewPage()->objects[0].get())->text.startsWith("page filler 0"));

    // An empty file still counts as success, but leaves no spread to show, so both page pointers
    // are null.
    EXPECT_EQ(ctl.PreTextView(File("empty.txt", "")), 1);
    EXPECT_EQ(ctl.PreviewPage(), nullptr) << "the previous preview is gone";
    EXPECT_EQ(ctl.CurrentPage(), nullptr);
    EXPECT_EQ(ctl.PreTextView(File("short.txt", "xyz")), 1);
    EXPECT_EQ(ctl.GotoPage(2), 2) << "a page change leaves the preview";
    EXPECT_EQ(ctl.CurrentPage(), ctl.Document().pages[2].get());
}

}  // namespace
