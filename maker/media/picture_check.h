// Checks on the pictures an author adds: does a file decode, is it a hidden file, which comes
// first in natural order, and the raised (but bounded) decoding limit for large scans.
#pragma once

#include <QString>
#include <QStringList>

namespace maker {

// The most memory one decoded picture may take while thumbnails and checks read it, in MB: an A4
// scan at 600 dpi (about 140 MB as 32-bit pixels) fits, a picture that claims gigapixels does not.
inline constexpr int kPictureAllocationLimitMb = 1024;

// Raises Qt's limit for decoding one picture (128 MB by default) to kPictureAllocationLimitMb,
// never lowering a higher limit set elsewhere.
void RaisePictureAllocationLimit();

// True when the file exists and decodes as a picture (its content decides the format, not its
// name); large pictures are decoded at a small size.
bool PictureDecodes(const QString& path);

// Names starting with a dot: hidden files, such as the "._IMG_0001.JPG" a Mac leaves on a stick.
bool IsHiddenFileName(const QString& fileName);

// "page2" before "page10", letters without regard to case; names that differ only in case keep
// one order.
bool NaturalLess(const QString& a, const QString& b);
// Sorts file names or paths by NaturalLess of their file names.
void SortNatural(QStringList& paths);

}  // namespace maker
