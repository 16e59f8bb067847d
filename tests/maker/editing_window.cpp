/*
 * Drives the page editor in tests through its own control and signals. The constructor links the
 * library into the program folder, Start builds and shows the window, and the helpers after it
 * reach the editor through main_, so they are for use after Start. WriteGif stands apart and
 * builds a picture file byte by byte.
 */
#include "editing_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <cstdlib>

#include "frm_message_box.h"
#include "media/qbk_image_list.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "workflow.h"

namespace maker_test {

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

EditingWindow::EditingWindow() { QFile::link(ProgramBinDir() + "libOmbrevix.so", app_ + "libOmbrevix.so"); }

void EditingWindow::Start() {
    StartWindow();
    main_->show();
    ASSERT_NE(main_->Editor(), nullptr);
}

QWidget* EditingWindow::Control() { return main_->Editor()->Widget(); }

// The signal carries no drop point, so the cursor is placed first. The grab offsets go out top
// before left, hence y before x.
void EditingWindow::DropAt(maker::TQBKImageList* list, int index, QPoint editorPoint, QPoint grab) {
    QCursor::setPos(Control()->mapToGlobal(editorPoint));
    emit list->OnImgDropEnd(false, list->Item(index), grab.y(), grab.x());
}

QImage EditingWindow::Spread() { return Control()->grab().toImage(); }

void EditingWindow::TypeInto(QPoint editorPoint, const QString& text) {
    Editor().SetMakeMode(3);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, editorPoint);
    // The typing editor of an earlier session may still wait for its deletion: take the shown one.
    QTextEdit* typing = nullptr;
    for (QTextEdit* edit : Control()->findChildren<QTextEdit*>(Qt::FindDirectChildrenOnly))
        if (edit->isVisible()) typing = edit;
    ASSERT_NE(typing, nullptr);
    QTest::keyClicks(typing, text);
    // Leaving mode 3 is what commits the typed text.
    Editor().SetMakeMode(2);
}

}  // namespace maker_test

namespace maker_test {

void WriteGif(const QString& path, QColor color) {
    // The length is given because the header holds zero bytes, which would end a plain C string
    // early.
    std::string bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    bytes += static_cast<char>(color.red());
    bytes += static_cast<char>(color.green());
    bytes += static_cast<char>(color.blue());
    // The second palette entry is black and unused, as the one pixel has index 0.
    bytes += std::string(3, '\0');
    bytes += std::string("\x2C\0\0\0\0\x01\x00\x01\x00\x00", 10);
    // LZW, minimum code size 2: clear, index 0, end of information.
    bytes += std::string("\x02\x02\x44\x01\x00\x3B", 6);
    WriteFile(path, bytes);
}

}  // namespace maker_test
