// The reader: every kind of book, written by the container library and by the page editor,
// opened through the library the reader loads by path; text laid out where the reading device
// breaks its pages; the last page read; damaged books; the book folder.
#include <gtest/gtest.h>

#include <QAudioOutput>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QMediaPlayer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "control/qbk_maker_ctl_ctrl.h"
#include "editor_fixtures.h"
#include "ombrevix.h"
#include "platform/qstring_path.h"
#include "platform/qt/flash_player.h"
#include "reader_book.h"
#include "reader_layout.h"
#include "reader_texts.h"
#include "reader_window.h"
#include "spread_view.h"
#include "test_support.h"

using editor::CQBKMakerCtlCtrl;
using editor_testing::LibraryPath;
using editor_testing::Q;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

std::int32_t Le32(const Bytes& bytes, std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// A text file in UTF-16 with its mark.
void WriteText(const fs::path& path, const QString& text) {
    Bytes bytes{0xFF, 0xFE};
    for (QChar c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    WriteBytes(path, bytes);
}

// A JPEG of one colour with a little noise, so it is well over the 1024 bytes a picture needs.
QString WriteJpeg(const fs::path& path, QColor colour, QSize size = QSize(240, 320)) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int n = random.bounded(12);
            image.setPixel(x, y, qRgb(std::min(255, colour.red() + n),
                                      std::min(255, colour.green() + n),
                                      std::min(255, colour.blue() + n)));
        }
    EXPECT_TRUE(image.save(Q(path), "JPEG", 90));
    return Q(path);
}

bool Near(QRgb pixel, QColor expected) {
    return std::abs(qRed(pixel) - expected.red()) < 40 &&
           std::abs(qGreen(pixel) - expected.green()) < 40 &&
           std::abs(qBlue(pixel) - expected.blue()) < 40;
}

struct TextBook {
    QString text;
    int displayMode = 1;
    int fontSize = 24;
    int lineSpace = 2;
    int characterSpace = 2;
};

// A text book written by TarTxtFile, without pictures: its text starts at 348 + 144.
QString WriteTextBook(const ScratchDir& dir, const std::string& name, const TextBook& book,
                      const QString& music = QString()) {
    WriteText(dir / (name + ".txt"), book.text);
    const QString path = Q(dir / name);
    const QString text = Q(dir / (name + ".txt"));
    EXPECT_EQ(TarTxtFile(U(text), U(path), u"Tides", u"Lin", u"DejaVu Sans", 1, 1,
                         book.displayMode, book.fontSize, 0, book.lineSpace, book.characterSpace,
                         nullptr, nullptr, nullptr, nullptr, music.isEmpty() ? 0 : 1,
                         music.isEmpty() ? nullptr : U(music)),
              1);
    return path;
}

// The device's page starts of an indexed copy, size by size (24, 26, 38), as character
// positions; the index is found by its marker.
std::vector<std::vector<int>> IndexOf(const fs::path& indexed) {
    const Bytes bytes = ReadBytes(indexed);
    for (std::size_t at = 348; at + 16 <= bytes.size(); ++at) {
        if (Le32(bytes, at) != 123456789) continue;
        std::vector<std::vector<int>> sizes;
        std::size_t offset = at + 16;
        for (int s = 0; s < 3; ++s) {
            std::vector<int> starts;
            for (int i = 0; i < Le32(bytes, at + 4 + 4 * static_cast<std::size_t>(s)); ++i, offset += 4)
                starts.push_back(Le32(bytes, offset) / 2);
            sizes.push_back(starts);
        }
        return sizes;
    }
    ADD_FAILURE() << "no page index in " << indexed;
    return {};
}

QString Prose() {
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("The keeper climbed the hundred and twelve steps (as every day), "
                               "wiped the lens and wrote: wind-from-the-west, three ships.\r\n");
        text += QString::fromUtf8("清晨，港口笼罩在灰色的雾里。看守人登上一百一十二级台阶。\n\n");
        if (i % 7 == 0) text += QString(130, QLatin1Char('7')) + QStringLiteral(" end\n");
    }
    return text;
}

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder); }

    std::unique_ptr<reader::ReaderWindow> MakeWindow(const QString& programFolder = QString()) {
        auto window = std::make_unique<reader::ReaderWindow>(reader::ReaderWindow::Options{
            LibraryPath(), Q(folder) + QLatin1Char('/'), platform::RegistryStore(dir / "reg"),
            programFolder});
        window->SetMessageSink([this](const QString&, const QString& text) { messages << text; });
        window->SetFileChooser([this] { return chosen; });
        return window;
    }
    std::unique_ptr<reader::ReaderBook> OpenBook(const QString& path) {
        library.Load(LibraryPath());
        QString error;
        auto book = reader::ReaderBook::Open(library, path, error);
        EXPECT_TRUE(book) << error.toStdString();
        return book;
    }

    ScratchDir dir;
    ScopedEnv registry{"QBK_REGISTRY_DIR", (dir / "reg").string()};
    ScopedEnv tmp{"TMPDIR", dir.Path().string()};
    ScopedEnv language{"LC_ALL", std::string("en_US.UTF-8")};
    fs::path folder = dir / "Reader" / "QBK";
    reader::OmbrevixLibrary library;
    QStringList messages;
    QString chosen;
};

// --- Text laid out where the device breaks its pages ---

struct LayoutCase {
    const char* name;
    int displayMode;
    int lineSpace;
    int characterSpace;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class DevicePages : public ReaderTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DevicePages, EverySizeBreaksWhereTheIndexDoes) {
    const LayoutCase& c = GetParam();
    const QString path = WriteTextBook(dir, "t.qbk", {Prose(), c.displayMode, 20, c.lineSpace,
                                                      c.characterSpace});
    const QString indexed = Q(dir / "indexed.qbk");
    ASSERT_EQ(CopyQBKFile(U(path), U(indexed)), 1);
    const auto index = IndexOf(dir / "indexed.qbk");
    ASSERT_EQ(index.size(), 3u);

    // The book without an index and its indexed copy give the same pages at every size.
    for (const QString& book : {path, indexed}) {
        auto opened = OpenBook(book);
        ASSERT_TRUE(opened);
        opened->SetDevicePages(true);
        for (int s = 0; s < 3; ++s) {
            opened->SetFontChoice(reader::kDeviceFontSizes[s]);
            EXPECT_EQ(opened->PageStarts(), index[static_cast<std::size_t>(s)])
                << "size " << reader::kDeviceFontSizes[s];
            EXPECT_GT(opened->PageCount(), 1);
            // Spreads: the cover, then the pages two by two.
            EXPECT_EQ(opened->Spreads().size(), 1u + (opened->PageCount() + 1) / 2);
        }
        // The book's own size lays out with its own pitches.
        opened->SetFontChoice(reader::kBookFontSize);
        EXPECT_EQ(opened->Geometry().a, 20 + c.characterSpace);
        EXPECT_EQ(opened->Geometry().b, 20 + c.lineSpace);
        EXPECT_EQ(opened->Geometry().layout, c.displayMode == 0 ? 0 : 1);
        EXPECT_EQ(opened->LeftToRight(), c.displayMode != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DevicePages,
                         ::testing::Values(LayoutCase{"Lines", 1, 2, 2},
                                           LayoutCase{"Columns", 0, 2, 2},
                                           LayoutCase{"WideSpacing", 1, 30, 9},
                                           LayoutCase{"ColumnsNoSpacing", 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, PlacedCharactersStayOnTheirPage) {
    auto book = OpenBook(WriteTextBook(dir, "t.qbk", {Prose(), 1}));
    ASSERT_TRUE(book);
    book->SetFontChoice(26);
    const auto& starts = book->PageStarts();
    for (int page : {0, 1, static_cast<int>(starts.size()) - 1}) {
        const auto placed = book->PlacePage(page);
        ASSERT_FALSE(placed.empty());
        const int end = page + 1 < static_cast<int>(starts.size())
                            ? starts[static_cast<std::size_t>(page) + 1]
                            : static_cast<int>(book->Text().size());
        // 1104 div 28 = 39 units a line, 728 div 28 = 26 lines a page.
        for (const auto& c : placed) {
            EXPECT_GE(c.index, starts[static_cast<std::size_t>(page)]);
            EXPECT_LT(c.index, end);
            EXPECT_LT(c.line, 26);
            EXPECT_LE(c.unit + (book->Text()[c.index].unicode() < 256 ? 1 : 2), 39);
        }
    }
}

TEST_F(ReaderTest, EditorTextBookOpensWithItsSettingsAndPictures) {
    CQBKMakerCtlCtrl ctl;
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    ctl.SetBookName(QStringLiteral("Harbour"));
    ctl.SetAuthor(QStringLiteral("Wen"));
    ctl.SetTextFontFamily(QStringLiteral("DejaVu Serif"));
    ctl.SetTextFontSize(18);
    ctl.SetTextLineSpace(6);
    ctl.SetWordSpace(3);
    ctl.SetTextDirect(0);
    QImage background(880, 630, QImage::Format_RGB32);
    background.fill(Qt::red);
    for (int y = 0; y < 630; ++y)
        for (int x = 440; x < 880; ++x) background.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(background.save(Q(dir / "back.png")));
    ctl.SetBackgroundImage(Q(dir / "back.png"));
    WriteText(dir / "a.txt", Prose());
    ASSERT_GT(ctl.AddText(Q(dir / "a.txt")), 0);
    const QString path = Q(dir / "e.qbk");
    ASSERT_EQ(ctl.SaveTextQBK(path), 1);
    const QString indexed = Q(dir / "ei.qbk");
    ASSERT_EQ(CopyQBKFile(U(path), U(indexed)), 1);
    const auto index = IndexOf(dir / "ei.qbk");

    auto book = OpenBook(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Kind(), reader::BookKind::Text);
    EXPECT_EQ(book->Summary().name, QStringLiteral("Harbour"));
    EXPECT_EQ(book->Attributes().fontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(book->Geometry().a, 21);
    EXPECT_EQ(book->Geometry().b, 24);
    EXPECT_FALSE(book->LeftToRight());  // columns read right to left
    EXPECT_TRUE(book->Text().startsWith(QStringLiteral("The keeper")));
    EXPECT_EQ(book->Cover().size(), QSize(440, 630));
    EXPECT_EQ(book->BackCover().size(), QSize(440, 630));
    EXPECT_TRUE(Near(book->BackgroundLeft().pixel(200, 300), Qt::red));
    EXPECT_TRUE(Near(book->BackgroundRight().pixel(200, 300), Qt::blue));
    book->SetDevicePages(true);
    for (int s = 0; s < 3; ++s) {
        book->SetFontChoice(reader::kDeviceFontSizes[s]);
        EXPECT_EQ(book->PageStarts(), index[static_cast<std::size_t>(s)]);
    }
    // Right to left: the cover on the left, the first page of each spread on the right.
    const auto& spreads = book->Spreads();
    EXPECT_EQ(spreads[0].left.content, reader::HalfPage::Content::Cover);
    EXPECT_EQ(spreads[1].right.page, 0);
    EXPECT_EQ(spreads[1].left.page, 1);
    EXPECT_EQ(spreads.back().right.content, reader::HalfPage::Content::BackCover);
}

// A vertical Chinese book made as the maker makes it (the editor, its font, a maroon ink,
// spacings 9 and 2): the book says it is read right to left, and the reader writes its
// columns as the maker does — characters 14 + 2 apart down a column, columns 14 + 9 apart
// from the right — every character of a page once, no two cells over each other, the text
// drawn in as many separate columns as the page has. The device's pages stay where the page
// index the book carries puts them.
TEST_F(ReaderTest, AVerticalBookIsReadInTheMakersColumnsFromTheRight) {
    QString text = QString::fromUtf8("第一章 春天\n\n");
    for (int i = 0; i < 40; ++i)
        text += QString::fromUtf8("春天来了，小河边的柳树发出了嫩绿的新芽。孩子们在田野里奔跑，放着五颜六色的风筝。\n");
    CQBKMakerCtlCtrl ctl;
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    ctl.SetBookName(QString::fromUtf8("春天故事"));
    ctl.SetTextFontFamily(QString::fromUtf8("文泉驿微米黑"));
    ctl.SetTextFontSize(14);
    ctl.SetTextLineSpace(9);
    ctl.SetWordSpace(2);
    ctl.SetTextFontColor(0x00000080);  // maroon
    ctl.SetTextDirect(0);
    WriteText(dir / "zh.txt", text);
    ASSERT_GT(ctl.AddText(Q(dir / "zh.txt")), 2);
    const QString path = Q(dir / "zh.qbk");
    ASSERT_EQ(ctl.SaveTextQBK(path), 1);
    EXPECT_EQ(GetReadDirection(U(path)), 0) << "columns are read right to left";
    EXPECT_EQ(GetDispMode(U(path)), 0);

    auto book = OpenBook(path);
    ASSERT_TRUE(book);
    EXPECT_FALSE(book->LeftToRight());
    EXPECT_EQ(book->Ink(), QColor(0x80, 0, 0));
    ASSERT_FALSE(book->DevicePages());
    ASSERT_EQ(book->FontChoice(), reader::kBookFontSize);
    const reader::DeviceGeometry& geometry = book->Geometry();
    const QString& body = book->Text();
    int expected = 0;
    for (int page = 0; page < book->PageCount(); ++page) {
        SCOPED_TRACE(page);
        const auto placed = book->PlacePage(page);
        std::vector<QRectF> cells;
        std::map<int, double> columnX;
        for (const auto& c : placed) {
            // Every character once, in order, none left out.
            for (; expected < c.index; ++expected)
                EXPECT_TRUE(body[expected] == u'\n' || body[expected] == u'\r' || body[expected].isNull())
                    << "character " << expected << " is not drawn";
            EXPECT_EQ(c.index, expected);
            expected = c.index + 1;
            const reader::Cell at = reader::CharacterCell(c, false, geometry, false);
            const QRectF cell(at.x, at.y, at.width, at.height);
            EXPECT_EQ(cell.width(), 14 + 9);
            EXPECT_EQ(cell.height(), 14 + 2);
            EXPECT_GE(cell.left(), 0);
            EXPECT_LE(cell.top(), reader::kDevicePageHeight);
            for (const QRectF& other : cells)
                EXPECT_FALSE(cell.adjusted(0.5, 0.5, -0.5, -0.5).intersects(other)) << "cells over each other";
            cells.push_back(cell);
            // One column, one place; the next column stands to its left.
            const auto [known, added] = columnX.emplace(c.line, cell.left());
            EXPECT_EQ(known->second, cell.left());
            if (added && known != columnX.begin()) {
                EXPECT_LT(cell.left(), std::prev(known)->second);
            }
        }
    }
    for (; expected < body.size(); ++expected)
        EXPECT_TRUE(body[expected] == u'\n' || body[expected].isNull()) << "character " << expected;

    // Drawn: page 1 (the right half of the first text spread) is so many bands of ink, one for
    // each of its columns, with paper between them.
    QImage spread(880, 630, QImage::Format_RGB32);
    spread.fill(Qt::white);
    {
        QPainter painter(&spread);
        reader::DrawSpread(painter, *book, 1, QRectF(0, 0, 880, 630));
    }
    std::vector<bool> inked(440, false);
    for (int x = 440; x < 880; ++x)
        for (int y = 0; y < 630; ++y) {
            const QRgb p = spread.pixel(x, y);
            if (qRed(p) > 90 && qGreen(p) < 70 && qBlue(p) < 70) inked[x - 440] = true;
        }
    int bands = 0;
    for (int x = 0; x < 440; ++x) bands += inked[x] && (x == 0 || !inked[x - 1]);
    std::set<int> columns;
    for (const auto& c : book->PlacePage(0)) columns.insert(c.line);
    EXPECT_EQ(bands, static_cast<int>(columns.size()));

    // The maker counts the pages of the text it hands over as the reader shows them.
    EXPECT_EQ(static_cast<int>(reader::ReaderPageStarts(text, geometry).size()), book->PageCount());

    // The device's own pages break where the index the book carries says.
    const QString indexed = Q(dir / "zh-indexed.qbk");
    ASSERT_EQ(CopyQBKFile(U(path), U(indexed)), 1);
    const auto index = IndexOf(dir / "zh-indexed.qbk");
    ASSERT_EQ(index.size(), 3u);
    for (const QString& copy : {path, indexed}) {
        auto opened = OpenBook(copy);
        ASSERT_TRUE(opened);
        opened->SetDevicePages(true);
        for (int s = 0; s < 3; ++s) {
            opened->SetFontChoice(reader::kDeviceFontSizes[s]);
            EXPECT_EQ(opened->PageStarts(), index[static_cast<std::size_t>(s)]);
        }
    }
}

// The reader's page count is the count of the text alone: the NULs that pad the stored text
// to its last block open no page of their own (the device's pages count them, as its index
// does). 588 wide characters fill one page of 28 lines of 21 exactly; the book stores 592.
TEST_F(ReaderTest, ThePaddingOfTheStoredTextOpensNoPage) {
    const QString text(588, QChar(0x6587));
    auto book = OpenBook(WriteTextBook(dir, "full.qbk", {text, 1, 24, 2, 2}));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->Text().size(), 592);
    EXPECT_EQ(book->PageCount(), 1);
    EXPECT_EQ(book->PageCount(), static_cast<int>(reader::ReaderPageStarts(text, book->Geometry()).size()));
    book->SetDevicePages(true);
    EXPECT_EQ(book->PageStarts(), reader::DevicePageStarts(book->Text(), book->Geometry()));
}

// The text colour chosen for a text book goes from the editor into the book and the reader
// draws its pages in it; a book made without one keeps the reader's ink.
TEST_F(ReaderTest, TheTextColourOfTheBookIsTheColourOfItsPages) {
    const auto makeBook = [&](const std::string& name, std::optional<std::int32_t> color) {
        CQBKMakerCtlCtrl ctl;
        EXPECT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
        ctl.SetTextFontFamily(QStringLiteral("DejaVu Sans"));
        ctl.SetTextFontSize(24);
        if (color) ctl.SetTextFontColor(*color);
        WriteText(dir / (name + ".txt"), QString(300, QChar(0x6587)));  // 文 … a full page
        EXPECT_GT(ctl.AddText(Q(dir / (name + ".txt"))), 0);
        EXPECT_EQ(ctl.SaveTextQBK(Q(dir / name)), 1);
        return Q(dir / name);
    };
    // Pixels of the first text page close to colour.
    const auto inkOnPage = [&](reader::ReaderBook& book, QColor colour) {
        QImage spread(880, 630, QImage::Format_RGB32);
        spread.fill(Qt::white);
        QPainter painter(&spread);
        reader::DrawSpread(painter, book, 1, QRectF(0, 0, 880, 630));
        painter.end();
        int count = 0;
        for (int y = 0; y < 630; ++y)
            for (int x = 0; x < 880; ++x) {
                const QRgb p = spread.pixel(x, y);
                count += std::abs(qRed(p) - colour.red()) < 24 && std::abs(qGreen(p) - colour.green()) < 24 &&
                         std::abs(qBlue(p) - colour.blue()) < 24;
            }
        return count;
    };
    const QColor orange(0xE0, 0x60, 0x10);
    auto coloured = OpenBook(makeBook("orange.qbk", 0x001060E0));
    ASSERT_TRUE(coloured);
    EXPECT_EQ(coloured->Attributes().textColor, 0x001060E0);
    EXPECT_EQ(coloured->Ink(), orange);
    EXPECT_GT(inkOnPage(*coloured, orange), 500) << "the page is written in orange";

    for (const auto& [name, color] : {std::pair{"default.qbk", std::optional<std::int32_t>{}},
                                      std::pair{"black.qbk", std::optional<std::int32_t>{0}}}) {
        SCOPED_TRACE(name);
        auto plain = OpenBook(makeBook(name, color));
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->Attributes().textColor, -1);
        EXPECT_EQ(plain->Ink(), QColor(0x22, 0x22, 0x22));
        EXPECT_EQ(inkOnPage(*plain, orange), 0);
    }
}

// The reader's own pages break lines by the rules of Chinese typesetting: no closing
// punctuation opens a line, no opening punctuation ends one, no wrapped line starts with a
// space; "device pages" keeps the device's exact breaks, which do not follow them.
TEST_F(ReaderTest, TheReadersOwnLinesFollowChineseLineBreaking) {
    QString text;
    for (int n = 14; n < 30; ++n) {
        text += QString(n, QChar(0x5B57)) + QString::fromUtf8("。「引文」，问？") + QString(n % 5, QChar(0x5B57)) +
                QString::fromUtf8("（注）");
        text += QStringLiteral("The keeper climbed the hundred and twelve steps as every day and wrote it down. ");
    }
    text += QStringLiteral("\n");
    const auto violations = [&](reader::ReaderBook& book) {
        int found = 0;
        const QString& body = book.Text();
        for (int page = 0; page < book.PageCount(); ++page) {
            const auto placed = book.PlacePage(page);
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const bool lineStart = i == 0 || placed[i].line != placed[i - 1].line;
                const bool lineEnd = i + 1 == placed.size() || placed[i + 1].line != placed[i].line;
                const char16_t unit = body[placed[i].index].unicode();
                // A line that follows a hard break may begin as its text does.
                const bool wrapped = placed[i].index > 0 && body[placed[i].index - 1] != u'\n';
                if (lineStart && wrapped && (reader::IsClosingPunctuation(unit) || unit == u' ')) ++found;
                if (lineEnd && i + 1 < placed.size() && reader::IsOpeningPunctuation(unit)) ++found;
            }
        }
        return found;
    };
    for (int displayMode : {1, 0}) {
        SCOPED_TRACE(displayMode == 1 ? "lines" : "columns");
        auto book = OpenBook(WriteTextBook(dir, "rules.qbk", {text, displayMode, 24, 2, 2}));
        ASSERT_TRUE(book);
        for (int size : {reader::kBookFontSize, 26, 38}) {
            SCOPED_TRACE(size);
            book->SetFontChoice(size);
            ASSERT_FALSE(book->DevicePages());
            EXPECT_EQ(violations(*book), 0);
            // Every character is on some page, in order, within the line (a column holds
            // 728 div a characters, as the maker's columns do); only closing punctuation that
            // cannot move hangs past the line's end.
            int expected = 0;
            const int capacity = displayMode == 1 ? 1104 / book->Geometry().a : 728 / book->Geometry().a;
            for (int page = 0; page < book->PageCount(); ++page)
                for (const auto& c : book->PlacePage(page)) {
                    EXPECT_GE(c.index, expected);
                    expected = c.index + 1;
                    const char16_t unit = book->Text()[c.index].unicode();
                    const int width = displayMode == 1 && unit >= 256 ? 2 : 1;
                    if (!reader::IsClosingPunctuation(unit)) {
                        EXPECT_LE(c.unit + width, capacity);
                    }
                }
            EXPECT_GE(expected, static_cast<int>(text.trimmed().size()));
            book->SetDevicePages(true);
            EXPECT_GT(violations(*book), 0) << "the device's breaks, as they are";
            EXPECT_EQ(book->PageStarts(), reader::DevicePageStarts(book->Text(), book->Geometry()));
            book->SetDevicePages(false);
        }
    }

    // The window's "Device pages" switch lays the open book out anew and is kept for the next.
    auto window = MakeWindow();
    const QString path = WriteTextBook(dir, "switch.qbk", {text, 1, 24, 2, 2});
    ASSERT_TRUE(window->OpenBook(path));
    auto* device = window->findChild<QAction*>(QStringLiteral("Btn_DevicePages"));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isVisible());
    EXPECT_FALSE(window->Book()->DevicePages());
    device->trigger();
    EXPECT_TRUE(window->Book()->DevicePages());
    EXPECT_EQ(window->Book()->PageStarts(),
              reader::DevicePageStarts(window->Book()->Text(), window->Book()->Geometry()));
    window->CloseBook();
    ASSERT_TRUE(window->OpenBook(path));
    EXPECT_TRUE(window->Book()->DevicePages());
}

// The header keeps one byte of a category id (302 is stored as 46); the library names the
// category it stands for from the category file beside the program.
TEST_F(ReaderTest, LibraryNamesACategoryAbove255FromItsStoredByte) {
    const fs::path program = dir / "program";
    fs::create_directories(program);
    WriteBytes(program / "BookSort_En.ini",
               [] {
                   const std::string ini = "[3]\r\nClass_one_Name=Children\r\n301=Fairy tales\r\n"
                                           "302=Picture books\r\n[1]\r\nClass_one_Name=Fiction\r\n"
                                           "101=Romance\r\n";
                   return Bytes(ini.begin(), ini.end());
               }());
    WriteText(dir / "c.txt", QStringLiteral("Once."));
    ASSERT_EQ(TarTxtFile(U(Q(dir / "c.txt")), U(Q(folder / "Bear.qbk")), u"Bear", u"Ann", u"DejaVu Sans",
                         302, 1, 1, 24, 0, 2, 2, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              1);
    ASSERT_EQ(library.Load(LibraryPath()), true);
    EXPECT_EQ(library.Category(Q(folder / "Bear.qbk")), 46);

    auto window = MakeWindow(Q(program));
    ASSERT_EQ(window->BookList()->count(), 1);
    EXPECT_TRUE(window->BookList()->item(0)->text().endsWith(QStringLiteral("\nChildren / Picture books")))
        << window->BookList()->item(0)->text().toStdString();
    auto unnamed = MakeWindow();  // no category file: no category line
    EXPECT_EQ(unnamed->BookList()->item(0)->text().count(QLatin1Char('\n')), 2);
}

// --- Picture books, magazines and Flash books ---

TEST_F(ReaderTest, PictureBookShowsItsPicturesInPageOrder) {
    const std::vector<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    StartTarJpg();
    for (std::size_t i = 0; i < colours.size(); ++i)
        ASSERT_EQ(AddJpgFile(U(WriteJpeg(dir / ("p" + std::to_string(i) + ".jpg"), colours[i]))), 1);
    const QString cover = WriteJpeg(dir / "c.jpg", Qt::yellow);
    const QString back = WriteJpeg(dir / "b.jpg", Qt::magenta);
    for (int direction : {1, 0}) {
        const QString path = Q(dir / ("pb" + std::to_string(direction) + ".qbk"));
        ASSERT_EQ(TarJpg(U(path), u"Ann", u"Views", U(cover), U(back), 1, direction, 0, nullptr), 1);
        auto book = OpenBook(path);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->Kind(), reader::BookKind::Pictures);
        ASSERT_EQ(book->PictureCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Near(book->Picture(i).pixel(100, 100), colours[static_cast<std::size_t>(i)]))
                << i;
        EXPECT_TRUE(Near(book->Cover().pixel(10, 10), Qt::yellow));
        EXPECT_TRUE(Near(book->BackCover().pixel(10, 10), Qt::magenta));
        // Cover, two spreads of pages, back cover; a right-to-left book mirrors them.
        const auto& spreads = book->Spreads();
        ASSERT_EQ(spreads.size(), 4u);
        const auto& first = direction ? spreads[1].left : spreads[1].right;
        const auto& second = direction ? spreads[1].right : spreads[1].left;
        EXPECT_EQ(first.page, 0);
        EXPECT_EQ(second.page, 1);
        EXPECT_EQ((direction ? spreads[0].right : spreads[0].left).content,
                  reader::HalfPage::Content::Cover);
        EXPECT_EQ((direction ? spreads[3].left : spreads[3].right).content,
                  reader::HalfPage::Content::BackCover);
    }
    StartTarJpg();

    // Zoomed in, the spread grows past the window and scrolls; fitted, it fills it again.
    auto window = MakeWindow();
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(window->OpenBook(Q(dir / "pb1.qbk")));
    window->SetZoom(2.0);
    EXPECT_GT(window->Spreads()->minimumWidth(), 900);
    window->SetZoom(1.0);
    EXPECT_EQ(window->Spreads()->minimumWidth(), 0);
}

TEST_F(ReaderTest, EditorMagazineShowsItsPageHalvesInOrder) {
    CQBKMakerCtlCtrl ctl;
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    const std::vector<std::pair<QColor, QColor>> colours = {{Qt::red, Qt::blue},
                                                            {Qt::yellow, Qt::cyan}};
    int n = 0;
    for (const auto& [left, right] : colours) {
        ctl.InsertPage(ctl.GetTotalPage());
        for (const auto& [rect, colour] : {std::pair{QRect(0, 0, 440, 630), left},
                                           std::pair{QRect(440, 0, 440, 630), right}}) {
            const QString picture = editor_testing::WritePicture(
                dir / ("m" + std::to_string(++n) + ".png"), rect.width(), rect.height(), colour);
            ASSERT_EQ(ctl.AddImage(picture, static_cast<std::int16_t>(rect.x()), 0,
                                   static_cast<std::int16_t>(rect.width()),
                                   static_cast<std::int16_t>(rect.height()), 0),
                      1);
        }
    }
    ctl.SetBookName(QStringLiteral("Views"));
    const QString path = Q(dir / "m.qbk");
    ASSERT_EQ(ctl.SaveMagQBK(path, 0), 1);

    auto book = OpenBook(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->Kind(), reader::BookKind::Magazine);
    ASSERT_EQ(book->PictureCount(), 4);
    const std::vector<QColor> order = {Qt::red, Qt::blue, Qt::yellow, Qt::cyan};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(book->Picture(i).size(), QSize(440, 630));
        EXPECT_TRUE(Near(book->Picture(i).pixel(220, 300), order[static_cast<std::size_t>(i)])) << i;
    }
    // The spread shows a content page's two halves side by side, as the editor had them.
    const auto& spread = book->Spreads()[1];
    EXPECT_EQ(spread.left.page, 0);
    EXPECT_EQ(spread.right.page, 1);
    QImage drawn(880, 630, QImage::Format_RGB32);
    QPainter painter(&drawn);
    reader::DrawSpread(painter, *book, 1, QRectF(0, 0, 880, 630));
    painter.end();
    EXPECT_TRUE(Near(drawn.pixel(200, 300), Qt::red));
    EXPECT_TRUE(Near(drawn.pixel(680, 300), Qt::blue));
}

TEST_F(ReaderTest, FlashBooksHandTheirMovieToThePlayer) {
    const Bytes movie = ReadBytes(fs::path(QBK_SAMPLE_DIR) / "sample.swf");
    ASSERT_GE(movie.size(), 2048u);
    const QString container = Q(dir / "f1.qbk");
    ASSERT_EQ(TarSingleFile(U(QStringLiteral(QBK_SAMPLE_DIR "/sample.swf")), U(container), 1,
                            u"Kim", u"Dance", OMBREVIX_MATERIAL_SINGLE_FILE),
              1);
    CQBKMakerCtlCtrl ctl;
    ASSERT_EQ(ctl.MakeQBK(3, LibraryPath()), 0);
    ASSERT_EQ(ctl.AddFlashQBK(QStringLiteral(QBK_SAMPLE_DIR "/sample.swf")), 1);
    const QString edited = Q(dir / "f2.qbk");
    ASSERT_EQ(ctl.SaveFlashQBK(edited), 1);

    auto window = MakeWindow();
    for (const QString& path : {container, edited}) {
        ASSERT_TRUE(window->OpenBook(path));
        EXPECT_EQ(window->Book()->Kind(), reader::BookKind::Flash);
        const QString shown = window->FlashView()->Movie();
        EXPECT_EQ(ReadBytes(shown.toStdString()), movie);
        EXPECT_TRUE(window->FlashView()->Header().has_value());
        EXPECT_TRUE(window->FlashView()->isVisibleTo(window.get()));
    }
    window->CloseBook();
    EXPECT_TRUE(window->FlashView()->Movie().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// --- Reading in the window ---

TEST_F(ReaderTest, LastPageReadIsStoredInTheBookAndRestored) {
    const QString path = WriteTextBook(dir, "t.qbk", {Prose(), 1});
    auto window = MakeWindow();
    ASSERT_TRUE(window->OpenBook(path));
    EXPECT_EQ(window->CurrentSpread(), 0);  // a new book opens at its cover
    window->GoToPage(6);
    EXPECT_EQ(window->CurrentPage(), 5);  // the spread of pages 5 and 6
    window->CloseBook();
    library.Load(LibraryPath());
    EXPECT_EQ(library.LastPageRead(path), 5);

    auto again = MakeWindow();
    ASSERT_TRUE(again->OpenBook(path));
    EXPECT_EQ(again->CurrentPage(), 5);
    again->FirstSpread();
    again.reset();  // closing the window stores the page too
    EXPECT_EQ(library.LastPageRead(path), 0);
}

TEST_F(ReaderTest, KeysWheelAndClicksTurnPagesInTheReadingDirection) {
    const QString ltr = WriteTextBook(dir, "l.qbk", {Prose(), 1});
    const QString rtl = WriteTextBook(dir, "r.qbk", {Prose(), 0});
    auto window = MakeWindow();
    window->resize(1000, 760);
    window->show();
    for (const QString& path : {ltr, rtl}) {
        ASSERT_TRUE(window->OpenBook(path));
        QWidget* view = window->Spreads();
        const bool forwardIsRight = path == ltr;
        QTest::keyClick(view, forwardIsRight ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_EQ(window->CurrentSpread(), 1);
        QTest::keyClick(view, Qt::Key_PageDown);
        EXPECT_EQ(window->CurrentSpread(), 2);
        QTest::keyClick(view, forwardIsRight ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(window->CurrentSpread(), 1);
        QTest::keyClick(view, Qt::Key_End);
        EXPECT_EQ(window->CurrentSpread(), static_cast<int>(window->Book()->Spreads().size()) - 1);
        QTest::keyClick(view, Qt::Key_Home);
        EXPECT_EQ(window->CurrentSpread(), 0);
        QTest::keyClick(view, Qt::Key_PageUp);  // nothing before the cover
        EXPECT_EQ(window->CurrentSpread(), 0);
        // A click on the half that comes later turns forward, on the other back.
        const QPoint later(forwardIsRight ? view->width() * 3 / 4 : view->width() / 4,
                           view->height() / 2);
        const QPoint earlier(view->width() - later.x(), later.y());
        QTest::mouseClick(view, Qt::LeftButton, {}, later);
        QTest::mouseClick(view, Qt::LeftButton, {}, later);
        EXPECT_EQ(window->CurrentSpread(), 2);
        QTest::mouseClick(view, Qt::LeftButton, {}, earlier);
        EXPECT_EQ(window->CurrentSpread(), 1);
        QWheelEvent down(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), {}, {0, -240},
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &down);
        EXPECT_EQ(window->CurrentSpread(), 3);
    }
    QTest::keyClick(window->Spreads(), Qt::Key_F11);
    EXPECT_TRUE(window->isFullScreen());
    QTest::keyClick(window->Spreads(), Qt::Key_F11);
    EXPECT_FALSE(window->isFullScreen());
}

TEST_F(ReaderTest, FindGoesToTheTextAndSizesKeepThePlace) {
    QString text = Prose();
    text.insert(text.size() * 2 / 3, QStringLiteral(" lighthouse-heron "));
    const QString path = WriteTextBook(dir, "t.qbk", {text, 1});
    auto window = MakeWindow();
    ASSERT_TRUE(window->OpenBook(path));
    ASSERT_TRUE(window->FindText(QStringLiteral("HERON")));
    const int at = static_cast<int>(text.indexOf(QStringLiteral("heron")));
    reader::ReaderBook* book = window->Book();
    EXPECT_EQ(window->CurrentSpread(), book->SpreadOfPage(book->PageOfCharacter(at)));
    EXPECT_GT(window->CurrentSpread(), 1);

    for (int size : {38, 24, reader::kBookFontSize}) {
        window->SetFontChoice(size);
        const int first = book->PageStarts()[static_cast<std::size_t>(window->CurrentPage() - 1)];
        EXPECT_EQ(window->CurrentSpread(), book->SpreadOfPage(book->PageOfCharacter(first)));
        // The character that began the spread before is still on the spread shown.
        EXPECT_LE(first, at);
    }
    EXPECT_FALSE(window->FindText(QStringLiteral("albatross")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("albatross")));
    // The size chosen is kept for the next book.
    window->SetFontChoice(26);
    ASSERT_TRUE(window->OpenBook(path));
    EXPECT_EQ(window->Book()->FontChoice(), 26);
}

TEST_F(ReaderTest, MusicPlaysWhileTheBookIsOpen) {
    WriteBytes(dir / "music.mp3", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0});
    const QString path = WriteTextBook(dir, "t.qbk", {Prose(), 1}, Q(dir / "music.mp3"));
    auto window = MakeWindow();
    ASSERT_TRUE(window->OpenBook(path));
    const QUrl source = window->MusicPlayer()->source();
    ASSERT_TRUE(source.isLocalFile());
    EXPECT_TRUE(source.toLocalFile().endsWith(QStringLiteral(".mp3")));
    EXPECT_EQ(ReadBytes(source.toLocalFile().toStdString()), ReadBytes(dir / "music.mp3"));
    window->SetMuted(true);
    EXPECT_TRUE(window->MusicOutput()->isMuted());
    window->SetMusicPaused(true);
    EXPECT_NE(window->MusicPlayer()->playbackState(), QMediaPlayer::PlayingState);
    window->CloseBook();
    EXPECT_TRUE(window->MusicPlayer()->source().isEmpty());
    EXPECT_EQ(window->MusicPlayer()->playbackState(), QMediaPlayer::StoppedState);
}

// --- Damaged books and the library ---

TEST_F(ReaderTest, DamagedOrForeignFilesAreRefusedWithTheirMessage) {
    const QString good = WriteTextBook(dir, "good.qbk", {Prose(), 1});
    Bytes truncated = ReadBytes(good.toStdString());
    truncated.resize(348 + 100);
    WriteBytes(dir / "truncated.qbk", truncated);
    Bytes huge = ReadBytes(good.toStdString());
    huge[20] = 0xF0;  // a text length past the end of the file
    huge[23] = 0x7F;
    WriteBytes(dir / "huge.qbk", huge);
    WriteBytes(dir / "notes.qbk", Bytes(5000, 'x'));
    WriteBytes(dir / "tiny.qbk", Bytes(10, 0));
    StartTarJpg();
    AddJpgFile(U(WriteJpeg(dir / "p.jpg", Qt::red)));
    ASSERT_EQ(TarJpg(U(Q(dir / "pics.qbk")), nullptr, nullptr, nullptr, nullptr, 0, 1, 0, nullptr), 1);
    StartTarJpg();
    Bytes pictures = ReadBytes(dir / "pics.qbk");
    pictures.resize(352);  // the slot table cut off
    WriteBytes(dir / "pics.qbk", pictures);

    auto window = MakeWindow();
    for (const char* name : {"truncated.qbk", "huge.qbk", "notes.qbk", "tiny.qbk", "pics.qbk",
                             "missing.qbk"}) {
        messages.clear();
        EXPECT_FALSE(window->OpenBook(Q(dir / name))) << name;
        ASSERT_FALSE(messages.isEmpty()) << name;
        EXPECT_TRUE(messages.last().contains(QString::fromLatin1(name))) << messages.last().toStdString();
        EXPECT_EQ(window->Book(), nullptr);
        EXPECT_EQ(window->centralWidget()->findChild<QListWidget*>(QStringLiteral("List_Books"))
                      ->isVisibleTo(window.get()),
                  true);
    }
    // The library stays usable.
    EXPECT_TRUE(window->OpenBook(good));
}

TEST_F(ReaderTest, LibraryListsTheBookFolderAndOpenedBooksLastOpenedFirst) {
    const QString outside = WriteTextBook(dir, "outside.qbk", {QStringLiteral("Far away."), 1});
    WriteText(dir / "a.txt", QStringLiteral("Alpha"));
    ASSERT_EQ(TarTxtFile(U(Q(dir / "a.txt")), U(Q(folder / "Alpha.QBK")), u"Alpha", u"Ann",
                         u"SimSun", 1, 1, 1, 24, 0, 2, 2, nullptr, nullptr, nullptr, nullptr, 0,
                         nullptr),
              1);
    ASSERT_EQ(TarSingleFile(U(QStringLiteral(QBK_SAMPLE_DIR "/sample.swf")),
                            U(Q(folder / "Beta.qbk")), 1, u"Bo", u"Beta", 4),
              1);
    WriteBytes(folder / "Broken.qbk", Bytes(400, 'x'));
    WriteBytes(folder / "notes.txt", Bytes(10, 'x'));

    auto window = MakeWindow();
    const auto names = [&] {
        QStringList shown;
        for (int i = 0; i < window->BookList()->count(); ++i)
            shown << window->BookList()->item(i)->text().section(QLatin1Char('\n'), 0, 0);
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{"Alpha", "Beta", "Broken"}));
    EXPECT_TRUE(window->BookList()->item(0)->text().contains(QStringLiteral("Ann")));
    EXPECT_TRUE(window->BookList()->item(0)->text().contains(reader::Tr(reader::Text::KindText)));
    EXPECT_TRUE(window->BookList()->item(1)->text().contains(reader::Tr(reader::Text::KindFlash)));
    EXPECT_TRUE(window->BookList()->item(2)->text().contains(reader::Tr(reader::Text::KindDamaged)));
    EXPECT_TRUE(messages.isEmpty());  // listing a damaged book shows nothing

    chosen = outside;  // opened from the file dialog
    QTest::mouseClick(window->findChild<QToolBar*>()->widgetForAction(
                          window->findChild<QAction*>(QStringLiteral("Btn_Open"))),
                      Qt::LeftButton);
    ASSERT_NE(window->Book(), nullptr);
    ASSERT_TRUE(window->OpenBook(Q(folder / "Beta.qbk")));
    window->CloseBook();
    EXPECT_EQ(names(), (QStringList{"Beta", "Tides", "Alpha", "Broken"}));

    // Opening a listed book from the list.
    window->BookList()->setCurrentRow(2);
    emit window->BookList()->itemActivated(window->BookList()->item(2));
    ASSERT_NE(window->Book(), nullptr);
    EXPECT_EQ(window->Book()->Summary().name, QStringLiteral("Alpha"));
}

TEST_F(ReaderTest, LibraryExportsTheSelectedBookAndSendsItToTheDeviceWhenOneIsAttached) {
    WriteText(dir / "a.txt", QStringLiteral("Chapter 1\nAlpha.\nChapter 2\nBeta."));
    ASSERT_EQ(TarTxtFile(U(Q(dir / "a.txt")), U(Q(folder / "Alpha.QBK")), u"Alpha", u"Ann", u"SimSun", 1, 1, 1, 24,
                         0, 2, 2, nullptr, nullptr, nullptr, nullptr, 0, nullptr),
              1);
    fs::create_directories(dir / "sys" / "block");
    WriteText(dir / "mounts", QStringLiteral("proc /proc proc rw 0 0\n"));
    ScopedEnv sysfs("QBK_ENUMUSB_SYSFS", (dir / "sys").string());
    ScopedEnv mounts("QBK_ENUMUSB_MOUNTS", (dir / "mounts").string());
    auto window = MakeWindow();
    QString filter;
    const QString epub = Q(dir / "Alpha.epub");
    window->SetSaveChooser([&](const QString& offered, const QString&) {
        filter = offered;
        return epub;
    });
    ASSERT_EQ(window->BookList()->contextMenuPolicy(), Qt::ActionsContextMenu);
    window->BookList()->setCurrentRow(0);
    window->ExportAction()->trigger();
    EXPECT_EQ(filter, QStringLiteral("EPUB (*.epub)"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], reader::Tr(reader::Text::Exported).arg(epub));
    EXPECT_TRUE(QFile::exists(epub));
    window->SendAction()->trigger();
    ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[1], reader::Tr(reader::Text::NoDevice));
    EXPECT_EQ(window->Book(), nullptr);  // the library stays
}

TEST_F(ReaderTest, TextsFollowTheSystemLanguage) {
    struct Case {
        const char* locale;
        const char* library;
        const char* fontSize;  // the label of the font-size box
    };
    const QString path = WriteTextBook(dir, "t.qbk", {Prose(), 1, 14, 9, 2});
    for (const Case& c : {Case{"zh_CN.UTF-8", "书柜", "字号："}, Case{"zh_TW.UTF-8", "書櫃", "字號："},
                          Case{"de_DE.UTF-8", "Library", "Font size:"}}) {
        ScopedEnv locale("LC_ALL", std::string(c.locale));
        auto window = MakeWindow();
        auto* button = window->findChild<QAction*>(QStringLiteral("Btn_Library"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.library)) << c.locale;
        // The font-size box of a text book has its label before it.
        window->resize(1600, 760);
        window->show();
        ASSERT_TRUE(window->OpenBook(path));
        QApplication::processEvents();
        auto* label = window->findChild<QLabel*>(QStringLiteral("Lab_FontSize"));
        auto* box = window->findChild<QComboBox*>(QStringLiteral("Cmb_FontSize"));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.fontSize)) << c.locale;
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->buddy(), box);
        EXPECT_LT(label->geometry().right(), box->geometry().left());
        window->CloseBook();
        QApplication::processEvents();
        EXPECT_FALSE(label->isVisible()) << "no size box without a text book";
        EXPECT_FALSE(box->isVisible());
    }
}

}  // namespace

// A book whose name is not UTF-8 (GBK bytes, a lone 0xFF) opens by its bytes, from the book
// folder and from the file dialog, whose answer has lost the bytes (each became U+FFFD); two
// names the dialog shows alike are not guessed between.
TEST_F(ReaderTest, BooksNamedByBytesOpenFromTheShelfAndTheDialog) {
    const QString written = WriteTextBook(dir, "plain.qbk", {QStringLiteral("By its bytes."), 1});
    const auto lossy = [](const fs::path& path) { return QFile::decodeName(path.c_str()); };
    const char* names[] = {"\xD6\xD0\xCE\xC4.qbk", "b\xFF.qbk"};  // 中文 in GBK; a lone 0xFF
    for (const char* name : names) {
        SCOPED_TRACE(lossy(name).toStdString());
        fs::copy_file(platform::PathFromQString(written), folder / name);
        auto window = MakeWindow();
        // The shelf lists it as a text book, read by its bytes (not as a damaged one).
        ASSERT_EQ(window->BookList()->count(), 1);
        EXPECT_TRUE(window->BookList()->item(0)->text().contains(reader::Tr(reader::Text::KindText)));
        messages.clear();
        chosen = lossy(folder / name);
        QTest::mouseClick(window->findChild<QToolBar*>()->widgetForAction(
                              window->findChild<QAction*>(QStringLiteral("Btn_Open"))),
                          Qt::LeftButton);
        ASSERT_NE(window->Book(), nullptr) << messages.join(u'|').toStdString();
        EXPECT_EQ(window->Book()->Path(), platform::QStringFromPath(folder / name));
        fs::remove(folder / name);
    }
    fs::copy_file(platform::PathFromQString(written), folder / "x\xFE.qbk");
    fs::copy_file(platform::PathFromQString(written), folder / "x\xFF.qbk");
    auto window = MakeWindow();
    messages.clear();
    chosen = lossy(folder / "x\xFE.qbk");
    QTest::mouseClick(window->findChild<QToolBar*>()->widgetForAction(
                          window->findChild<QAction*>(QStringLiteral("Btn_Open"))),
                      Qt::LeftButton);
    EXPECT_EQ(window->Book(), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("cannot be told apart"))) << messages[0].toStdString();
}
