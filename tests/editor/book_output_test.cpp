// Writing books through the container library: every book is read back through the library's
// own exports, from the same loaded module the control writes with.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "control/qbk_maker_ctl_ctrl.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "platform/qstring_path.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Movie;
using editor_testing::MovieBody;
using editor_testing::Q;
using editor_testing::WritePicture;
using testing_support::PatternBytes;
using testing_support::ReadBytes;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;
using testing_support::WriteBytes;

namespace fs = std::filesystem;

namespace {

// SHA-256 of the book KeptPicturesWriteTheSameMagazineBytes writes, taken when every paint still
// read its pictures from their files.
constexpr std::string_view kSameMagazineDigest =
    "cfde25c1b742de0da53e998089bf3d4499630ab16cb0af5a53a1414353d265c7";

// Readers of the container library.
using PathFn = int (*)(const char16_t*);
using PathOutIntFn = int (*)(const char16_t*, int*);
using PathTextFn = int (*)(const char16_t*, char16_t*);
using PathPathFn = int (*)(const char16_t*, const char16_t*);
using PathPathPathFn = int (*)(const char16_t*, const char16_t*, const char16_t*);
using GetDataFn = int (*)(const char16_t*, const char16_t*, int, int);
using PresenterFn = int (*)(void*, const char16_t*, const char16_t*, unsigned);
using SetPresenterFn = void (*)(PresenterFn, void*);

const char16_t* U(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// A colour close to the expected one after JPEG encoding at quality 50.
::testing::AssertionResult Near(QRgb actual, QColor expected) {
    const int tolerance = 24;
    if (std::abs(qRed(actual) - expected.red()) <= tolerance &&
        std::abs(qGreen(actual) - expected.green()) <= tolerance &&
        std::abs(qBlue(actual) - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << QColor(actual).name().toStdString()
                                         << ", expected near " << expected.name().toStdString();
}

class BookOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(temp);
        // The library's message boxes are collected, not printed.
        ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
        Lib<SetPresenterFn>("OmbrevixSetMessagePresenter")(&Collect, &libraryMessages);
    }
    void TearDown() override {
        if (ctl.HasLibrary()) Lib<SetPresenterFn>("OmbrevixSetMessagePresenter")(nullptr, nullptr);
    }

    static int Collect(void* context, const char16_t*, const char16_t* text, unsigned) {
        static_cast<std::vector<std::u16string>*>(context)->push_back(text);
        return 1;
    }

    template <typename Fn>
    Fn Lib(const char* name) {
        auto function = reinterpret_cast<Fn>(ctl.LibraryExport(name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }
    int MaterialType(const QString& book) {
        int type = -1;
        Lib<PathOutIntFn>("GetMatType")(U(book), &type);
        return type;
    }
    int IntOf(const char* getter, const QString& book) {
        int value = -1;
        EXPECT_EQ(Lib<PathOutIntFn>(getter)(U(book), &value), 1) << getter;
        return value;
    }
    QString TextOf(const char* getter, const QString& book) {
        char16_t buffer[256] = {};
        EXPECT_EQ(Lib<PathTextFn>(getter)(U(book), buffer), 1) << getter;
        return QString::fromUtf16(buffer);
    }
    // A picture a reader export wrote, decoded; null when the export failed.
    QImage Extracted(const char* getter, const QString& book, const std::string& name) {
        const QString out = Q(dir / name);
        if (Lib<PathPathFn>(getter)(U(book), U(out)) != 1) return QImage();
        return QImage(out);
    }
    // "~QBK" files in the temporary folder and in the folders in it (the process's scratch
    // folder among them).
    std::set<std::string> Scratch() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(temp)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("~QBK")) names.insert(entry.path().lexically_relative(temp).string());
        }
        return names;
    }
    // A picture on the current page covering rect, in one colour.
    void Place(const QRect& rect, QColor color) {
        const QString path = WritePicture(dir / ("p" + std::to_string(++pictures) + ".png"),
                                          rect.width(), rect.height(), color);
        ASSERT_EQ(ctl.AddImage(path, static_cast<std::int16_t>(rect.x()),
                               static_cast<std::int16_t>(rect.y()),
                               static_cast<std::int16_t>(rect.width()),
                               static_cast<std::int16_t>(rect.height()), 0),
                  1);
    }
    // The cover with a picture on its right half and the back cover with one on its left.
    void DecorateCovers() {
        ctl.GotoPage(0);
        Place(QRect(500, 100, 300, 400), Qt::green);
        ctl.GotoPage(1);
        Place(QRect(80, 100, 300, 400), Qt::magenta);
        ctl.GotoPage(0);
    }
    static void ExpectCoverPictures(const QImage& cover, const QImage& backCover) {
        ASSERT_EQ(cover.size(), QSize(440, 630));
        ASSERT_EQ(backCover.size(), QSize(440, 630));
        EXPECT_TRUE(Near(cover.pixel(220, 300), Qt::green));  // spread x 660
        EXPECT_TRUE(Near(backCover.pixel(230, 300), Qt::magenta));
    }

    ScratchDir dir;
    fs::path temp = dir / "tmp";
    ScopedEnv tmpdir{"TMPDIR", temp.string()};
    CQBKMakerCtlCtrl ctl;
    std::vector<std::u16string> libraryMessages;
    int pictures = 0;
};

TEST(BookOutputWithoutLibrary, EveryOperationAnswersMinusOne) {
    CQBKMakerCtlCtrl ctl;
    const QString book = QStringLiteral("/nonexistent/b.qbk");
    EXPECT_EQ(ctl.SaveTextQBK(book), -1);
    EXPECT_EQ(ctl.SaveMagQBK(book, 0), -1);
    EXPECT_EQ(ctl.SaveFlashQBK(book), -1);
    EXPECT_EQ(ctl.GetTextCoverImage(book), -1);
}

TEST_F(BookOutputTest, SaveTextQBKBeforeAddTextAnswersMinusTwoAndWritesNothing) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    const QString book = Q(dir / "t.qbk");
    EXPECT_EQ(ctl.SaveTextQBK(book), -2);
    EXPECT_FALSE(fs::exists(dir / "t.qbk"));
    EXPECT_TRUE(Scratch().empty());
}

TEST_F(BookOutputTest, TextBookReadsBackAsSet) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    ctl.SetBookName(QStringLiteral("Rivers"));
    ctl.SetAuthor(QStringLiteral("Lin"));
    ctl.SetTextFontFamily(QStringLiteral("DejaVu Serif"));
    ctl.SetTextFontSize(18);
    ctl.SetTextLineSpace(7);
    ctl.SetWordSpace(3);
    ctl.SetTextDirect(1);
    ctl.SetBookType(0x1234);  // the low byte is stored
    // A background whose halves differ: red on the left, blue on the right.
    QImage background(880, 630, QImage::Format_RGB32);
    background.fill(Qt::red);
    for (int y = 0; y < 630; ++y)
        for (int x = 440; x < 880; ++x) background.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(background.save(Q(dir / "back.png")));
    ctl.SetBackgroundImage(Q(dir / "back.png"));
    WriteBytes(dir / "music.mp3", PatternBytes(3000, 7));
    ctl.SetBackgroundAudio(Q(dir / "music.mp3"));
    ctl.SetMusicType(1);
    // Two files in two encodings, joined in order.
    WriteBytes(dir / "a.txt", {0xEF, 0xBB, 0xBF, 'O', 'n', 'e', ' ', 0xE6, 0xB2, 0xB3, '\n'});
    WriteBytes(dir / "b.txt", {0xFF, 0xFE, 'T', 0, 'w', 0, 'o', 0});
    ctl.AddText(Q(dir / "a.txt"));
    ctl.AddText(Q(dir / "b.txt"));
    DecorateCovers();
    ctl.GotoPage(2);

    const QString book = Q(dir / "t.qbk");
    ASSERT_EQ(ctl.SaveTextQBK(book), 1);
    EXPECT_TRUE(libraryMessages.empty());
    EXPECT_EQ(ctl.GetCurPage(), 2);  // the cover snapshots come back

    EXPECT_EQ(MaterialType(book), 3);
    EXPECT_EQ(TextOf("GetBookName", book), QStringLiteral("Rivers"));
    EXPECT_EQ(TextOf("GetAutorName", book), QStringLiteral("Lin"));
    EXPECT_EQ(TextOf("GetFontName", book), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(IntOf("GetFontSize", book), 18);
    EXPECT_EQ(IntOf("GetLineSpace", book), 7);
    EXPECT_EQ(IntOf("GetCharacterSpace", book), 3);
    EXPECT_EQ(IntOf("GetBookType", book), 0x34);
    EXPECT_EQ(Lib<PathFn>("GetDispMode")(U(book)), 1);
    EXPECT_EQ(Lib<PathFn>("GetReadDirection")(U(book)), 1);
    EXPECT_EQ(Lib<PathFn>("GetMusicType")(U(book)), 1);

    const QString text = Q(dir / "text.out");
    const int stored = Lib<PathFn>("GetFileStatic")(U(book));
    EXPECT_EQ(Lib<GetDataFn>("NewGetData")(U(book), U(text), 0, stored), stored);
    const std::vector<std::uint8_t> bytes = ReadBytes(dir / "text.out");
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2),
                                 static_cast<qsizetype>(bytes.size() - 2) / 2),
              QStringLiteral(u"One \u6CB3\nTwo"));

    ExpectCoverPictures(Extracted("GetCoverImage", book, "cover.jpg"),
                        Extracted("GetBackCoverImage", book, "backcover.jpg"));
    const QString left = Q(dir / "left.jpg"), right = Q(dir / "right.jpg");
    ASSERT_EQ(Lib<PathPathPathFn>("GetBackgroundImage")(U(book), U(left), U(right)), 1);
    const QImage leftHalf(left), rightHalf(right);
    ASSERT_EQ(leftHalf.size(), QSize(440, 630));
    ASSERT_EQ(rightHalf.size(), QSize(440, 630));
    EXPECT_TRUE(Near(leftHalf.pixel(220, 300), Qt::red));
    EXPECT_TRUE(Near(rightHalf.pixel(220, 300), Qt::blue));
    EXPECT_TRUE(Scratch().empty());
}

TEST_F(BookOutputTest, TextBookWithoutBackgroundStoresNoHalves) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    WriteBytes(dir / "a.txt", {'A'});
    ctl.AddText(Q(dir / "a.txt"));
    const QString book = Q(dir / "t.qbk");
    ASSERT_EQ(ctl.SaveTextQBK(book), 1);
    EXPECT_TRUE(libraryMessages.empty());  // no half was passed, so none was missing
    EXPECT_EQ(Lib<PathFn>("GetFileStatic")(U(book)), 16);
    EXPECT_EQ(Lib<PathPathPathFn>("GetBackgroundImage")(U(book), U(Q(dir / "l")), U(Q(dir / "r"))),
              0);
    EXPECT_FALSE(Extracted("GetCoverImage", book, "cover.jpg").isNull());
    EXPECT_TRUE(Scratch().empty());
}

// Both background halves or neither: when the right half cannot be written (every name for
// it is taken), the left one already written goes too and the book has no background.
// Every part of a book must be written, or the call fails and the book that was there stays
// byte for byte: a background picture that no longer reads used to be left out of a book
// reported as made.
TEST_F(BookOutputTest, ABackgroundThatCannotBeReadFailsTheCallAndKeepsTheBook) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    WriteBytes(dir / "a.txt", {'A'});
    ctl.AddText(Q(dir / "a.txt"));
    ctl.SetBackgroundImage(WritePicture(dir / "back.png", 880, 630, Qt::red));
    const QString book = Q(dir / "t.qbk");
    ASSERT_EQ(ctl.SaveTextQBK(book), 1);
    const auto made = ReadBytes(dir / "t.qbk");
    fs::remove(dir / "back.png");
    EXPECT_EQ(ctl.SaveTextQBK(book), -1);
    EXPECT_EQ(ReadBytes(dir / "t.qbk"), made);
    EXPECT_TRUE(Scratch().empty());
}

// Written on a Taiwanese system the book carries the traditional flag, so a reader on a
// simplified-Chinese system gets the text mapped to simplified GBK (without it: Big5 as stored).
TEST_F(BookOutputTest, TraditionalFlagFollowsTheSystemLanguage) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    WriteBytes(dir / "a.txt", {0xEF, 0xBB, 0xBF, 0xE6, 0x9B, 0xB8});  // U+66F8, traditional
    ctl.AddText(Q(dir / "a.txt"));
    const QString book = Q(dir / "t.qbk");
    {
        ScopedEnv language("LC_ALL", "zh_TW.UTF-8");
        ASSERT_EQ(ctl.SaveTextQBK(book), 1);
    }
    ScopedEnv language("LC_ALL", "zh_CN.UTF-8");
    const QString text = Q(dir / "text.out");
    ASSERT_EQ(Lib<GetDataFn>("GetData")(U(book), U(text), 0, 16), 16);
    EXPECT_EQ(ReadBytes(dir / "text.out"), (std::vector<std::uint8_t>{0xCA, 0xE9}));  // GBK
}

// The call's temporary files live in a folder of this process: files and links of the same
// names in the temporary folder (another process's, or planted) are never read, written or
// removed, and the call's own files are gone after it.
TEST_F(BookOutputTest, OtherFilesInTheTemporaryFolderAreLeftAlone) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    WriteBytes(dir / "a.txt", {'A', 'B'});
    ctl.AddText(Q(dir / "a.txt"));
    WriteBytes(dir / "victim", {'v'});
    std::set<std::string> taken;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "~QBKTxt%04d.tmp", i);
        fs::create_symlink(dir / "victim", temp / name);
        taken.insert(name);
    }
    const QString book = Q(dir / "t.qbk");
    ASSERT_EQ(ctl.SaveTextQBK(book), 1);
    EXPECT_EQ(ReadBytes(dir / "victim"), std::vector<std::uint8_t>{'v'});
    EXPECT_EQ(Scratch(), taken);
    EXPECT_EQ(Lib<PathFn>("GetFileStatic")(U(book)), 16);
    // CloseQBK removes only this process's own files.
    ctl.CloseQBK();
    EXPECT_EQ(Scratch(), taken);
}

// A magazine whose page pictures cannot all be written (a full temporary folder) fails the
// call: it once answered 1 for a book of none of its 320 pages. The book there stays.
TEST_F(BookOutputTest, AFullTemporaryFolderFailsTheMagazineAndKeepsTheBook) {
    ASSERT_EQ(ctl.MakeQBK(0, LibraryPath()), 0);
    for (int i = 0; i < 40; ++i) {
        ASSERT_GE(ctl.InsertPage(ctl.GetTotalPage()), 2);
        Place(QRect(40, 40, 800, 550), QColor::fromHsv(i * 9, 200, 200));
    }
    WriteBytes(dir / "m.qbk", PatternBytes(5000, 4));
    const fs::path small = dir / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
    std::int32_t result;
    {
        ScopedEnv full("TMPDIR", small.string());
        result = ctl.SaveMagQBK(Q(dir / "m.qbk"), 0);
    }
    ::umount2(small.c_str(), MNT_DETACH);
    EXPECT_LT(result, 1);
    EXPECT_EQ(ReadBytes(dir / "m.qbk"), PatternBytes(5000, 4));
}

// Paths whose names are not UTF-8 (GBK from a Windows archive, a stray byte) reach the same
// files through the control's QString arguments in the surrogate-escape form; a picture that
// does not decode is refused.
TEST_F(BookOutputTest, FileArgumentsKeepTheirBytesAndPicturesMustDecode) {
    const fs::path gbk = dir / "\xd6\xd0\xce\xc4";
    fs::create_directories(gbk);
    std::vector<std::uint8_t> body = MovieBody(550 * 20, 400 * 20, 24 * 256, 10);
    const std::vector<std::uint8_t> tail = PatternBytes(6000, 3);
    body.insert(body.end(), tail.begin(), tail.end());
    const std::vector<std::uint8_t> movie = Movie('F', body);
    WriteBytes(gbk / "m\xff.swf", movie);
    WriteBytes(gbk / "m\xef\xbf\xbd.swf", PatternBytes(3000, 8));  // what a lossy name finds
    ASSERT_EQ(ctl.MakeQBK(3, LibraryPath()), 0);
    ASSERT_EQ(ctl.AddFlashQBK(platform::QStringFromPath(gbk / "m\xff.swf")), 1);
    const QString book = platform::QStringFromPath(gbk / "\xb1\xbe.qbk");
    ASSERT_EQ(ctl.SaveFlashQBK(book), 1);
    ASSERT_EQ(Lib<PathPathFn>("UnTarSingleFile")(U(book), U(Q(dir / "out.swf"))), 1);
    EXPECT_EQ(ReadBytes(dir / "out.swf"), movie);
    EXPECT_TRUE(fs::exists(gbk / "\xb1\xbe.qbk"));

    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    WriteBytes(gbk / "t\xff.txt", {'A', 'B'});
    ASSERT_GE(ctl.AddText(platform::QStringFromPath(gbk / "t\xff.txt")), 2);
    const QString picture = WritePicture(dir / "p.png", 200, 200, Qt::blue);
    fs::rename(dir / "p.png", gbk / "p\xfe.png");
    const QString odd = platform::QStringFromPath(gbk / "p\xfe.png");
    ASSERT_EQ(ctl.AddImage(odd, 10, 10, 200, 200, 0), 1);
    ctl.SetBackgroundImage(odd);
    EXPECT_EQ(ctl.BackgroundImage(), odd);
    // A damaged picture: refused by AddImage, not taken as the background.
    WriteBytes(gbk / "bad.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    const QString bad = platform::QStringFromPath(gbk / "bad.jpg");
    EXPECT_EQ(ctl.AddImage(bad, 10, 10, 200, 200, 0), -1);
    ctl.SetBackgroundImage(bad);
    EXPECT_EQ(ctl.BackgroundImage(), odd);
    ASSERT_EQ(ctl.SaveTextQBK(Q(dir / "t.qbk")), 1);
    EXPECT_EQ(Lib<PathFn>("GetFileStatic")(U(Q(dir / "t.qbk"))), 16);
    (void)picture;
}

TEST_F(BookOutputTest, MagazinePagesInPageOrder) {
    // Each content page: one colour on its left half, another on its right.
    const std::vector<std::pair<QColor, QColor>> colours = {
        {Qt::red, Qt::blue}, {Qt::yellow, Qt::cyan}, {Qt::darkGreen, Qt::darkMagenta}};
    DecorateCovers();
    for (const auto& [left, right] : colours) {
        ctl.InsertPage(ctl.GetTotalPage());
        Place(QRect(40, 40, 360, 550), left);
        Place(QRect(480, 40, 360, 550), right);
    }
    ctl.SetAuthor(QStringLiteral("Ann"));
    ctl.SetBookName(QStringLiteral("Views"));
    ctl.GotoPage(3);

    const QString book = Q(dir / "m.qbk");
    ASSERT_EQ(ctl.SaveMagQBK(book, 0), 1);
    EXPECT_TRUE(libraryMessages.empty());
    EXPECT_EQ(ctl.GetCurPage(), 4);  // the last content page
    EXPECT_EQ(MaterialType(book), 2);
    EXPECT_EQ(TextOf("GetAutorName", book), QStringLiteral("Ann"));
    EXPECT_EQ(TextOf("GetBookName", book), QStringLiteral("Views"));
    EXPECT_EQ(Lib<PathFn>("GetReadDirection")(U(book)), 1);
    ASSERT_EQ(Lib<PathFn>("GetFileStatic")(U(book)), 6);

    const QString pages = Q(dir / "pages");
    fs::create_directories(dir / "pages");
    ASSERT_EQ(Lib<GetDataFn>("GetData")(U(book), U(pages), 0, 6), 1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QImageReader reader(Q(dir / "pages" / ("~TolvoSwap" + std::to_string(i) + ".swp")));
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage page = reader.read();
        ASSERT_EQ(page.size(), QSize(440, 630));
        const auto& [left, right] = colours[i / 2];
        EXPECT_TRUE(Near(page.pixel(220, 300), i % 2 ? right : left));
    }
    ExpectCoverPictures(Extracted("GetCoverImage", book, "cover.jpg"),
                        Extracted("GetBackCoverImage", book, "backcover.jpg"));
    EXPECT_TRUE(Scratch().empty());
}

TEST_F(BookOutputTest, MagazineWithoutContentPagesLeavesNoBook) {
    DecorateCovers();
    ctl.GotoPage(1);
    const QString book = Q(dir / "m.qbk");
    EXPECT_EQ(ctl.SaveMagQBK(book, 0), 0);
    EXPECT_FALSE(fs::exists(dir / "m.qbk"));
    EXPECT_EQ(ctl.GetCurPage(), 0);
    EXPECT_TRUE(Scratch().empty());
}

TEST_F(BookOutputTest, CoverImageComesFromPageZeroAndTheControlReturns) {
    DecorateCovers();
    for (int i = 0; i < 2; ++i) ctl.InsertPage(ctl.GetTotalPage());
    Place(QRect(0, 0, 880, 630), Qt::blue);  // page 3 is all blue
    ASSERT_EQ(ctl.GetCurPage(), 3);

    const QString cover = Q(dir / "cover.jpg");
    ASSERT_EQ(ctl.GetTextCoverImage(cover), 1);
    EXPECT_EQ(ctl.GetCurPage(), 3);
    QImageReader reader(cover);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage picture = reader.read();
    ASSERT_EQ(picture.size(), QSize(440, 630));
    EXPECT_TRUE(Near(picture.pixel(220, 300), Qt::green));
    EXPECT_TRUE(Near(picture.pixel(200, 10), Qt::white));  // above the picture

    // On page 0 with a selection: the selection goes, and its frame is not in the picture.
    ctl.GotoPage(0);
    Place(QRect(460, 20, 100, 60), Qt::black);
    ASSERT_NE(ctl.Selection(), nullptr);
    ASSERT_TRUE(ctl.ComposeSnapshot());  // with the selection, its handle shows at (560, 80)
    ASSERT_FALSE(Near(ctl.ComposeBuffer().pixel(560, 80), Qt::white));
    ASSERT_EQ(ctl.GetTextCoverImage(cover), 1);
    EXPECT_EQ(ctl.Selection(), nullptr);
    EXPECT_EQ(ctl.GetCurPage(), 0);
    // Where the bottom right handle would be (spread 560, 80).
    EXPECT_TRUE(Near(QImage(cover).pixel(120, 80), Qt::white));

    EXPECT_EQ(ctl.GetTextCoverImage(Q(dir / "missing" / "cover.jpg")), -1);
    EXPECT_TRUE(Scratch().empty());
}

TEST_F(BookOutputTest, FlashBookUnwrapsToTheMovie) {
    std::vector<std::uint8_t> body = MovieBody(550 * 20, 400 * 20, 24 * 256, 10);
    const std::vector<std::uint8_t> tail = PatternBytes(6000, 3);
    body.insert(body.end(), tail.begin(), tail.end());
    const std::vector<std::uint8_t> movie = Movie('F', body);
    WriteBytes(dir / "movie.swf", movie);

    ASSERT_EQ(ctl.MakeQBK(3, LibraryPath()), 0);
    ASSERT_EQ(ctl.AddFlashQBK(Q(dir / "movie.swf")), 1);
    ctl.SetAuthor(QStringLiteral("Kim"));
    const QString book = Q(dir / "f.qbk");
    ASSERT_EQ(ctl.SaveFlashQBK(book), 1);
    EXPECT_EQ(MaterialType(book), 4);
    EXPECT_EQ(TextOf("GetAutorName", book), QStringLiteral("Kim"));
    const QString unwrapped = Q(dir / "out.swf");
    ASSERT_EQ(Lib<PathPathFn>("UnTarSingleFile")(U(book), U(unwrapped)), 1);
    EXPECT_EQ(ReadBytes(dir / "out.swf"), movie);

    // A movie too short for the book format: the library refuses, no book is made; the book
    // written before stays as it was.
    const auto written = ReadBytes(dir / "f.qbk");
    WriteBytes(dir / "short.swf", Movie('F', MovieBody(20, 20, 256, 1)));
    ASSERT_EQ(ctl.AddFlashQBK(Q(dir / "short.swf")), 1);
    EXPECT_EQ(ctl.SaveFlashQBK(Q(dir / "g.qbk")), 0);
    EXPECT_FALSE(fs::exists(dir / "g.qbk"));
    EXPECT_EQ(ctl.SaveFlashQBK(book), 0);
    EXPECT_EQ(ReadBytes(dir / "f.qbk"), written);
    EXPECT_TRUE(Scratch().empty());
}

// A failed output never deletes a file that was there before the call: writing a book over
// one of its own inputs is refused by the library, and the input stays whole.
TEST_F(BookOutputTest, AFailedBookOverItsOwnInputLeavesTheInput) {
    std::vector<std::uint8_t> body = MovieBody(550 * 20, 400 * 20, 24 * 256, 10);
    const std::vector<std::uint8_t> tail = PatternBytes(6000, 3);
    body.insert(body.end(), tail.begin(), tail.end());
    WriteBytes(dir / "movie.swf", Movie('F', body));
    const std::vector<std::uint8_t> music = PatternBytes(5000, 7);
    WriteBytes(dir / "music.mp3", music);
    WriteBytes(dir / "t.txt", {'t', 'e', 'x', 't'});
    const QString moviePath = Q(dir / "movie.swf"), musicPath = Q(dir / "music.mp3");
    const auto movie = ReadBytes(dir / "movie.swf");

    struct Row {
        const char* name;
        std::int16_t type;
        std::function<int()> save;
    };
    const Row rows[] = {
        {"SaveFlashQBK onto its movie", 3,
         [&] {
             EXPECT_EQ(ctl.AddFlashQBK(moviePath), 1);
             return ctl.SaveFlashQBK(moviePath);
         }},
        {"SaveTextQBK onto its music", 1,
         [&] {
             EXPECT_GT(ctl.AddText(Q(dir / "t.txt")), 2);
             return ctl.SaveTextQBK(musicPath);
         }},
        {"SaveMagQBK onto its music", 2,
         [&] {
             ctl.InsertPage(2);
             Place(QRect(10, 10, 100, 100), Qt::red);
             return ctl.SaveMagQBK(musicPath, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ctl.MakeQBK(row.type, LibraryPath()), 0);
        ctl.SetBackgroundAudio(musicPath);
        ctl.SetMusicType(1);
        EXPECT_EQ(row.save(), 0);
        EXPECT_EQ(ReadBytes(dir / "movie.swf"), movie);
        EXPECT_EQ(ReadBytes(dir / "music.mp3"), music);
    }
    EXPECT_TRUE(Scratch().empty());
}

TEST_F(BookOutputTest, FlashBookNeedsAMovieFirstOnThePage) {
    const QString book = Q(dir / "f.qbk");
    EXPECT_EQ(ctl.SaveFlashQBK(book), -2);  // the cover page holds nothing
    Place(QRect(500, 100, 100, 100), Qt::red);
    EXPECT_EQ(ctl.SaveFlashQBK(book), -3);
    EXPECT_FALSE(fs::exists(dir / "f.qbk"));
}

// A picture of gradients and a disc, the same bytes at every run.
QString WritePattern(const fs::path& path, QSize size, int seed, const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 3 + seed * 40) % 256, (y * 5 + seed * 70) % 256,
                                        (x + y + seed * 11) % 256));
    QPainter painter(&picture);
    painter.setBrush(QColor::fromHsv(seed * 50 % 360, 200, 220));
    painter.drawEllipse(QRect(size.width() / 4, size.height() / 4, size.width() / 2,
                              size.height() / 2));
    painter.end();
    picture.save(Q(path), format, 90);
    return Q(path);
}

// A magazine of pictures drawn at, above and below their own sizes (PNG, BMP and a JPEG no
// larger than it is drawn), turned and upright, the same picture at two sizes, a background
// and a text box with a recoloured frame. Its book was written before pictures were kept
// between paints; drawing from kept pictures must give the very same bytes.
TEST_F(BookOutputTest, KeptPicturesWriteTheSameMagazineBytes) {
    const QString big = WritePattern(dir / "big.png", {800, 600}, 1, "PNG");
    const QString small = WritePattern(dir / "small.png", {200, 150}, 2, "PNG");
    const QString photo = WritePattern(dir / "photo.jpg", {160, 120}, 3, "JPEG");
    const QString bitmap = WritePattern(dir / "bitmap.bmp", {300, 400}, 4, "BMP");
    const QString back = WritePattern(dir / "back.png", {64, 48}, 5, "PNG");
    QImage frameImage(80, 40, QImage::Format_RGB32);
    frameImage.fill(QColor::fromRgb(CImageArchive::kBackKeyColor));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 4 || y < 4 || x >= 76 || y >= 36)
                frameImage.setPixel(x, y, CImageArchive::kFrameKeyColor);
    const QString frame = Q(dir / "frame.png");
    frameImage.save(frame);

    ctl.SetBackgroundImage(back);
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    ctl.SetAuthor(QStringLiteral("Ann"));
    ctl.SetBookName(QStringLiteral("Same bytes"));
    ctl.GotoPage(0);
    ASSERT_EQ(ctl.AddImage(bitmap, 500, 100, 300, 400, 0), 1);
    ctl.GotoPage(1);
    ASSERT_EQ(ctl.AddImage(small, 60, 120, 320, 240, 20), 1);
    ctl.InsertPage(2);
    ASSERT_EQ(ctl.AddImage(big, 40, 60, 360, 270, 0), 1);
    ASSERT_EQ(ctl.AddImage(small, 500, 120, 320, 240, 15), 1);
    ASSERT_EQ(ctl.AddImage(photo, 460, 380, 300, 225, 0), 1);
    ASSERT_EQ(ctl.AddTextBox(frame, 40, 380, 360, 180, 6, 10, 88, 80, 0x00333333, 0x00FFFFFF,
                             QStringLiteral("DejaVu Sans"), 0x00111111, 16, 0, 0),
              1);
    static_cast<CTextBoxArchive*>(ctl.Selection())->textPart.text =
        QStringLiteral("The old harbour at dawn: fishing boats and gulls.");
    ctl.InsertPage(3);
    ASSERT_EQ(ctl.AddImage(big, 200, 300, 400, 300, 350), 1);
    ASSERT_EQ(ctl.AddImage(big, 520, 60, 200, 150, 0), 1);
    ASSERT_EQ(ctl.AddImage(photo, 60, 80, 160, 120, 0), 1);
    // Shown first, so the output draws from kept pictures.
    for (int page = 0; page < 4; ++page) {
        ctl.GotoPage(page);
        ctl.grab();
    }

    const QString book = Q(dir / "same.qbk");
    ASSERT_EQ(ctl.SaveMagQBK(book, 0), 1);
    QFile written(book);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray digest =
        QCryptographicHash::hash(written.readAll(), QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(digest.toStdString(), kSameMagazineDigest);
}

// Output tells the host after every snapshot, in order, with the call's total; the last
// message carries the total in both numbers.
TEST_F(BookOutputTest, ProgressAfterEachSnapshotUpToTheTotal) {
    editor_testing::MessageHost host;
    auto* control = new CQBKMakerCtlCtrl(&host);
    ASSERT_EQ(control->MakeQBK(2, LibraryPath()), 0);
    const QString picture = WritePicture(dir / "p.png", 50, 50, Qt::red);
    for (int page = 2; page < 5; ++page) {
        control->InsertPage(page);
        ASSERT_EQ(control->AddImage(picture, 100, 100, 200, 200, 0), 1);
    }
    const auto progressOf = [&host] {
        std::vector<std::pair<std::uintptr_t, std::intptr_t>> progress;
        for (const auto& posted : host.Take())
            if (posted.number == 1056) progress.emplace_back(posted.wParam, posted.lParam);
        return progress;
    };
    progressOf();
    ASSERT_EQ(control->SaveMagQBK(Q(dir / "m.qbk"), 0), 1);
    using Steps = std::vector<std::pair<std::uintptr_t, std::intptr_t>>;
    // Three content spreads, then the two covers.
    EXPECT_EQ(progressOf(), (Steps{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

    ASSERT_EQ(control->MakeQBK(1, LibraryPath()), 0);
    WriteBytes(dir / "t.txt", std::vector<std::uint8_t>{'O', 'n', 'e', ' ', 'l', 'i', 'n', 'e'});
    ASSERT_GT(control->AddText(Q(dir / "t.txt")), 0);
    progressOf();
    ASSERT_EQ(control->SaveTextQBK(Q(dir / "t.qbk")), 1);
    EXPECT_EQ(progressOf(), (Steps{{1, 2}, {2, 2}})) << "the two cover snapshots";
}

}  // namespace
