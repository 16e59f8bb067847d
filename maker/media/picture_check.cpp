/*
 * Tests whether added pictures decode and puts file names into natural order. PictureDecodes
 * raises the decoding limit itself before it reads, and SortNatural orders whole paths by applying
 * NaturalLess to their file names.
 */
#include "media/picture_check.h"

#include <QImageReader>
#include <algorithm>

#include "media/file_names.h"

namespace maker {

void RaisePictureAllocationLimit() {
    if (QImageReader::allocationLimit() < kPictureAllocationLimitMb)
        QImageReader::setAllocationLimit(kPictureAllocationLimitMb);
}

bool PictureDecodes(const QString& path) {
    RaisePictureAllocationLimit();
    PictureFile picture(path);  // by the bytes of its name
    if (!picture.IsOpen()) return false;
    QImageReader& reader = picture.Reader();
    const QSize size = reader.size();
    // A very flat picture would shrink to nothing: 5000 × 20 scales to 64 × 0, which the lower
    // bound makes 64 × 1.
    if (!size.isValid() || size.isEmpty()) return false;
    // The whole file is read, at a small size: a JPEG decoder skips most of the work.
    reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

bool IsHiddenFileName(const QString& fileName) { return fileName.startsWith(u'.'); }

bool NaturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // Digit runs are compared as text, so no length overflows: without leading zeros the
            // longer run is the larger number. "007" against "10" becomes "7" against "10", and
            // the shorter comes first.
            QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
            while (da.size() > 1 && da.front() == u'0') da = da.mid(1);
            while (db.size() > 1 && db.front() == u'0') db = db.mid(1);
            if (da.size() != db.size()) return da.size() < db.size();
            if (const int c = da.compare(db); c != 0) return c < 0;
            i = ei, j = ej;
        } else {
            const QChar x = a[i].toLower(), y = b[j].toLower();
            if (x != y) return x < y;
            ++i, ++j;
        }
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Settles names equal so far, such as "IMG01" and "IMG1", by plain comparison, so only
    // identical names count as equal.
    return a < b;
}

void SortNatural(QStringList& paths) {
    std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return NaturalLess(FileNameOf(a), FileNameOf(b));
    });
}

}  // namespace maker
