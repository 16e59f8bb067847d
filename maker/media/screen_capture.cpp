/*
 * Takes a still picture from the installed source, or from the primary screen when none is
 * installed, and saves it as a JPEG under a fresh GUID name. An empty path reports failure.
 */
#include "media/screen_capture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <utility>

#include "media/file_utils.h"

namespace maker {
namespace {

ScreenGrab& InstalledGrab() {
    static ScreenGrab grab;
    return grab;
}

}  // namespace

ScreenGrab SetScreenGrab(ScreenGrab grab) { return std::exchange(InstalledGrab(), std::move(grab)); }

QImage GrabScreen() {
    if (InstalledGrab()) return InstalledGrab()();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    return screen->grabWindow(0).toImage();
}

QString CaptureScreenTo(const QString& folder) {
    const QImage picture = GrabScreen();
    if (picture.isNull() || !QDir().mkpath(folder)) return {};
    const QString path = QDir(folder).filePath(NewGuidText() + QStringLiteral(".jpg"));
    // JPEG holds no alpha, so the picture becomes plain RGB first; a failed save may leave a
    // partial file, which is removed.
    if (!picture.convertToFormat(QImage::Format_RGB32).save(path, "JPEG", 90)) {
        QFile::remove(path);
        return {};
    }
    return path;
}

}  // namespace maker
