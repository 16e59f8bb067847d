// SnapshotFlash: frame 1 of a movie into a picture, through the Flash player.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "maker_app_fixtures.h"
#include "snapshot_flash.h"

namespace {

using maker_test::FolderOf;
using maker_test::ReadFile;

TEST(SnapshotFlash, WritesTheFirstFrameAsJpegOrBitmapAtTheStageSize) {
    // The player's poster stands in for the web engine: the picture's form is what counts here.
    testing_support::ScopedEnv engine("QBK_FLASH_ENGINE", "off");
    testing_support::ScratchDir dir;
    const QString movie = FolderOf(dir) + "movie.swf";
    maker_test::WriteMovie(movie, 320, 240, 5);
    const QString jpeg = FolderOf(dir) + "new/folder/cover.jpg";
    EXPECT_EQ(maker::SnapshotFlash(movie, jpeg, false), 1);
    EXPECT_EQ(ReadFile(jpeg).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(QImage(jpeg).size(), QSize(320, 240));
    const QString bitmap = FolderOf(dir) + "cover.bmp";
    EXPECT_EQ(maker::SnapshotFlash(movie, bitmap, true), 1);
    EXPECT_EQ(ReadFile(bitmap).substr(0, 2), "BM");
}

TEST(SnapshotFlash, MissingMovieAndUnwritableTarget) {
    testing_support::ScratchDir dir;
    EXPECT_EQ(maker::SnapshotFlash(FolderOf(dir) + "none.swf", FolderOf(dir) + "a.jpg", false), 2);
    EXPECT_FALSE(QFileInfo::exists(FolderOf(dir) + "a.jpg"));
    const QString movie = FolderOf(dir) + "movie.swf";
    maker_test::WriteMovie(movie, 100, 100, 1);
    maker_test::WriteFile(FolderOf(dir) + "file", "x");  // a file where the folder should be
    EXPECT_EQ(maker::SnapshotFlash(movie, FolderOf(dir) + "file/a.jpg", false), 0);
}

// Whatever stage a header declares, the picture fits the book's spread (aspect kept) and is
// made without a picture of the declared size.
TEST(SnapshotFlash, AbsurdStagesAreDrawnAtMostAtTheSpreadSize) {
    const struct {
        int width, height;
        QSize expected;
    } cases[] = {
        {320, 240, {320, 240}},    {880, 630, {880, 630}},   {1760, 630, {880, 315}},
        {60000, 60000, {630, 630}}, {60000, 10, {880, 1}},    {0, 0, {440, 630}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(maker::SnapshotSize(c.width, c.height), c.expected);
    }
    testing_support::ScopedEnv engine("QBK_FLASH_ENGINE", "off");
    testing_support::ScratchDir dir;
    const QString movie = FolderOf(dir) + "huge.swf";
    maker_test::WriteMovie(movie, 60000, 60000, 65535);
    const QString jpeg = FolderOf(dir) + "cover.jpg";
    EXPECT_EQ(maker::SnapshotFlash(movie, jpeg, false), 1);
    EXPECT_EQ(QImage(jpeg).size(), QSize(630, 630));
}

}  // namespace
