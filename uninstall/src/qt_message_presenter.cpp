/*
 * Turns a message-box request into a modal QMessageBox and the clicked button back into an id. One
 * number carries both choices: the low four bits pick the buttons, the next four the icon, and
 * each switch masks out its own half. main installs the presenter before it builds the dialog,
 * whose constructor may already show a message.
 */
#include "qt_message_presenter.h"

#include <QApplication>
#include <QMessageBox>

#include "qt_text.h"

namespace uninstall {
namespace {

QMessageBox::Icon IconOf(std::uint32_t type) {
    switch (type & 0xF0) {
        case platform::kMbIconError:
            return QMessageBox::Critical;
        case platform::kMbIconQuestion:
            return QMessageBox::Question;
        case platform::kMbIconWarning:
            return QMessageBox::Warning;
        case platform::kMbIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

int Present(std::u16string_view caption, std::u16string_view text, std::uint32_t type) {
    QMessageBox box(IconOf(type), Q(caption), Q(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (type & 0x0F) {
        case platform::kMbOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case platform::kMbYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case platform::kMbYesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        // A button code not listed above still gets a box with one button to leave it by.
        default:
            box.setStandardButtons(QMessageBox::Ok);
    }
    // Qt answers a closed box with its escape button, so a box with OK alone gives kIdOk.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return platform::kIdOk;
        case QMessageBox::Yes:
            return platform::kIdYes;
        case QMessageBox::No:
            return platform::kIdNo;
        default:
            return platform::kIdCancel;  // Cancel, or the box closed
    }
}

}  // namespace

platform::MessagePresenter QtMessagePresenter() { return Present; }

}  // namespace uninstall
