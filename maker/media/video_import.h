// The size rule of the video file import: MediafileSize counts units of 1,024,000 bytes, a file
// of exactly the limit is accepted, and 0 or less accepts any size.
#pragma once

#include <QString>
#include <QtGlobal>

namespace maker {

inline constexpr qint64 kMediafileSizeUnit = 1024000;

bool VideoSizeAllowed(qint64 bytes, int mediafileSize);

// The same rule for a file on disk (a missing file counts as 0 bytes).
bool VideoFileAllowed(const QString& path, int mediafileSize);

// The refusal message: the "MSG_VIDEOFILESIZELIMITED" text used as a format with one whole
// number (%D or %d, or Qt's %1), filled with the limit.
QString VideoSizeMessage(const QString& format, int mediafileSize);

}  // namespace maker
