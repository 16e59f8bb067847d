// The book in a document file: SaveProject, then OpenProject in a new control, makes the same
// book byte for byte; damaged and newer files are refused and leave the book alone.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QFile>
#include <QImage>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "control/edit_history.h"
#include "control/qbk_maker_ctl_ctrl.h"
#include "control/text_box_editor.h"
#include "document/document_file.h"
#include "document/image_archive.h"
#include "document/text_box_archive.h"
#include "editor_fixtures.h"
#include "platform/escaped_text.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Q;
using editor_testing::WriteAnimatedGif;
using editor_testing::WriteMovie;
using editor_testing::WritePicture;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a test comparing
// two results has to rule out emptiness first; the round trip does so for the direct book.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT returns from the function it stands in, so this helper must be void, and a failure
// here ends the helper but not the test that called it. Truncate matters when the new bytes are
// shorter than the old file: no old tail is left behind them.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A text box frame in the two key colours.
QString WriteFrame(const fs::path& path) {
    QImage frame(80, 40, QImage::Format_RGB32);
    // The whole picture starts in the back key colour; the loop then paints a border four pixels
    // wide, x 0 to 3 and 76 to 79, y 0 to 3 and 36 to 39, leaving a 72 x 32 middle.
    frame.fill(QColor::fromRgb(CImageArchive::kBackKeyColor));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (x < 4 || y < 4 || x >= 76 || y >= 36)
                frame.setPixel(x, y, CImageArchive::kFrameKeyColor);
    // QImage picks the format from the file suffix. The callers pass a .png name, which is
    // lossless, so the pixels keep the exact key colours.
    frame.save(Q(path));
    return Q(path);
}

// The order of the members matters: temp is built from dir, and tmpdir from temp. Destruction runs
// the other way, so the TMPDIR guard goes before the scratch directory it points into.
struct Fixture {
    ScratchDir dir;
    fs::path temp = dir / "tmp";
    ScopedEnv tmpdir{"TMPDIR", temp.string()};
    // The members are ready before this body runs, so TMPDIR already names the directory when it
    // is created here.
    Fixture() { fs::create_directories(temp); }
};

// Builds a book in ctl; answers the output call that makes it.
using Build = std::function<void(CQBKMakerCtlCtrl& ctl, Fixture& f)>;
using Make = std::function<std::int32_t(CQBKMakerCtlCtrl& ctl, const QString& target)>;

// One row of the round trip: build fills an empty control and make writes the finished book from
// whatever control it is given, so the same call serves the original and the reopened one. The
// name becomes part of the test name and must be letters, digits or underscores.
struct Kind {
    const char* name;
    Build build;
    Make make;
};

// Gives the text settings values of their own and leaves the control on page 3, so the check of
// the current page does not pass merely because a new control starts at the front.
void TextBook(CQBKMakerCtlCtrl& ctl, Fixture& f) {
    ASSERT_EQ(ctl.MakeQBK(1, LibraryPath()), 0);
    ctl.SetBackgroundImage(WritePicture(f.dir / "back.png", 64, 48, Qt::yellow));
    QFile music(Q(f.dir / "theme.mp3"));
    ASSERT_TRUE(music.open(QIODevice::WriteOnly));
    // Filler bytes stand in for music; the test compares the books made and does not play
    // anything.
    music.write(QByteArray(600, 'm'));
    music.close();
    ctl.SetBackgroundAudio(music.fileName());
    ctl.SetMusicType(1);
    ctl.SetAuthor(QStringLiteral("Lin \u674e"));
    // A backslash, quotes and angle brackets have a meaning in the escapes or in XML, so this name
    // comes back intact only if writing and reading agree on both.
    ctl.SetBookName(QStringLiteral("Rivers \\ \"and\" <seas>"));
    ctl.SetBookType(7);
    ctl.SetTextFontFamily(QStringLiteral("DejaVu Serif"));
    ctl.SetTextFontSize(22);
    ctl.SetTextFontColor(0x00203040);
    ctl.SetTextFontStyle(kStyleItalic);
    ctl.SetTextFormat(1);
    ctl.SetTextLineSpace(6);
    ctl.SetWordSpace(3);
    ctl.SetLeftMargin(30);
    ctl.SetRightMargin(35);
    ctl.SetTopMargin(40);
    ctl.SetBottomMargin(20);
    // AddImage takes no page argument, so the page is chosen first. Its last argument is the
    // rotation: the cover is turned by 10 degrees.
    ctl.GotoPage(0);
    ASSERT_EQ(ctl.AddImage(WritePicture(f.dir / "cover.png", 300, 400, Qt::darkGreen), 500, 100,
                           300, 400, 10),
              1);
    QString text;
    // The lines mix tabs, CRLF ends and characters outside ASCII, and there are enough of them to
    // give the book the page 3 visited at the end.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Line %1 of the river \u6cb3\u6d41, with\ttabs.\r\n").arg(i);
    QFile file(Q(f.dir / "novel.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing flushes the buffered text to disk before AddText opens the file by its name.
    file.close();
    ASSERT_GT(ctl.AddText(file.fileName()), 2);
    ctl.GotoPage(3);
}

// Other tests rely on this layout: the text box is object 2 of page 2 and the animation is object
// 0 of page 3. The damage table also searches the saved file for values that come from here.
// Adding, reordering or renaming things means updating those tests.
void Magazine(CQBKMakerCtlCtrl& ctl, Fixture& f) {
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    ctl.SetBackgroundImage(WritePicture(f.dir / "back.png", 64, 48, Qt::cyan));
    ctl.SetAuthor(QStringLiteral("Ann"));
    ctl.SetBookName(QStringLiteral("Harbour"));
    ctl.GotoPage(0);
    ASSERT_EQ(ctl.AddImage(WritePicture(f.dir / "cover.png", 300, 400, Qt::green), 500, 100, 300,
                           400, 0),
              1);
    ctl.GotoPage(1);
    ASSERT_EQ(ctl.AddImage(WritePicture(f.dir / "backcover.png", 300, 400, Qt::magenta), 80,
                           100, 300, 400, 0),
              1);
    ctl.InsertPage(2);
    // The same file is used again on page 3, so two objects of the document share one picture
    // path.
    const QString red = WritePicture(f.dir / "red.png", 200, 150, Qt::red);
    ASSERT_EQ(ctl.AddImage(red, 40, 60, 360, 270, 30), 1);
    // The CurTag calls act on the selection, which is the object just added. This link therefore
    // belongs to the red picture, and its ampersand has to survive as XML text.
    ASSERT_EQ(ctl.CurTagExternLink(QStringLiteral("https://example.org/a?b=1&c=2")), 1);
    ASSERT_EQ(ctl.AddImage(WritePicture(f.dir / "blue.png", 100, 100, Qt::blue), 420, 200, 200,
                           200, 0),
              1);
    // By now the blue picture is the selection, so the page link and the change of layer apply to
    // it and not to the red one.
    ASSERT_EQ(ctl.CurTagInnerLink(3), 1);
    ASSERT_EQ(ctl.CurTagBottomLayer(), 1);
    ASSERT_EQ(ctl.AddTextBox(WriteFrame(f.dir / "frame.png"), 40, 380, 360, 180, 6, 10, 88, 80,
                             0x00333399, 0x00EEFFFF, QStringLiteral("DejaVu Sans"), 0x00111111,
                             18, kStyleBold | kStyleUnderline, 2),
              1);
    // The text is put straight into the archive, without an editor. It holds a hard break (CRLF),
    // a soft break (U+FFFF), a backslash and a percent sign; the UnknownEscape damage looks for
    // its word "Boats".
    static_cast<CTextBoxArchive*>(ctl.Selection())->textPart.text =
        QStringLiteral("Boats at dawn\r\nand gulls\xFFFF over the quay \\ 100%");
    ctl.InsertPage(3);
    const QString gif = WriteAnimatedGif(f.dir / "blink.gif", {1, 2, 3});
    ASSERT_EQ(ctl.AddImage(gif, 100, 100, 120, 120, 0), 1);
    // The animation is a few frames on: the frame shown goes into the page picture.
    for (int i = 0; i < 4; ++i) ctl.AnimationTick();
    ASSERT_EQ(ctl.AddImage(red, 520, 60, 200, 150, 350), 1);
    ASSERT_EQ(ctl.AddFlash(WriteMovie(f.dir / "clip.swf"), 500, 300, 200, 150), 1);
    // Page 2 has to be the current page when the book is saved: one damage replaces current="2"
    // and would find nothing to change otherwise.
    ctl.GotoPage(2);
}

void FlashBook(CQBKMakerCtlCtrl& ctl, Fixture& f) {
    ASSERT_EQ(ctl.MakeQBK(3, LibraryPath()), 0);
    ctl.SetAuthor(QStringLiteral("Moviemaker"));
    ctl.SetBookName(QStringLiteral("Clip"));
    // A movie long enough for the library to wrap.
    const QString movie = WriteMovie(f.dir / "movie.swf");
    // Append keeps the movie that WriteMovie made and puts the 4096 zero bytes after it; the close
    // writes them out before the control reads the file.
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(4096, '\0'));
    file.close();
    ASSERT_EQ(ctl.AddFlashQBK(movie), 1);
}

// The lambdas give the three output calls one signature. SaveMagQBK needs a second argument, which
// is fixed to 0 here.
const Kind kKinds[] = {
    {"TextBook", TextBook, [](CQBKMakerCtlCtrl& c, const QString& t) { return c.SaveTextQBK(t); }},
    {"Magazine", Magazine,
     [](CQBKMakerCtlCtrl& c, const QString& t) { return c.SaveMagQBK(t, 0); }},
    {"FlashBook", FlashBook,
     [](CQBKMakerCtlCtrl& c, const QString& t) { return c.SaveFlashQBK(t); }},
};

class RoundTrip : public ::testing::TestWithParam<Kind> {};

// build -> SaveProject -> OpenProject in a new control -> make: the same bytes as the make
// without the round trip, the same document, and nothing to undo.
TEST_P(RoundTrip, MakesTheSameBookAsWithoutTheRoundTrip) {
    // Declared before the controls and so destroyed after them: the source files are still in
    // place when the second control makes its book.
    Fixture f;
    const Kind& kind = GetParam();
    const QString document = Q(f.dir / "book.qbkd");
    QString dumpBefore;
    QByteArray direct;
    int pageBefore = -1;
    {
        // The inner scope destroys this control before the other one is created, so the reopened
        // book cannot lean on anything the first still holds in memory.
        CQBKMakerCtlCtrl ctl;
        kind.build(ctl, f);
        // A failed ASSERT inside build returns from build alone; without this check the test would
        // go on with half a book.
        if (HasFatalFailure()) return;
        pageBefore = ctl.GetCurPage();
        ASSERT_EQ(ctl.SaveProject(document), 1) << ctl.ProjectError().toStdString();
        // Dumped before the book is made, so the comparison is with the state that was saved and
        // not with anything the output call may change.
        dumpBefore = DumpDocument(ctl.Document());
        const QString book = Q(f.dir / "direct.qbk");
        ASSERT_EQ(kind.make(ctl, book), 1);
        direct = FileBytes(book);
        // Guards the last comparison: two unreadable books would both be empty and would count as
        // equal.
        ASSERT_FALSE(direct.isEmpty());
    }
    // A new control that was never given the library: the document names it.
    CQBKMakerCtlCtrl opened;
    ASSERT_EQ(opened.OpenProject(document), 1) << opened.ProjectError().toStdString();
    EXPECT_EQ(opened.GetCurPage(), pageBefore);
    EXPECT_EQ(opened.CanUndo(), 0);
    EXPECT_EQ(opened.CanRedo(), 0);
    // Compared as std::string so that a failure prints the two dumps as readable text.
    EXPECT_EQ(DumpDocument(opened.Document()).toStdString(), dumpBefore.toStdString());
    const QString again = Q(f.dir / "again.qbk");
    ASSERT_EQ(kind.make(opened, again), 1);
    // A plain equality inside EXPECT_TRUE keeps a failure from printing two whole books.
    EXPECT_TRUE(FileBytes(again) == direct) << "the book differs after the round trip";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RoundTrip, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Every setting and field comes back, including those no dump shows.
TEST(DocumentFile, SettingsAndObjectFieldsComeBack) {
    Fixture f;
    CQBKMakerCtlCtrl ctl;
    Magazine(ctl, f);
    ctl.SetTextDirect(0);
    // The cover file was written by Magazine, so this has to come after that call.
    ctl.SetCover(Q(f.dir / "cover.png"));
    const QString document = Q(f.dir / "m.qbkd");
    ASSERT_EQ(ctl.SaveProject(document), 1);
    CQBKMakerCtlCtrl opened;
    ASSERT_EQ(opened.OpenProject(document), 1);
    // Both controls stay alive to the end of the test, so the references remain valid and fields
    // can be compared directly.
    const BookDocument& a = ctl.Document();
    const BookDocument& b = opened.Document();
    EXPECT_EQ(b.readingDirection, 0);
    EXPECT_EQ(b.cover, a.cover);
    EXPECT_EQ(b.backgroundImage, a.backgroundImage);
    EXPECT_EQ(opened.BookKind(), 2);
    EXPECT_TRUE(opened.HasLibrary());
    // The dynamic casts check the kind as well: an object read back as another type gives null and
    // stops at the ASSERT below.
    const auto* gif = dynamic_cast<const CImageArchive*>(b.pages[3]->objects[0].get());
    const auto* gifBefore = dynamic_cast<const CImageArchive*>(a.pages[3]->objects[0].get());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->animated, 1);
    EXPECT_EQ(gif->frameEnds, gifBefore->frameEnds);
    // Magazine ran the animation for four ticks, so these two fields show that the place within
    // the animation is kept along with the frames.
    EXPECT_EQ(gif->currentFrame, gifBefore->currentFrame);
    EXPECT_EQ(gif->tickCount, gifBefore->tickCount);
    EXPECT_EQ(gif->corners, gifBefore->corners);
    const auto* box = dynamic_cast<const CTextBoxArchive*>(b.pages[2]->objects[2].get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textPart.text,
              QStringLiteral("Boats at dawn\r\nand gulls\xFFFF over the quay \\ 100%"));
    EXPECT_EQ(box->textPart.fontFace, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(box->picture.colorMap[0].second, ArgbFromColorRef(0x00333399));
    // The page holds three objects but its front run counts two, so the run's length has to be
    // stored on its own.
    EXPECT_EQ(b.pages[3]->frontCount, 2);
}

// What is being typed into an open text box is saved as it stands; the editor stays open.
TEST(DocumentFile, TextBeingTypedIsSavedWithoutClosingTheEditor) {
    Fixture f;
    CQBKMakerCtlCtrl ctl;
    ctl.resize(SpreadWidth, SpreadHeight);
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    ctl.InsertPage(2);
    ASSERT_EQ(ctl.AddTextBox(WriteFrame(f.dir / "frame.png"), 40, 40, 360, 180, 6, 10, 88, 80,
                             -1, -1, QStringLiteral("DejaVu Sans"), 0, 18, 0, 0),
              1);
    auto* box = static_cast<CTextBoxArchive*>(ctl.Selection());
    // Mode 3 is the typing mode; it is set before the editor is opened on the box.
    ctl.SetMakeMode(3);
    ctl.OpenEditor(box);
    ASSERT_NE(ctl.Editor(), nullptr);
    // This changes the editor's own text alone. The box is still empty, so the sentence can reach
    // the file only if SaveProject asks the open editor for it.
    ctl.Editor()->insertPlainText(QStringLiteral("half a sentence"));
    const QString document = Q(f.dir / "typing.qbkd");
    ASSERT_EQ(ctl.SaveProject(document), 1);
    EXPECT_NE(ctl.Editor(), nullptr);
    EXPECT_TRUE(box->textPart.text.isEmpty()) << "the box itself is committed only on leaving";
    CQBKMakerCtlCtrl opened;
    ASSERT_EQ(opened.OpenProject(document), 1);
    const auto* read = dynamic_cast<const CTextBoxArchive*>(opened.Document().pages[2]->objects[0].get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->textPart.text, QStringLiteral("half a sentence"));
}

// Relative paths in the file table are taken from the document's folder: a document moved
// with its files finds them.
TEST(DocumentFile, RelativePathsAreResolvedAgainstTheDocumentsFolder) {
    Fixture f;
    fs::create_directories(f.dir / "moved" / "files");
    const QString picture = WritePicture(f.dir / "moved" / "files" / "p.png", 20, 20, Qt::red);
    // The document is built by hand, without a control, because the path has to be relative here.
    BookDocument d;
    d.pages.push_back(std::make_unique<BookPage>(kPageContent));
    auto image = std::make_unique<CImageArchive>();
    image->picturePath = QStringLiteral("files/p.png");
    image->width = image->height = 20;
    d.pages[0]->InsertFront(std::move(image));
    // The current page must lie inside the book; the reader refuses a document where it does not.
    d.currentIndex = 0;
    const QByteArray bytes = WriteDocumentBytes(d, {});
    BookDocument read;
    DocumentFileExtras extras;
    QString error;
    // The second argument is the folder for relative paths: files/p.png with the folder moved
    // becomes moved/files/p.png, the full path WritePicture answered.
    ASSERT_TRUE(ReadDocumentBytes(bytes, Q(f.dir / "moved"), read, extras, &error))
        << error.toStdString();
    EXPECT_EQ(static_cast<const CImageArchive&>(*read.pages[0]->objects[0]).picturePath, picture);
}

TEST(DocumentFile, TextEscapesRoundTripEveryUnit) {
    QString text = QStringLiteral("a\\b\r\nc\td\xFFFF");
    text += QChar(0x0001);
    // The next unit in the text is 0xD83D, the first half of the emoji and itself a high
    // surrogate, so 0xD800 really stays unpaired. XML 1.0 allows neither it nor U+0001 nor U+FFFF
    // as characters, hence the escapes.
    text += QChar(0xD800);  // an unpaired surrogate
    text += QStringLiteral("\U0001F600 end");
    QString back;
    ASSERT_TRUE(platform::UnescapeXmlText(platform::EscapeXmlText(text), &back));
    EXPECT_EQ(back, text);
    // Three malformed escapes, an unknown letter, too few hex digits and a lone backslash at the
    // end, must be reported as failures and not passed through as text.
    EXPECT_FALSE(platform::UnescapeXmlText(QStringLiteral("bad \\q"), &back));
    EXPECT_FALSE(platform::UnescapeXmlText(QStringLiteral("cut \\u12"), &back));
    EXPECT_FALSE(platform::UnescapeXmlText(QStringLiteral("ends \\"), &back));
}

// Damaged, truncated and newer files are refused with a reason; the book in the control and
// an old file at the target stay as they were.
struct Damage {
    const char* name;
    // Gets the good file's bytes and answers the bad ones; it works on a copy, so the original
    // stays available for comparison.
    std::function<QByteArray(const QByteArray&)> spoil;
    const char* reason;  // a part of the message
};

// The replacements depend on how the Magazine book is written out. QByteArray::replace changes
// every match and silently does nothing without one, which is why the test checks that the bytes
// differ before it goes on.
const Damage kDamages[] = {
    {"Truncated", [](const QByteArray& b) { return b.left(b.size() / 2); }, ""},
    {"Empty", [](const QByteArray&) { return QByteArray(); }, "not a book document"},
    {"NotXml", [](const QByteArray&) { return QByteArray("PK\x03\x04 garbage"); }, ""},
    {"NewerVersion",
     [](const QByteArray& b) {
         return QByteArray(b).replace("version=\"1\"", "version=\"9\"");
     },
     "later version"},
    {"PageKindOutOfRange",
     [](const QByteArray& b) { return QByteArray(b).replace("kind=\"2\"", "kind=\"7\""); },
     "\"kind\""},
    {"FrontRunLongerThanThePage",
     [](const QByteArray& b) { return QByteArray(b).replace("front=\"3\"", "front=\"40\""); },
     "in front"},
    {"FileIdOutsideTheTable",
     [](const QByteArray& b) {
         return QByteArray(b).replace("background=\"1\"", "background=\"999\"");
     },
     "\"background\""},
    {"UnknownEscape",
     [](const QByteArray& b) { return QByteArray(b).replace("Boats", "Bo\\qats"); }, "escape"},
    {"CurrentPageOutsideTheBook",
     [](const QByteArray& b) { return QByteArray(b).replace("current=\"2\"", "current=\"12\""); },
     "current page"},
};

class DamagedDocument : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDocument, IsRefusedAndTheBookStays) {
    Fixture f;
    const QString document = Q(f.dir / "book.qbkd");
    QByteArray good;
    {
        CQBKMakerCtlCtrl ctl;
        Magazine(ctl, f);
        if (HasFatalFailure()) return;
        ASSERT_EQ(ctl.SaveProject(document), 1);
        good = FileBytes(document);
    }
    const QByteArray bad = GetParam().spoil(good);
    // A row whose search text no longer occurs in the document would otherwise test an undamaged
    // file.
    ASSERT_NE(bad, good) << "the damage did not apply";
    WriteFile(document, bad);

    CQBKMakerCtlCtrl ctl;
    // The control already holds a different, smaller book, so a refused file that had been partly
    // loaded would show in the dump or in the current page.
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    ctl.InsertPage(2);
    const QString before = DumpDocument(ctl.Document());
    EXPECT_EQ(ctl.OpenProject(document), 0);
    EXPECT_FALSE(ctl.ProjectError().isEmpty());
    EXPECT_TRUE(ctl.ProjectError().contains(QString::fromUtf8(GetParam().reason)))
        << ctl.ProjectError().toStdString();
    EXPECT_EQ(DumpDocument(ctl.Document()), before);
    EXPECT_EQ(ctl.GetCurPage(), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedDocument, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentFile, AMissingFileIsRefusedAndAWriteFailingHalfWayKeepsTheOldFile) {
    Fixture f;
    CQBKMakerCtlCtrl ctl;
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    EXPECT_EQ(ctl.OpenProject(Q(f.dir / "none.qbkd")), 0);
    EXPECT_FALSE(ctl.ProjectError().isEmpty());
    // A write that fails half way (the file size limit of the process): the old document
    // stays byte for byte.
    const QString document = Q(f.dir / "book.qbkd");
    ASSERT_EQ(ctl.SaveProject(document), 1);
    const QByteArray old = FileBytes(document);
    // The book grows by two pages, while the limit below is half the size of the old file, so the
    // second save runs into it part of the way through.
    ctl.InsertPage(2);
    ctl.InsertPage(3);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write fail with
    // an error that SaveProject can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered; the hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    small.rlim_cur = static_cast<rlim_t>(old.size() / 2);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later, because the limit holds for the whole process and
    // would also hit a log or report the test framework writes to a file.
    const std::int32_t result = ctl.SaveProject(document);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The handler comes back after the limit: in the other order a write in between could still
    // end the process.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(ctl.ProjectError().isEmpty());
    EXPECT_EQ(FileBytes(document), old);
}

}  // namespace
