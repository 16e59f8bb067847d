#include "snapshot_flash.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "platform/qt/flash_player.h"

namespace maker {

int SnapshotFlash(const QString& movie, const QString& target, bool asBitmap) {
    if (!QFileInfo(movie).isFile()) return 2;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) return 0;
    platform::FlashPlayer player;
    player.setAttribute(Qt::WA_DontShowOnScreen);
    player.SetMovie(movie);
    player.GotoFrame(0);  // frame 1 of the movie
    QSize size(440, 630);
    if (const auto& header = player.Header();
        header && header->stageWidth > 0 && header->stageHeight > 0)
        size = QSize(header->stageWidth, header->stageHeight);
    player.resize(size);
    const QImage frame = player.Snapshot(size);
    if (frame.isNull()) return 0;
    const QImage picture = frame.convertToFormat(QImage::Format_RGB32);
    return picture.save(target, asBitmap ? "BMP" : "JPG") ? 1 : 0;
}

}  // namespace maker
