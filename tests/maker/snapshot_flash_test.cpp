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

}  // namespace
