/*
 * Checks how the type bits of a message box become buttons and an icon on a Qt box, and how the
 * pressed button becomes a result id. The first test only reads the properties of boxes it builds;
 * the second goes through the installed presenter, where a timer has to answer the box while the
 * call that shows it is still waiting.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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
    // Presses Yes on the box once it is up. Nothing here may stop the box's loop from ending:
    // checks happen after it, and any other modal window found after a while is closed.
    QString shownText;
    int ticks = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            shownText = box->text();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->reject();
            return;
        }
        // At 10 ms a tick this is about three seconds without a visible message box. Closing the
        // active modal window ends its loop, so the test goes on to its checks instead of hanging.
        if (ticks > 300)
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // Has to run before the call below, which returns only once the box is answered; the box's own
    // event loop delivers the ticks.
    answer.start();
    const int result = ShowMessageBox(u"Replace it?", u"Tolvo QBK", kMbYesNo);
    answer.stop();
    // Put back ahead of the checks, so tests run later in the same process do not inherit the Qt
    // presenter.
    SetMessagePresenter(previous);
    EXPECT_EQ(result, kIdYes);
    EXPECT_EQ(shownText, QStringLiteral("Replace it?"));
}

}  // namespace
