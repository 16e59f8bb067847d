// The decoded pictures the control keeps between paints: decoded once per file and frame, at
// the size drawn where the format allows (never below it), read again when the file changes,
// bounded in memory with the least recently used dropped first.
#include "render/picture_cache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <filesystem>

#include "control/qbk_maker_ctl_ctrl.h"
#include "document/qbk_object.h"
#include "editor_fixtures.h"
#include "test_support.h"

using namespace editor;
using editor_testing::LibraryPath;
using editor_testing::Q;
using editor_testing::WritePicture;
using testing_support::ScratchDir;

namespace {

// A picture file of one colour in the given format.
QString WriteFormat(const std::filesystem::path& path, QSize size, QColor color,
                    const char* format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    picture.save(Q(path), format, 95);
    return Q(path);
}

TEST(PictureCache, APictureDrawnTwiceIsDecodedOnce) {
    ScratchDir dir;
    CQBKMakerCtlCtrl ctl;
    ASSERT_EQ(ctl.MakeQBK(2, LibraryPath()), 0);
    ctl.InsertPage(2);
    const QString photo = WriteFormat(dir / "photo.jpg", {1600, 1200}, Qt::darkCyan, "JPEG");
    ASSERT_EQ(ctl.AddImage(photo, 40, 40, 380, 260, 0), 1);
    ASSERT_EQ(ctl.AddImage(photo, 460, 40, 380, 260, 10), 1);
    ctl.grab();
    EXPECT_EQ(ctl.Pictures().Decodes(), 1) << "one file at one drawn size";
    ctl.grab();
    // Moving and turning keep the drawn size: nothing is decoded again.
    ctl.Selection()->MoveBy(QPoint(30, 20));
    QRect invalid;
    ctl.Selection()->RotateTo(10, 0, QPoint(700, 400), invalid);
    ctl.grab();
    EXPECT_EQ(ctl.Pictures().Decodes(), 1);
}

struct DecodedSizeCase {
    const char* name;
    const char* format;
    QSize fileSize;
    QSize drawnSize;
    QSize keptSize;
};

class DecodedSize : public ::testing::TestWithParam<DecodedSizeCase> {};

TEST_P(DecodedSize, AtTheDrawnSizeNeverBelow) {
    const DecodedSizeCase& row = GetParam();
    ScratchDir dir;
    const QString path =
        WriteFormat(dir / (std::string("p.") + row.name), row.fileSize, Qt::red, row.format);
    PictureCache cache;
    const QImage image = cache.Picture(path, 0, row.drawnSize);
    EXPECT_EQ(image.size(), row.keptSize);
    EXPECT_EQ(cache.Bytes(), image.sizeInBytes());
}

INSTANTIATE_TEST_SUITE_P(PictureCache, DecodedSize,
                         ::testing::Values(
                             // A JPEG decodes to the drawn size itself.
                             DecodedSizeCase{"jpg", "JPEG", {1600, 1200}, {380, 260}, {380, 260}},
                             // Not larger than drawn in both directions: its own size.
                             DecodedSizeCase{"jpg2", "JPEG", {300, 1200}, {380, 260}, {300, 1200}},
                             DecodedSizeCase{"jpg3", "JPEG", {160, 120}, {380, 260}, {160, 120}},
                             // Formats that cannot decode smaller keep their own pixels.
                             DecodedSizeCase{"png", "PNG", {1600, 1200}, {380, 260}, {1600, 1200}},
                             DecodedSizeCase{"bmp", "BMP", {400, 300}, {200, 150}, {400, 300}},
                             // No drawn size: the file's own size.
                             DecodedSizeCase{"jpg4", "JPEG", {800, 600}, {}, {800, 600}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureCache, AFileReplacedOnDiskIsDecodedAgain) {
    ScratchDir dir;
    const QString path = WritePicture(dir / "p.png", 40, 30, Qt::red);
    PictureCache cache;
    EXPECT_EQ(cache.Picture(path, 0, {40, 30}).pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(cache.Picture(path, 0, {40, 30}).pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(cache.Decodes(), 1);

    // The same size in bytes, only the time of change tells.
    WritePicture(dir / "p.png", 40, 30, Qt::blue);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(cache.Picture(path, 0, {40, 30}).pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(cache.Decodes(), 2);

    // A file that is gone is not answered from memory.
    std::filesystem::remove(dir / "p.png");
    EXPECT_TRUE(cache.Picture(path, 0, {40, 30}).isNull());
}

TEST(PictureCache, StaysUnderItsBoundDroppingTheLeastRecentlyUsed) {
    ScratchDir dir;
    // Each picture is 800 × 600 × 4 bytes (1.92 MB); four fit in 8 MB.
    PictureCache cache(8ll * 1024 * 1024);
    std::vector<QString> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back(WritePicture(dir / ("p" + std::to_string(i) + ".png"), 800, 600,
                                     QColor::fromHsv(i * 30, 200, 200)));
    for (int i = 0; i < 12; ++i) {
        cache.Picture(paths[i], 0, {});
        // The first picture is used at every step: it is never the least recently used.
        cache.Picture(paths[0], 0, {});
        EXPECT_LE(cache.Bytes(), cache.Bound()) << i;
    }
    EXPECT_EQ(cache.Decodes(), 12);
    cache.Picture(paths[0], 0, {});
    cache.Picture(paths[11], 0, {});
    EXPECT_EQ(cache.Decodes(), 12) << "the most recent ones are kept";
    cache.Picture(paths[1], 0, {});
    EXPECT_EQ(cache.Decodes(), 13) << "an old one was dropped";

    // A picture larger than the whole bound is answered but not kept.
    PictureCache tiny(1024);
    EXPECT_FALSE(tiny.Picture(paths[2], 0, {}).isNull());
    EXPECT_EQ(tiny.Bytes(), 0);
}

TEST(PictureCache, DuringADragAKeptPictureOfAnotherSizeIsDrawn) {
    ScratchDir dir;
    const QString path = WriteFormat(dir / "p.jpg", {1600, 1200}, Qt::red, "JPEG");
    PictureCache cache;
    cache.Picture(path, 0, {380, 260});
    EXPECT_EQ(cache.Picture(path, 0, {400, 280}, true).size(), QSize(380, 260));
    EXPECT_EQ(cache.Decodes(), 1);
    EXPECT_TRUE(cache.TakeServedOtherSize());
    EXPECT_FALSE(cache.TakeServedOtherSize());
    // Once the drag is over, the new size is decoded.
    EXPECT_EQ(cache.Picture(path, 0, {400, 280}).size(), QSize(400, 280));
    EXPECT_EQ(cache.Decodes(), 2);
}

TEST(PictureCache, EachTimeFrameIsKeptOnItsOwn) {
    ScratchDir dir;
    const QString gif = editor_testing::WriteAnimatedGif(dir / "a.gif", {10, 10, 10});
    PictureCache cache;
    const QImage first = cache.Picture(gif, 0, {1, 1});
    const QImage second = cache.Picture(gif, 1, {1, 1});
    EXPECT_NE(first.pixel(0, 0), second.pixel(0, 0));
    cache.Picture(gif, 0, {1, 1});
    cache.Picture(gif, 1, {1, 1});
    EXPECT_EQ(cache.Decodes(), 2);
}

}  // namespace
