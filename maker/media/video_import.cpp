/*
 * Weighs a video against the import limit and words the refusal; the path check only finds the
 * size and leaves the decision to the byte check.
 */
#include "media/video_import.h"

#include <algorithm>

#include "media/file_names.h"

namespace maker {

bool VideoSizeAllowed(qint64 bytes, int mediafileSize) {
    if (mediafileSize <= 0) return true;
    // Widened to 64 bits before the product: a limit of 3000 makes 3,072,000,000 bytes, beyond a
    // 32-bit int.
    return bytes <= static_cast<qint64>(mediafileSize) * kMediafileSizeUnit;
}

bool VideoFileAllowed(const QString& path, int mediafileSize) {
    return VideoSizeAllowed(std::max<qint64>(0, FileSizeAt(path)), mediafileSize);  // by its bytes
}

QString VideoSizeMessage(const QString& format, int mediafileSize) {
    QString text = format;
    const QString number = QString::number(mediafileSize);
    // The language files write the number's place as "%D" or "%d".
    if (text.contains(QStringLiteral("%d"), Qt::CaseInsensitive))
        return text.replace(QStringLiteral("%d"), number, Qt::CaseInsensitive);
    if (text.contains(QStringLiteral("%1"))) return text.arg(number);
    return text;
}

}  // namespace maker
