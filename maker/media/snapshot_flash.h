// SnapshotFlash: the first frame of a Flash movie saved as a picture (the Flash book's cover).
#pragma once

#include <QSize>
#include <QString>

namespace maker {

// A snapshot is never larger than the book's spread, whatever stage a movie's header declares
// (and never more than kSnapshotMaxSide a side).
inline constexpr int kSnapshotMaxWidth = 880;
inline constexpr int kSnapshotMaxHeight = 630;
inline constexpr int kSnapshotMaxSide = 4096;

// The picture size for a stage: the stage itself when it fits the spread, else the stage
// scaled down to fit, aspect kept; 440 × 630 when the stage is unknown or empty.
QSize SnapshotSize(int stageWidth, int stageHeight);

// Paints frame 1 of movie through a hidden Flash player of SnapshotSize of the movie's stage
// into target: a BMP when asBitmap, else a JPEG of default quality. The target's folder is made
// when missing. 2 movie missing; 1 written; 0 any failure.
int SnapshotFlash(const QString& movie, const QString& target, bool asBitmap);

}  // namespace maker
