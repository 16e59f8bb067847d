// The video import's size limit at its boundary, on files of those sizes.
#include <gtest/gtest.h>

#include <QFile>

#include "media/video_import.h"
#include "test_support.h"

namespace {

TEST(VideoImportTest, SizeLimitAcceptsExactlyTheLimit) {
    testing_support::ScratchDir scratch;
    // One unit of the limit is 1,024,000 bytes, so 15 allows 15 x 1,024,000 = 15,360,000 and
    // refuses one byte more. A limit of 0 or below means no limit.
    const struct {
        qint64 bytes;
        int mediafileSize;
        bool allowed;
    } cases[] = {
        {15'360'000, 15, true},  {15'360'001, 15, false}, {15'360'001, 0, true},
        {1'000'000'000, 0, true}, {5, -1, true},          {1'024'001, 1, false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromStdString((scratch / "clip.wmv").string());
        QFile file(path);
        // The cases share one file name, so the file is cut to nothing before it gets its new
        // size.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(c.bytes));  // sparse: no real gigabyte is written
        file.close();
        EXPECT_EQ(maker::VideoFileAllowed(path, c.mediafileSize), c.allowed)
            << c.bytes << " bytes, limit " << c.mediafileSize;
        // The check on the bare number must agree with the one that reads the size from disk.
        EXPECT_EQ(maker::VideoSizeAllowed(c.bytes, c.mediafileSize), c.allowed);
    }
    // A missing file counts as empty.
    EXPECT_TRUE(maker::VideoFileAllowed(QString::fromStdString((scratch / "none.wmv").string()), 15));
}

TEST(VideoImportTest, MessageShowsTheLimit) {
    EXPECT_EQ(maker::VideoSizeMessage("The video file is too large: at most %D MB is allowed.", 15),
              "The video file is too large: at most 15 MB is allowed.");
    // %D, %d and %1 are all accepted as the place of the number.
    EXPECT_EQ(maker::VideoSizeMessage("at most %d MB", 15), "at most 15 MB");
    EXPECT_EQ(maker::VideoSizeMessage("at most %1 MB", 15), "at most 15 MB");
}

}  // namespace
