// The main window with the real page editor control, for tests that put things onto pages: the
// window of MakerWindow on a program folder whose resources the test writes, and helpers that
// drop thumbnails at editor points and look at the spread.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>

#include "maker_window.h"

namespace platform {
class TQBKMakerCtl;
}

namespace maker {
class TQBKImageList;
}

namespace maker_test {

class EditingWindow : public MakerWindow {
protected:
    EditingWindow();

    // Writes the program folder's resources (before Start): pictures are written by the test.
    QString Resources() const { return app_ + "QBKResource/"; }
    // Builds the main window on the program folder and shows it.
    void Start();

    QWidget* Control();
    // Releases a drag of the list's thumbnail (1-based) with the cursor at the editor point, the
    // grab point (left, top) inside the floating image.
    void DropAt(maker::TQBKImageList* list, int index, QPoint editorPoint, QPoint grab);
    // The spread as the editor draws it now.
    QImage Spread();
    // Opens the text box under the editor point in typing mode, types text, and commits it.
    void TypeInto(QPoint editorPoint, const QString& text);
};

// True when the two colours differ by at most tolerance in each channel.
bool Near(QColor a, QColor b, int tolerance = 24);

}  // namespace maker_test

namespace maker_test {
// A one-pixel GIF of one colour (pictures stretch it to any size).
void WriteGif(const QString& path, QColor color);
}  // namespace maker_test
