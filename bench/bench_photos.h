// Photo-like JPEG pictures for the benchmarks that compose magazines.
#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

namespace bench_support {

// A 640 × 480 JPEG in folder: a gradient with an ellipse, different for each number.
inline QString WritePhoto(const QString& folder, int number) {
    QImage photo(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(
                x, y, qRgb((x + number * 30) % 256, (y + number * 50) % 256, (x + y) / 5 % 256));
    QPainter painter(&photo);
    painter.setBrush(QColor::fromHsv(number * 40 % 360, 200, 220));
    painter.drawEllipse(QRect(100 + number * 20, 80, 260, 200));
    painter.end();
    const QString path = folder + QStringLiteral("/photo%1.jpg").arg(number);
    photo.save(path, "JPEG", 85);
    return path;
}

}  // namespace bench_support
