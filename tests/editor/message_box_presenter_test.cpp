#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/message_box_presenter.h"

namespace {

using namespace platform;

TEST(QtMessagePresenter, ButtonsAndIconsFollowTheTypeBits) {
    struct Row {
        std::uint32_t type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
    };
    const std::vector<Row> rows = {
        {kMbOk, QMessageBox::Ok, QMessageBox::NoIcon},
        {kMbOk | kMbIconWarning, QMessageBox::Ok, QMessageBox::Warning},
        {kMbOkCancel | kMbIconQuestion, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question},
        {kMbYesNo | kMbIconInformation, QMessageBox::Yes | QMessageBox::No, QMessageBox::Information},
        {kMbYesNoCancel | kMbIconError, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Critical},
    };
    for (const Row& row : rows) {
        const auto box = MakeMessageBox(u"Tolvo QBK", u"Text", row.type);
        EXPECT_EQ(box->standardButtons(), row.buttons) << row.type;
        EXPECT_EQ(box->icon(), row.icon) << row.type;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Tolvo QBK"));
    }
    EXPECT_EQ(MessageBoxResultOf(QMessageBox::Ok), kIdOk);
    EXPECT_EQ(MessageBoxResultOf(QMessageBox::Yes), kIdYes);
    EXPECT_EQ(MessageBoxResultOf(QMessageBox::No), kIdNo);
    EXPECT_EQ(MessageBoxResultOf(QMessageBox::Cancel), kIdCancel);
}

TEST(QtMessagePresenter, ShowMessageBoxGoesThroughTheInstalledPresenter) {
    const MessagePresenter previous = InstallQtMessagePresenter();
    // Press Yes on the box once it is up.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Replace it?"));
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(ShowMessageBox(u"Replace it?", u"Tolvo QBK", kMbYesNo), kIdYes);
    SetMessagePresenter(previous);
}

}  // namespace
