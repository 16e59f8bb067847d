#include "platform/qt/flash_player.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace platform {

FlashPlayer::FlashPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ShockwaveFlash"));
}

void FlashPlayer::SetMovie(const QString& path) {
    movie_ = path;
    header_ = path.isEmpty() ? std::nullopt : ReadSwfHeader(path);
    currentFrame_ = 0;
    update();
}

void FlashPlayer::GotoFrame(int frame) {
    const int last = std::max(TotalFrames() - 1, 0);
    currentFrame_ = std::clamp(frame, 0, last);
    update();
}

QImage FlashPlayer::Snapshot(QSize size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    DrawPoster(painter, QRect(QPoint(0, 0), size));
    return image;
}

void FlashPlayer::DrawPoster(QPainter& painter, const QRect& rect) const {
    painter.save();
    painter.fillRect(rect, QColor(0x20, 0x24, 0x2B));
    if (!movie_.isEmpty()) {
        painter.setPen(QColor(0x5A, 0x63, 0x70));
        painter.drawRect(rect.adjusted(2, 2, -3, -3));
        QStringList lines{QFileInfo(movie_).fileName()};
        if (header_) {
            lines << QStringLiteral("%1 × %2").arg(header_->stageWidth).arg(header_->stageHeight)
                  << QStringLiteral("%1 frames").arg(header_->frameCount)
                  << QStringLiteral("frame %1").arg(currentFrame_ + 1);
        } else {
            lines << QStringLiteral("not a readable movie");
        }
        painter.setPen(QColor(0xE6, 0xE9, 0xEE));
        painter.drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         lines.join(QLatin1Char('\n')));
    }
    painter.restore();
}

void FlashPlayer::RaiseScriptCommand(const QString& command, const QString& arguments) {
    emit FSCommand(command, arguments);
}

void FlashPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawPoster(painter, rect());
}

}  // namespace platform
