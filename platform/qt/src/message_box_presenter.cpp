/*
 * Shows a message box through Qt from UTF-16 texts and a packed type number, and returns the
 * pressed button as one of the kId codes. ShowQtMessageBox builds the box with MakeMessageBox,
 * runs it modally and translates the answer with MessageBoxResultOf. InstallQtMessagePresenter
 * registers that function through SetMessagePresenter.
 */
#include "platform/qt/message_box_presenter.h"

namespace platform {
namespace {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(std::u16string_view caption, std::u16string_view text,
                                            std::uint32_t type) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(ToQString(caption));
    box->setText(ToQString(text));
    // The low four bits choose the buttons and the next four the icon: 0x24 splits into 0x04 and
    // 0x20. An unlisted button value gets a lone OK. The escape button is what closing the window
    // or pressing Esc counts as.
    switch (type & 0x0F) {
        case kMbOkCancel:
            box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        case kMbYesNoCancel:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box->setEscapeButton(QMessageBox::Cancel);
            break;
        case kMbYesNo:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box->setEscapeButton(QMessageBox::No);
            break;
        default:
            box->setStandardButtons(QMessageBox::Ok);
            box->setEscapeButton(QMessageBox::Ok);
            break;
    }
    switch (type & 0xF0) {
        case kMbIconError: box->setIcon(QMessageBox::Critical); break;
        case kMbIconQuestion: box->setIcon(QMessageBox::Question); break;
        case kMbIconWarning: box->setIcon(QMessageBox::Warning); break;
        case kMbIconInformation: box->setIcon(QMessageBox::Information); break;
        default: box->setIcon(QMessageBox::NoIcon); break;
    }
    return box;
}

int MessageBoxResultOf(int standardButton) {
    switch (standardButton) {
        case QMessageBox::Ok: return kIdOk;
        case QMessageBox::Yes: return kIdYes;
        case QMessageBox::No: return kIdNo;
        default: return kIdCancel;
    }
}

int ShowQtMessageBox(std::u16string_view caption, std::u16string_view text, std::uint32_t type) {
    const auto box = MakeMessageBox(caption, text, type);
    box->exec();
    QAbstractButton* pressed = box->clickedButton();
    // clickedButton is null if the box ended without a button, which is then reported as
    // kIdCancel.
    const int button = pressed != nullptr ? box->standardButton(pressed) : QMessageBox::Cancel;
    return MessageBoxResultOf(button);
}

MessagePresenter InstallQtMessagePresenter() { return SetMessagePresenter(ShowQtMessageBox); }

}  // namespace platform
