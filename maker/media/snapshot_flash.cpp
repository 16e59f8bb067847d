/*
 * Renders the first frame of a movie in an off-screen player and saves it as a BMP or JPEG. The
 * movie's header, read after loading, sets the picture size, which is bounded before the player is
 * resized and painted.
 */
#include "snapshot_flash.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <algorithm>

#include "platform/qt/flash_player.h"
#include "media/file_names.h"

namespace maker {

QSize SnapshotSize(int stageWidth, int stageHeight) {
    const QSize fallback(440, 630);
    if (stageWidth <= 0 || stageHeight <= 0) return fallback;
    const QSize bound(std::min(kSnapshotMaxWidth, kSnapshotMaxSide),
                      std::min(kSnapshotMaxHeight, kSnapshotMaxSide));
    QSize size(stageWidth, stageHeight);
    // A 1760 x 630 stage becomes 880 x 315; a smaller stage is not enlarged.
    if (size.width() > bound.width() || size.height() > bound.height())
        size = size.scaled(bound, Qt::KeepAspectRatio);
    // Scaling a 10000 x 1 stage gives a height of 0, which is raised to 1 here.
    return size.expandedTo(QSize(1, 1));
}

int SnapshotFlash(const QString& movie, const QString& target, bool asBitmap) {
    if (!IsFileAt(movie)) return 2;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return 0;
    platform::FlashPlayer player;
    player.setAttribute(Qt::WA_DontShowOnScreen);
    player.SetMovie(movie);
    player.GotoFrame(0);  // frame 1 of the movie
    const auto& header = player.Header();
    const QSize size = header ? SnapshotSize(header->stageWidth, header->stageHeight)
                              : SnapshotSize(0, 0);
    player.resize(size);
    const QImage frame = player.Snapshot(size);
    if (frame.isNull()) return 0;
    const QImage picture = frame.convertToFormat(QImage::Format_RGB32);
    return picture.save(target, asBitmap ? "BMP" : "JPG") ? 1 : 0;
}

}  // namespace maker
