// The main window with the real page editor control, for tests that put things onto pages: a
// scratch program folder (resources written by the test), a registry store of the test's own,
// answered dialogs, and helpers that drop thumbnails at editor points and look at the spread.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "dialogs.h"
#include "frm_main.h"
#include "maker_app_fixtures.h"
#include "test_support.h"

namespace platform {
class TQBKMakerCtl;
}

namespace maker {
class TQBKImageList;
}

namespace maker_test {

// The folder of the built programs and libraries (build/bin/).
QString ProgramBinDir();

class EditingWindow : public testing::Test {
protected:
    EditingWindow();
    ~EditingWindow() override;

    // Writes the program folder's resources (before Start): pictures are written by the test.
    QString Resources() const { return app_ + "QBKResource/"; }
    // Builds the main window on the program folder.
    void Start();

    platform::TQBKMakerCtl& Editor();
    QWidget* Control();
    // The menu movie's command "qbk" with the argument.
    void Menu(const char* argument);
    // Releases a drag of the list's thumbnail (1-based) with the cursor at the editor point, the
    // grab point (left, top) inside the floating image.
    void DropAt(maker::TQBKImageList* list, int index, QPoint editorPoint, QPoint grab);
    // The spread as the editor draws it now.
    QImage Spread();
    // Opens the text box under the editor point in typing mode, types text, and commits it.
    void TypeInto(QPoint editorPoint, const QString& text);

    testing_support::ScratchDir dir_;
    testing_support::ScopedEnv lang_;
    testing_support::ScopedEnv all_;
    testing_support::ScopedEnv engine_;
    testing_support::ScopedEnv registry_;
    QString app_;
    QStringList messages_;
    QString openAnswer_;
    QString saveAnswer_;
    std::optional<std::uint32_t> colorAnswer_;
    int colorDialogs_ = 0;
    std::unique_ptr<maker::TFrmMain> main_;

private:
    maker::ModalAnswer previousModal_;
    maker::FileAnswer previousFile_;
    maker::ColorAnswer previousColor_;
};

// True when the two colours differ by at most tolerance in each channel.
bool Near(QColor a, QColor b, int tolerance = 24);

}  // namespace maker_test

namespace maker_test {
// A one-pixel GIF of one colour (pictures stretch it to any size).
void WriteGif(const QString& path, QColor color);
}  // namespace maker_test
