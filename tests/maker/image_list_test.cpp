// TQBKImageList: layout, folder and one-file loading, skipped files, moves, deletes, scrolling,
// turning, clicks and the floating drag image.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "media/file_names.h"
#include "media/picture_check.h"
#include "media/qbk_image_list.h"
#include "platform/qstring_path.h"
#include "test_support.h"

using maker::TQBKImageItem;
using maker::TQBKImageList;

namespace {

// Takes the path's bytes as UTF-8, so a name in another encoding has to go through QStringFromPath
// instead.
QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// A picture of one colour, or with a red left half and a blue right half when split.
void WritePicture(const std::filesystem::path& path, QColor color, QSize size = {40, 30},
                  bool split = false) {
    // The colour fills the whole picture first; with split set, the left half is then painted red,
    // so the colour given ends up on the right.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    if (split)
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x) image.setPixelColor(x, y, Qt::red);
    // The suffix of the path picks the file format. A failed assertion ends this helper but not
    // the calling test.
    ASSERT_TRUE(image.save(Q(path))) << path;
}

// The middle of the picture is sampled because scaling and JPEG compression blur the edges most.
QColor CentreColor(const TQBKImageItem* item) {
    const QImage image = item->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Thumbnails pass through JPEG and scaling, so each channel may be off by up to 39.
bool Near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Gives each test an empty list and a preview label inside a shown window, with a scratch folder
// for the pictures. The list's positions are counted from 1 in Item, SelectImg and CurrentIndex,
// but from 0 in ItemPos.
class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(900, 700);
        // The window is the parent and deletes the list and the preview label.
        list_ = new TQBKImageList(&window_);
        list_->setObjectName("QBKImageList_Test");
        list_->move(50, 60);
        preview_ = new QLabel(&window_);
        preview_->setGeometry(600, 60, 200, 150);
        preview_->setScaledContents(true);
        // isVisible is true only for widgets whose window is shown, and several tests rely on it.
        window_.show();
    }
    // Files p1.jpg .. pN.jpg of distinct colours; returns their paths.
    QStringList MakePictures(int n) {
        QStringList paths;
        for (int i = 1; i <= n; ++i) {
            const auto path = dir_ / ("p" + std::to_string(i) + ".jpg");
            // Steps of 47 degrees in hue give 47, 94, 141 and so on, far enough apart for Near to
            // tell neighbouring pictures from each other.
            WritePicture(path, QColor::fromHsv((i * 47) % 360, 255, 255));
            paths << Q(path);
        }
        return paths;
    }
    // Reads the order back through the items, so a test can compare it with the paths in one step.
    QStringList Paths() const {
        QStringList paths;
        for (int i = 1; i <= list_->Count(); ++i) paths << list_->Item(i)->SourcePath();
        return paths;
    }

    testing_support::ScratchDir dir_;
    QWidget window_;
    TQBKImageList* list_ = nullptr;
    QLabel* preview_ = nullptr;
};

TEST_F(ImageListTest, LayoutPlacesThumbnailsByRowAndColumnAndSizesTheList) {
    // The layout fields are plain values and are set before the load, so that the thumbnails are
    // placed by them.
    list_->ImgCols = 2;
    list_->ImgRows = 9;
    list_->ImgWidth = 56;
    list_->ImgHeight = 45;
    MakePictures(5);
    EXPECT_EQ(list_->AddImg(Q(dir_.Path()), true), 5);
    // Index 4 with two columns: row 2, column 0.
    EXPECT_EQ(list_->Item(5)->pos(), QPoint(5, 5 + 2 * (45 + 5)));
    // The second thumbnail starts after the left gap, one width and another gap: 5 + 56 + 5 = 66.
    EXPECT_EQ(list_->Item(2)->pos(), QPoint(5 + 56 + 5, 5));
    EXPECT_EQ(list_->size(), QSize(2 * 56 + 5 * 3 + 17, 9 * 45 + 5 * 10));
    // The frame is 2 pixels larger than the 56 by 45 thumbnail on each side, which also explains
    // its offset of (2, 2) in the tests below.
    EXPECT_EQ(list_->SelectionFrame()->size(), QSize(60, 49));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(list_->Item(i)->Tag(), i);
        EXPECT_EQ(list_->Item(i)->size(), QSize(56, 45));
    }
    // Five pictures in two columns take three of the nine rows, so there is nothing to scroll.
    EXPECT_FALSE(list_->verticalScrollBar()->isVisible());
}

TEST_F(ImageListTest, OneFileAddSelectsItButFolderAddAndClearKeepTheSelection) {
    const QStringList paths = MakePictures(3);
    QProgressBar progress;
    list_->SetLoadProgress(&progress);
    ASSERT_EQ(list_->AddImg(Q(dir_.Path()), true), 3);
    EXPECT_EQ(list_->CurrentIndex(), 0);
    EXPECT_FALSE(list_->SelectionFrame()->isVisible());
    // The bar runs from 0 to the number of files less one and is back at 0 when the load is done.
    EXPECT_EQ(progress.maximum(), 2);
    EXPECT_EQ(progress.value(), 0);
    EXPECT_EQ(Paths(), paths);  // by name

    // The same file may be in the list twice: it is added as the fourth item and becomes the
    // selected one.
    ASSERT_EQ(list_->AddImg(paths[0], false), 1);
    EXPECT_EQ(list_->CurrentIndex(), 4);
    EXPECT_TRUE(list_->SelectionFrame()->isVisible());
    EXPECT_EQ(list_->SelectionFrame()->pos(), list_->Item(4)->pos() - QPoint(2, 2));

    // A file that cannot be added leaves both the count and the selection as they were.
    EXPECT_EQ(list_->AddImg(Q(dir_ / "missing.jpg"), false), 0);
    EXPECT_EQ(list_->Count(), 4);
    EXPECT_EQ(list_->CurrentIndex(), 4);

    list_->ClearImgs();
    EXPECT_EQ(list_->Count(), 0);
    EXPECT_EQ(list_->CurrentIndex(), 4);  // names a position that is gone until the next selection
    // The index still says 4 while the list is empty, so each of these calls must check the index
    // against the count before it touches an item.
    list_->MoveNext();
    list_->DeleteCurrent();
    list_->RotateCurrent(false, 1);
    EXPECT_EQ(list_->AddImg(Q(dir_.Path()), true), 3);
    // The folder load does not repair the old index, although the list now holds three items.
    EXPECT_EQ(list_->CurrentIndex(), 4);
}

// Files that match the mask but do not decode (an EMF, a damaged JPEG) are left out; the load goes
// on and no empty thumbnail stays behind.
TEST_F(ImageListTest, UndecodableFilesAreSkipped) {
    WritePicture(dir_ / "a.jpg", Qt::green);
    testing_support::WriteBytes(dir_ / "b.jpg", testing_support::PatternBytes(500));
    // This name matches the mask for pictures, so the file is tried and reported as skipped; e.txt
    // does not match and is not reported.
    testing_support::WriteBytes(dir_ / "c.emf", testing_support::PatternBytes(300, 2));
    WritePicture(dir_ / "d.BMP", Qt::blue);
    testing_support::WriteBytes(dir_ / "e.txt", {'h', 'i'});
    EXPECT_EQ(list_->AddImg(Q(dir_.Path()), true), 2);
    ASSERT_EQ(list_->Count(), 2);
    EXPECT_EQ(list_->Item(2)->SourcePath(), Q(dir_ / "d.BMP"));
    // The second good picture takes the second place, so the files skipped between the two leave
    // no gap.
    EXPECT_EQ(list_->Item(2)->pos(), list_->ItemPos(1));
    EXPECT_EQ(list_->SkippedFiles(), QStringList({Q(dir_ / "b.jpg"), Q(dir_ / "c.emf")}));

    // With the first item selected, a failed one-file add that still moved the selection would
    // show.
    list_->SelectImg(1);
    EXPECT_EQ(list_->AddImg(Q(dir_ / "b.jpg"), false), 0);
    // The third argument asks for two quarter turns, so the add with turning is checked for the
    // same failure.
    EXPECT_EQ(list_->AddImg(Q(dir_ / "b.jpg"), false, 2), 0);
    EXPECT_EQ(list_->Count(), 2);
    EXPECT_EQ(list_->CurrentIndex(), 1);
}

// An A4 scan at 600 dpi (4960 × 7016, 139 MB as pixels) is over Qt's default decoding limit of
// 128 MB and was left out of the lists without a word.
TEST_F(ImageListTest, LargeScansDecodeScaled) {
    {
        // The inner block frees the scan's 139 MB before the list decodes the file.
        QImage scan(4960, 7016, QImage::Format_RGB32);
        scan.fill(Qt::darkCyan);
        ASSERT_TRUE(scan.save(Q(dir_ / "scan.png"), "PNG", 100));  // fastest, still small
    }
    EXPECT_EQ(list_->AddImg(Q(dir_ / "scan.png"), false), 1);
    ASSERT_EQ(list_->Count(), 1);
    EXPECT_TRUE(Near(CentreColor(list_->Item(1)), Qt::darkCyan));
    EXPECT_TRUE(maker::PictureDecodes(Q(dir_ / "scan.png")));
    // The limit belongs to the whole process, so once it is raised it holds for other readers as
    // well.
    EXPECT_EQ(QImageReader::allocationLimit(), maker::kPictureAllocationLimitMb);
}

// A plain background saved as a 1-bit palette PNG (one pink entry) was scaled by the reader in
// its own 1-bit format and came out as a black-and-white dot pattern in the preview.
TEST_F(ImageListTest, PalettePicturesKeepTheirColoursWhenScaled) {
    const QColor pink(255, 182, 193);
    struct Case {
        const char* name;
        QImage::Format format;
    } cases[] = {{"mono.png", QImage::Format_Mono}, {"indexed.png", QImage::Format_Indexed8},
                 {"mono.bmp", QImage::Format_Mono}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(64, 48, c.format);
        // Both palette entries are pink, so black or white pixels can only come from scaling that
        // lost the palette.
        image.setColorTable({pink.rgb(), pink.rgb()});
        image.fill(0);
        const QString file = Q(dir_ / c.name);
        ASSERT_TRUE(image.save(file));
        // One size is larger than the 64 by 48 picture and one is smaller, so scaling is tested
        // both ways.
        for (const QSize size : {QSize(240, 200), QSize(23, 17)}) {
            const QImage shown = TQBKImageList::DecodePicture(file, size);
            ASSERT_EQ(shown.size(), size);
            for (const QPoint p : {QPoint(0, 0), QPoint(size.width() / 2, size.height() / 2),
                                   QPoint(size.width() - 1, size.height() - 1), QPoint(1, 2)})
                EXPECT_TRUE(Near(shown.pixelColor(p), pink)) << shown.pixelColor(p).name().toStdString();
        }
        // The fitted picture is also turned once, and its middle must still be pink.
        const QImage fitted = TQBKImageList::FitPicture(file, QSize(100, 100), 1);
        EXPECT_TRUE(Near(fitted.pixelColor(50, 50), pink));
    }
}

TEST(PictureCheck, NaturalOrderHiddenNamesAndWhatDecodes) {
    QStringList names{"page10.jpg", "Page1.JPG", "page2.jpg", "page02.jpg", "a.jpg", "B.jpg", "page2a.jpg"};
    std::sort(names.begin(), names.end(), maker::NaturalLess);
    // Runs of digits compare as numbers and letter case is ignored, so page10 comes after page2.
    // With equal numbers the one with the leading zero comes first, and page2a follows page2.
    EXPECT_EQ(names, (QStringList{"a.jpg", "B.jpg", "Page1.JPG", "page02.jpg", "page2.jpg", "page2a.jpg",
                                  "page10.jpg"}));
    // A leading dot makes a name hidden, whatever its extension says.
    EXPECT_TRUE(maker::IsHiddenFileName("._IMG_0001.JPG"));
    EXPECT_FALSE(maker::IsHiddenFileName("IMG_0001.JPG"));
    testing_support::ScratchDir dir;
    WritePicture(dir / "real.jpg", Qt::green);
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(Q(dir / "png-named.jpg"), "PNG"));  // the content decides
    testing_support::WriteBytes(dir / "text.jpg", {'h', 'i'});
    EXPECT_TRUE(maker::PictureDecodes(Q(dir / "real.jpg")));
    EXPECT_TRUE(maker::PictureDecodes(Q(dir / "png-named.jpg")));
    EXPECT_FALSE(maker::PictureDecodes(Q(dir / "text.jpg")));
    EXPECT_FALSE(maker::PictureDecodes(Q(dir / "missing.jpg")));
    // A name whose bytes are not UTF-8 (Latin-1 here) is opened by its bytes, in the byte-exact
    // form; the text Qt makes of it names no file.
    const std::filesystem::path latin1 = dir / std::string("caf\xE9.jpg");
    // The copy has the same contents as real.jpg, so a failure to decode it can only come from how
    // its name is handled.
    std::filesystem::copy_file(dir / "real.jpg", latin1);
    EXPECT_TRUE(maker::PictureDecodes(platform::QStringFromPath(latin1)));
    EXPECT_FALSE(maker::PictureDecodes(QFile::decodeName(latin1.c_str())));
}

// The reader is sent straight to the decoder the first bytes name; a kind they do not name
// (TIFF here) is still told from the contents, and a name's suffix never decides.
TEST(PictureCheck, EveryKindIsReadByItsContentWhateverItsName) {
    testing_support::ScratchDir dir;
    struct Case {
        const char* name;
        const char* kind;  // written as
    };
    const Case cases[] = {{"png-as.bmp", "PNG"}, {"jpeg-as.png", "JPEG"}, {"bmp-as.jpg", "BMP"},
                          {"tiff-as.jpg", "TIFF"}, {"plain.png", "PNG"}};
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Q(dir / c.name);
        // The format is passed explicitly, which makes Qt ignore the suffix and gives files whose
        // names do not tell what they hold.
        ASSERT_TRUE(picture.save(path, c.kind));
        // The size and the full read are checked separately, as the size may come from the header
        // alone.
        EXPECT_EQ(maker::PictureSizeOf(path), QSize(24, 16));
        const QImage read = maker::ReadPicture(path);
        ASSERT_EQ(read.size(), QSize(24, 16));
        EXPECT_TRUE(maker::PictureDecodes(path));
    }
    // First bytes that name a kind the rest does not bear out: no picture.
    testing_support::WriteBytes(dir / "BM-text.bmp", {'B', 'M', 'h', 'i'});
    // The two letters BM choose the BMP decoder, which then fails on the rest; the result must be
    // a null picture.
    EXPECT_TRUE(maker::ReadPicture(Q(dir / "BM-text.bmp")).isNull());
    EXPECT_FALSE(maker::PictureDecodes(Q(dir / "BM-text.bmp")));
}

// Sizes read straight from PNG, GIF and BMP headers; a header that does not hold together is
// no size (the picture reader then has its say).
TEST(PictureCheck, HeadersGiveTheSizeOnlyWhenTheyHoldTogether) {
    // Builds the first 32 bytes of a BMP file from the given fields, so that one field at a time
    // can be made wrong.
    const auto bmp = [](std::uint32_t header, std::int32_t width, std::int32_t height, int planes, int bits) {
        std::vector<unsigned char> b(32, 0);
        b[0] = 'B', b[1] = 'M';
        // Writes a number with its low byte first, as BMP stores it: 640 is 0x280 and becomes 80
        // 02 00 00 in four bytes.
        const auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        // The pixel data offset is the 14 bytes of the file header plus the info header, so it
        // agrees with the size written next.
        put(10, 14 + header, 4);
        put(14, header, 4);
        // The 12-byte header stores width and height in two bytes each, which moves the later
        // fields forward; the longer headers use four bytes each.
        if (header == 12) {
            put(18, static_cast<std::uint32_t>(width), 2), put(20, static_cast<std::uint32_t>(height), 2);
            put(22, static_cast<std::uint32_t>(planes), 2), put(24, static_cast<std::uint32_t>(bits), 2);
        } else {
            // A negative height marks rows stored from the top down. The cast keeps its bit
            // pattern, so -32 has to be read back as signed and reported as 32.
            put(18, static_cast<std::uint32_t>(width), 4), put(22, static_cast<std::uint32_t>(height), 4);
            put(26, static_cast<std::uint32_t>(planes), 2), put(28, static_cast<std::uint32_t>(bits), 2);
        }
        return b;
    };
    const auto bytes = [](const char* text, std::size_t length) {
        // The length comes from the caller because these headers contain zero bytes.
        return std::vector<unsigned char>(text, text + length);
    };
    // The 24 bytes are the signature, the length and name of the first chunk, then width and
    // height with the high byte first: 0x012c is 300 and 0xc8 is 200.
    std::vector<unsigned char> png = bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\xc8", 24);
    struct Case {
        const char* name;
        std::vector<unsigned char> head;
        QSize size;
    };
    // The PNG cut to 20 bytes ends before its height. The GIF stores its low byte first, so 40 01
    // is 320 and f0 00 is 240. An empty QSize() stands for no size.
    const Case cases[] = {
        {"png", png, QSize(300, 200)},
        {"png cut short", std::vector<unsigned char>(png.begin(), png.begin() + 20), QSize()},
        {"gif", bytes("GIF89a\x40\x01\xf0\0", 10), QSize(320, 240)},
        {"bmp bottom up", bmp(40, 640, 480, 1, 24), QSize(640, 480)},
        {"bmp top down", bmp(124, 64, -32, 1, 32), QSize(64, 32)},
        {"bmp of OS/2", bmp(12, 20, 10, 1, 8), QSize(20, 10)},
        {"bmp without a plane", bmp(40, 640, 480, 0, 24), QSize()},
        {"bmp of 7 bits", bmp(40, 640, 480, 1, 7), QSize()},
        {"bmp header of 20 bytes", bmp(20, 640, 480, 1, 24), QSize()},
        {"bmp of no width", bmp(40, 0, 480, 1, 24), QSize()},
        {"text starting BM", bytes("BMhi there, this is no picture!", 30), QSize()},
        {"jpeg (left to the reader)", bytes("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), QSize()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maker::PictureHeaderSize(c.head.data(), c.head.size()), c.size) << c.name;
}

TEST_F(ImageListTest, MovesExchangeContentsAndStopAtBothEnds) {
    const QStringList p = MakePictures(3);
    for (const QString& path : p) list_->AddImg(path, false);
    struct Case {
        const char* name;
        int select;
        bool next;
        QStringList after;
        int index;
    };
    // The cases run on the same list, so each starts from the order the one before it left: the
    // third swaps the first two pictures and the fourth swaps them back.
    const Case cases[] = {
        {"next on the last", 3, true, {p[0], p[1], p[2]}, 3},
        {"prior on the first", 1, false, {p[0], p[1], p[2]}, 1},
        {"next from the first", 1, true, {p[1], p[0], p[2]}, 2},
        {"prior back", 2, false, {p[0], p[1], p[2]}, 1},
        {"prior from the last", 3, false, {p[0], p[2], p[1]}, 2},
    };
    for (const Case& c : cases) {
        list_->SelectImg(c.select);
        c.next ? list_->MoveNext() : list_->MovePrior();
        EXPECT_EQ(Paths(), c.after) << c.name;
        // The selection follows the moved picture, and at either end it stays where it is.
        EXPECT_EQ(list_->CurrentIndex(), c.index) << c.name;
        EXPECT_EQ(list_->SelectionFrame()->pos(), list_->ItemPos(c.index - 1) - QPoint(2, 2))
            << c.name;
        // The expected colour is read from the file at the middle of its 40 by 30 pixels, so the
        // thumbnail is checked against the path it claims to show.
        EXPECT_TRUE(Near(CentreColor(list_->Item(c.index)), QImage(c.after[c.index - 1])
                                                                .pixelColor(20, 15)))
            << c.name;
        // A move exchanges the contents of two thumbnails, while the tags stay with the positions.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(list_->Item(i)->Tag(), i) << c.name;
    }
}

TEST_F(ImageListTest, DeletingTheMiddleShowsTheNextAndDeletingTheOnlyClearsEverything) {
    list_->SetPreviewImage(preview_);
    const QStringList p = MakePictures(3);
    for (const QString& path : p) list_->AddImg(path, false);
    list_->SelectImg(2);
    list_->DeleteCurrent();
    EXPECT_EQ(Paths(), QStringList({p[0], p[2]}));
    // The index stays at 2, where the former third picture has moved up.
    EXPECT_EQ(list_->CurrentIndex(), 2);
    EXPECT_EQ(list_->SelectionFrame()->pos(), list_->ItemPos(1) - QPoint(2, 2));
    EXPECT_TRUE(Near(CentreColor(list_->Item(2)), QImage(p[2]).pixelColor(20, 15)));
    // The preview was refilled with the next picture and not cleared.
    EXPECT_FALSE(preview_->pixmap().isNull());

    list_->DeleteCurrent();  // the last one: the frame moves back
    EXPECT_EQ(Paths(), QStringList({p[0]}));
    EXPECT_EQ(list_->CurrentIndex(), 1);
    list_->DeleteCurrent();  // the only one
    EXPECT_EQ(list_->Count(), 0);
    // With nothing left the index goes to 0, unlike after ClearImgs, which keeps the old number.
    EXPECT_EQ(list_->CurrentIndex(), 0);
    EXPECT_FALSE(list_->SelectionFrame()->isVisible());
    EXPECT_TRUE(preview_->pixmap().isNull());
}

TEST_F(ImageListTest, ScrollingMovesByRowsWithinTheContent) {
    list_->ImgCols = 1;
    list_->ImgRows = 2;
    list_->ImgWidth = 30;
    list_->ImgHeight = 20;
    const QStringList p = MakePictures(5);
    list_->AddImg(Q(dir_.Path()), true);
    // One step is a row of 20 pixels and its gap of 5.
    const int step = 5 + 20;
    list_->ScrollPrior();  // position below one step: nothing
    EXPECT_EQ(list_->ScrollPosition(), 0);
    list_->ScrollNext();
    EXPECT_EQ(list_->ScrollPosition(), step);
    EXPECT_EQ(list_->verticalScrollBar()->value(), step);
    // Six more steps are more than the content allows, so the later ones must stop at the end.
    for (int i = 0; i < 6; ++i) list_->ScrollNext();
    // Content 5 rows + gaps = 130, view 55: the last step leaves the bottom gap in view.
    EXPECT_EQ(list_->ScrollPosition(), 3 * step);
    // The content is 5 × 20 + 6 × 5 = 130 and the view 2 × 20 + 3 × 5 = 55, so the largest
    // position is 75, which is exactly three steps.
    EXPECT_EQ(list_->verticalScrollBar()->value(), list_->verticalScrollBar()->maximum());
    list_->ScrollPrior();
    EXPECT_EQ(list_->ScrollPosition(), 2 * step);
    // Deleting rows pulls the cached position back once the content no longer reaches it.
    list_->SelectImg(5);
    list_->DeleteCurrent();
    list_->DeleteCurrent();
    // Three rows are left with a height of 3 × 20 + 4 × 5 = 80. Less the view of 55 that gives 25,
    // so the position falls from two steps to one.
    EXPECT_EQ(list_->ScrollPosition(), step);
    EXPECT_EQ(list_->verticalScrollBar()->value(), step);
}

TEST_F(ImageListTest, TurningRendersFromTheFileIntoOneHundredSquare) {
    WritePicture(dir_ / "split.jpg", Qt::blue, {80, 40}, true);  // red left, blue right
    const QString file = Q(dir_ / "split.jpg");
    // A missing file gives a null picture and not an empty square.
    EXPECT_TRUE(TQBKImageList::RenderRotated(Q(dir_ / "none.jpg"), 1).isNull());
    const QImage turned = TQBKImageList::RenderRotated(file, 1);
    // The 80 by 40 picture becomes a square, so its shape is not kept after turning.
    ASSERT_EQ(turned.size(), QSize(100, 100));
    EXPECT_TRUE(Near(turned.pixelColor(50, 10), Qt::red));  // the left side is now on top
    EXPECT_TRUE(Near(turned.pixelColor(50, 90), Qt::blue));

    list_->AddImg(file, false);
    // Top-centre pixel after each turn: counter-clockwise 1 = clockwise 3, so red ends at the
    // bottom; 0 quarter turns reloads the picture unturned.
    struct Case {
        bool ccw;
        int turns;
        QSize size;
        QPoint probe;
        QColor expected;
    };
    // Each turn starts from the file and does not add to the turn before it. Otherwise the
    // counter-clockwise turn in the second case would undo the first and red would be on the left,
    // not at the bottom.
    const Case cases[] = {
        {false, 1, {100, 100}, {50, 10}, Qt::red},
        {true, 1, {100, 100}, {50, 90}, Qt::red},
        {true, 2, {100, 100}, {10, 50}, Qt::blue},
        {false, 0, {100, 100}, {10, 50}, Qt::red},
    };
    for (const Case& c : cases) {
        list_->RotateCurrent(c.ccw, c.turns);
        const QImage image = list_->Item(1)->pixmap().toImage();
        EXPECT_EQ(image.size(), c.size);
        EXPECT_TRUE(Near(image.pixelColor(c.probe), c.expected))
            << c.ccw << " " << c.turns << " " << image.pixelColor(c.probe).name().toStdString();
    }
    EXPECT_EQ(list_->AddImg(file, false, 3), 1);
    // The item remembers its turns; three clockwise turns bring the red left side to the bottom.
    EXPECT_EQ(list_->Item(2)->QuarterTurns(), 3);
    EXPECT_TRUE(Near(list_->Item(2)->pixmap().toImage().pixelColor(50, 90), Qt::red));
}

TEST_F(ImageListTest, ClickSelectsRaisesTheEventAndFillsThePreview) {
    list_->SetPreviewImage(preview_);
    MakePictures(3);
    list_->AddImg(Q(dir_.Path()), true);
    QSignalSpy clicks(list_, &TQBKImageList::OnImgClick);
    // The click goes to the thumbnail itself, as dragging is off here and no floating image covers
    // it.
    QTest::mouseClick(list_->Item(2), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 2);
    EXPECT_EQ(list_->CurrentIndex(), 2);
    EXPECT_TRUE(list_->SelectionFrame()->isVisible());
    EXPECT_EQ(preview_->pixmap().size(), preview_->size());  // decoded at the preview's size
    // Selecting from code changes the index without the signal, so a handler that selects an item
    // does not call itself again.
    list_->SelectImg(3);  // no event
    EXPECT_EQ(clicks.size(), 1);
    EXPECT_EQ(list_->CurrentIndex(), 3);
    // A position beyond the three items is ignored and the selection stays.
    list_->SelectImg(7);
    EXPECT_EQ(list_->CurrentIndex(), 3);
}

// Adds dragging to the list fixture: two columns of loaded thumbnails, a preview and a drop
// rectangle to the right of the list.
class DragTest : public ImageListTest {
protected:
    void SetUp() override {
        // The base SetUp creates list_ and preview_, which the lines below use.
        ImageListTest::SetUp();
        list_->ImgCols = 2;
        list_->ImgRows = 9;
        list_->ImgWidth = 56;
        list_->ImgHeight = 45;
        list_->SetDragImage(true);
        list_->SetPreviewImage(preview_);
        // The rectangle is in window coordinates, as the drag test below reaches it with the
        // window point (450, 150).
        list_->SetDropRect(QRect(400, 100, 150, 150));
        MakePictures(3);
        list_->AddImg(Q(dir_.Path()), true);
    }
    // Moves the mouse over thumbnail index so the floating image covers it.
    TQBKImageItem* Hover(int index) {
        // The move over the thumbnail is what brings up the floating image, so the tests call this
        // before they press a button.
        QTest::mouseMove(list_->Item(index), QPoint(10, 10));
        return list_->FloatingImage();
    }
};

TEST_F(DragTest, HoverPutsTheFloatingImageExactlyOverTheThumbnail) {
    ASSERT_NE(list_->FloatingPanel(), nullptr);
    // The panel belongs to the window and not to the list, so it can be dragged beyond the list's
    // edges.
    EXPECT_EQ(list_->FloatingPanel()->parentWidget(), &window_);
    TQBKImageItem* floating = Hover(3);
    EXPECT_TRUE(list_->FloatingPanel()->isVisible());
    // The thumbnail's position is mapped to the window, because the panel and the thumbnail have
    // different parents.
    EXPECT_EQ(list_->FloatingPanel()->geometry(),
              QRect(list_->Item(3)->mapTo(&window_, QPoint(0, 0)), QSize(56, 45)));
    // The floating image takes over the tag and path of the thumbnail below it, which is how a
    // drop handler learns what was dragged.
    EXPECT_EQ(floating->Tag(), 3);
    EXPECT_EQ(floating->SourcePath(), list_->Item(3)->SourcePath());
    list_->ScrollNext();
    // Scrolling moves the thumbnail away from under the panel, so the panel is hidden.
    EXPECT_FALSE(list_->FloatingPanel()->isVisible());
    list_->SetDragImage(false);
    // Turning dragging off removes the panel, so a pointer to it must not be kept past this call.
    EXPECT_EQ(list_->FloatingPanel(), nullptr);
}

TEST_F(DragTest, PressAndReleaseWithoutMovingIsNotInside) {
    QSignalSpy drops(list_, &TQBKImageList::OnImgDropEnd);
    QSignalSpy clicks(list_, &TQBKImageList::OnImgClick);
    TQBKImageItem* floating = Hover(2);
    QTest::mousePress(floating, Qt::LeftButton, {}, QPoint(7, 9));
    // The press already selects the item and fills the preview, before it is known whether a drag
    // follows.
    EXPECT_EQ(list_->CurrentIndex(), 2);
    EXPECT_FALSE(preview_->pixmap().isNull());
    QTest::mouseRelease(floating, Qt::LeftButton, {}, QPoint(7, 9));
    ASSERT_EQ(drops.size(), 1);
    // The end of a drag is reported even without a move, and the first argument tells that nothing
    // was dropped inside.
    EXPECT_FALSE(drops[0][0].toBool());
    EXPECT_EQ(drops[0][1].value<TQBKImageItem*>(), floating);
    EXPECT_EQ(drops[0][2].toInt(), 9);  // posTop = grab Y
    EXPECT_EQ(drops[0][3].toInt(), 7);  // posLeft = grab X
    // With dragging on, the press lands on the floating image, and no click is reported for it.
    EXPECT_EQ(clicks.size(), 0);
    EXPECT_FALSE(list_->FloatingPanel()->isVisible());
}

TEST_F(DragTest, DragIntoTheDropRectReportsInsideAndTheGrabOffsets) {
    QSignalSpy drops(list_, &TQBKImageList::OnImgDropEnd);
    TQBKImageItem* floating = Hover(1);
    const QPoint start = list_->FloatingPanel()->pos();
    QTest::mousePress(floating, Qt::LeftButton, {}, QPoint(12, 20));
    // The cursor moves to (450, 150) in the window, inside the drop rectangle.
    const QPoint target = QPoint(450, 150) - list_->FloatingPanel()->pos();
    // The target is relative to the floating image, so the panel's position was taken off the
    // window point first.
    QTest::mouseMove(floating, target);
    // The grabbed point stays under the cursor: (450, 150) less (12, 20) puts the panel at (438,
    // 130).
    EXPECT_EQ(list_->FloatingPanel()->pos(), start + target - QPoint(12, 20));
    EXPECT_TRUE(list_->IsInside());
    // The panel has moved along, so its own point (12, 20) is again the window point (450, 150)
    // and the release does not move it further.
    QTest::mouseRelease(floating, Qt::LeftButton, {}, QPoint(12, 20));
    ASSERT_EQ(drops.size(), 1);
    EXPECT_TRUE(drops[0][0].toBool());
    // The tag leads back to the thumbnail the drag started from.
    EXPECT_EQ(drops[0][1].value<TQBKImageItem*>()->Tag(), 1);
    EXPECT_EQ(drops[0][2].toInt(), 20);
    EXPECT_EQ(drops[0][3].toInt(), 12);
    // The floating corner sat at the cursor minus the offsets.
    EXPECT_EQ(list_->FloatingPanel()->pos(), QPoint(450 - 12, 150 - 20));
}

// A folder load lets input in between files; input that clears the list ends the load.
TEST_F(ImageListTest, FolderLoadAnswersInputAndStopsWhenCleared) {
    MakePictures(6);
    QProgressBar progress;
    list_->SetLoadProgress(&progress);
    int seen = -1;
    QObject::connect(&progress, &QProgressBar::valueChanged, list_, [&](int value) {
        // The check on seen lets this run once; the second load also passes the value 2 and must
        // not be cleared.
        if (value == 2 && seen < 0) {
            seen = list_->Count();
            // The timer puts the clearing off until the load next handles events, so it arrives as
            // user input would and not from inside the progress signal.
            QTimer::singleShot(0, list_, [&] { list_->ClearImgs(); });
        }
    });
    list_->AddImg(Q(dir_.Path()), true);
    // Two pictures were in the list when the clearing was requested, so the load was stopped on
    // its way and not before it began.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(list_->Count(), 0);
    // A stopped load leaves nothing behind that would hinder the next: all six files are loaded.
    EXPECT_EQ(list_->AddImg(Q(dir_.Path()), true), 6);
}

}  // namespace
