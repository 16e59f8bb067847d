// SnapshotFlash: the first frame of a Flash movie saved as a picture (the Flash book's cover).
#pragma once

#include <QString>

namespace maker {

// Paints frame 1 of movie through a hidden Flash player of the movie's stage size (440 × 630
// when the stage is unknown) into target: a BMP when asBitmap, else a JPEG of default quality.
// The target's folder is made when missing. 2 movie missing; 1 written; 0 any failure.
int SnapshotFlash(const QString& movie, const QString& target, bool asBitmap);

}  // namespace maker
