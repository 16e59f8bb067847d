// The uninstaller's message boxes: which answer each button gives (the running-maker question
// decides on it whether makers are ended), and Qt's own button texts in the user's language.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <functional>

#include "platform/qt/qt_translations.h"
#include "qt_message_presenter.h"
#include "uninstall_fixture.h"

namespace uninstall_test {
namespace {

// Shows a box through the presenter and, once it is up, hands it to answer; answers the
// presenter's result. A box that never gets answered is closed after a while, so nothing hangs.
int ShowAndAnswer(std::uint32_t type, const std::function<void(QMessageBox&)>& answer) {
    // The presenter blocks until its box closes, so the answer has to come from a timer that fires
    // inside the box's own event loop.
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++ticks;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before answering, so that no later tick can answer the same box twice.
            poll.stop();
            answer(*box);
        } else if (ticks > 3000) {
            // At 10 ms a tick this is about 30 seconds. No box is the active modal widget here, so
            // the top-level widgets are searched for one.
            poll.stop();
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget)) box->done(-1);
        }
    });
    // Has to start before the presenter is called, since that call returns only after the box is
    // answered.
    poll.start(10);
    return uninstall::QtMessagePresenter()(u"Caption", u"Text", type);
}

struct AnswerRow {
    const char* name;
    std::uint32_t type;
    QMessageBox::StandardButton clicked;  // NoButton: the box is closed with Escape
    int expected;
    friend void PrintTo(const AnswerRow& row, std::ostream* out) { *out << row.name; }
};

class PresenterAnswer : public testing::TestWithParam<AnswerRow> {};

TEST_P(PresenterAnswer, ButtonGivesItsAnswer) {
    const AnswerRow& row = GetParam();
    const int answer = ShowAndAnswer(row.type, [&](QMessageBox& box) {
        if (row.clicked == QMessageBox::NoButton) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent straight to the box, so it needs no keyboard focus. sendEvent delivers before
            // it returns, which lets the event live on the stack.
            QApplication::sendEvent(&box, &escape);
        } else if (QAbstractButton* button = box.button(row.clicked)) {
            button->click();
        } else {
            box.done(-1);  // no such button: the answer below shows it
        }
    });
    EXPECT_EQ(answer, row.expected);
}

// Escape depends on the buttons: with Yes and No alone it counts as No, while with OK and Cancel
// it counts as Cancel.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PresenterAnswer,
    testing::Values(
        AnswerRow{"YesNo_Yes", platform::kMbYesNo, QMessageBox::Yes, platform::kIdYes},
        AnswerRow{"YesNo_No", platform::kMbYesNo, QMessageBox::No, platform::kIdNo},
        AnswerRow{"YesNo_Escape", platform::kMbYesNo, QMessageBox::NoButton, platform::kIdNo},
        AnswerRow{"YesNoCancel_Cancel", platform::kMbYesNoCancel, QMessageBox::Cancel,
                  platform::kIdCancel},
        AnswerRow{"OkCancel_Ok", platform::kMbOkCancel, QMessageBox::Ok, platform::kIdOk},
        AnswerRow{"OkCancel_Escape", platform::kMbOkCancel, QMessageBox::NoButton,
                  platform::kIdCancel},
        AnswerRow{"Ok_Ok", platform::kMbOk, QMessageBox::Ok, platform::kIdOk}),
    [](const testing::TestParamInfo<AnswerRow>& info) { return std::string(info.param.name); });

struct ButtonTextRow {
    const char* name;
    const char* locale;
    bool chinese;  // the texts are Chinese, else Qt's English ones
    friend void PrintTo(const ButtonTextRow& row, std::ostream* out) { *out << row.name; }
};

class QtButtonTexts : public testing::TestWithParam<ButtonTextRow> {};

// One character from the CJK Unified Ideographs block is enough, so a Latin shortcut letter in the
// text does no harm. An empty text gives false.
bool HoldsChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

TEST_P(QtButtonTexts, StandardButtonsSpeakTheSystemLanguage) {
    const ButtonTextRow& row = GetParam();
    // Set before the translations are installed, as they are chosen by locale. LC_ALL overrides
    // LANG and the other LC_ variables.
    testing_support::ScopedEnv locale("LC_ALL", row.locale);
    QTranslator* translator = platform::qt::InstallQtTranslations();
    // No translator is expected for English and C, where Qt's built-in texts serve.
    EXPECT_EQ(translator != nullptr, row.chinese);
    QStringList texts;
    ShowAndAnswer(platform::kMbYesNo, [&](QMessageBox& box) {
        // Read while the box is up, because its buttons are not available after ShowAndAnswer
        // returns. The click on No then only closes it.
        texts << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::No)->text();
        box.button(QMessageBox::No)->click();
    });
    // All tests share one application, so a translator left in place would turn the later English
    // rows Chinese. This stands before the ASSERT below, which would leave the test early and skip
    // it.
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    // Stays empty if the box never came up; stopping here keeps the indexing below in range.
    ASSERT_EQ(texts.size(), 2);
    for (const QString& text : texts)
        EXPECT_EQ(HoldsChinese(text), row.chinese) << text.toStdString();
    if (!row.chinese) {
        // The ampersand marks the shortcut letter and is part of the text.
        EXPECT_EQ(texts, (QStringList{"&Yes", "&No"}));
    }
    // The Chinese rows do not compare exact texts, so this at least catches both buttons getting
    // the same one.
    EXPECT_NE(texts[0], texts[1]);
}

INSTANTIATE_TEST_SUITE_P(Locales, QtButtonTexts,
                         testing::Values(ButtonTextRow{"Simplified", "zh_CN.UTF-8", true},
                                         ButtonTextRow{"Traditional", "zh_TW.UTF-8", true},
                                         ButtonTextRow{"Singapore", "zh_SG.UTF-8", true},
                                         ButtonTextRow{"English", "en_US.UTF-8", false},
                                         ButtonTextRow{"Plain", "C", false}),
                         [](const testing::TestParamInfo<ButtonTextRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace uninstall_test
