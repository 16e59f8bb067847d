// The message box, the settings dialog (with starting with the system) and the folder seam.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "auto_start.h"
#include "dialogs.h"
#include "frm_message_box.h"
#include "frm_system_set.h"
#include "lang_text.h"
#include "maker_app_fixtures.h"
#include "platform/language.h"
#include "platform/registry_store.h"
#include "project/project_keeper.h"

namespace {

using maker::TFrm_MessageBox;
using maker_test::FolderOf;
using maker_test::ReadFile;
using maker_test::WriteFile;

// Installs a modal answer for the life of the object.
class ScopedModalAnswer {
public:
    // SetModalAnswer returns the answer it replaces, so initialising previous_ also installs the
    // new one. Guards alive at the same time must end in reverse order, or an outer answer would
    // be put back too early.
    explicit ScopedModalAnswer(maker::ModalAnswer answer)
        : previous_(maker::SetModalAnswer(std::move(answer))) {}
    // The answers installed below capture locals by reference. Declare those locals before the
    // guard, so that the answer is taken out while they still exist.
    ~ScopedModalAnswer() { maker::SetModalAnswer(previous_); }

private:
    maker::ModalAnswer previous_;
};

// Each case opens the box through ShowMessageBox. The installed answer inspects the dialog,
// presses a button or closes it, and returns the dialog's result, which ShowMessageBox must turn
// into 1 for OK and 2 for Cancel or closing.
TEST(MessageBox, OneButtonTakesCancelsPlaceAndAnswersOkOrClosed) {
    testing_support::ScratchDir dir;
    // Only two keys are defined and neither is for Cancel, so that button is expected to keep its
    // Chinese text while OK and the message follow the file.
    WriteFile(FolderOf(dir) + "QBK_En.RES", "MSG_OK=OK\nMSG_Hello=Hello there\n");
    maker::SetUiLanguage(FolderOf(dir), platform::kLangEnglishUs);
    const struct {
        int buttons;
        const char* press;  // nullptr: closed by the system menu
        int expected;
    } cases[] = {{0, "Btn_OK", 1}, {0, nullptr, 2}, {1, "Btn_OK", 1}, {1, "BTN_Cancel", 2}};
    for (const auto& c : cases) {
        QString shown;
        ScopedModalAnswer answer([&](QDialog& dialog) {
            // The cast is unchecked: while this answer is installed, nothing but a message box may
            // be opened.
            auto& box = static_cast<TFrm_MessageBox&>(dialog);
            shown = box.Memo1->toPlainText();
            EXPECT_EQ(box.Btn_OK->text(), "OK");
            EXPECT_EQ(box.BTN_Cancel->text(), QStringLiteral("取消"));
            EXPECT_EQ(box.windowTitle(), "QBK Maker");
            if (c.buttons == 0) {
                EXPECT_FALSE(box.BTN_Cancel->isVisible());
                // With one button, OK moves to where the hidden Cancel button sits instead of
                // leaving a gap.
                EXPECT_EQ(box.Btn_OK->pos(), box.BTN_Cancel->pos());
            } else {
                EXPECT_TRUE(box.BTN_Cancel->isVisible());
                // QRect::right() is left + width - 1, so the + 1 gives the first pixel past OK and
                // the 10 is the gap. An OK button at x 100 and 80 wide has right() 179, which puts
                // Cancel at 190.
                EXPECT_EQ(box.Btn_OK->geometry().right() + 1 + 10, box.BTN_Cancel->x());
                EXPECT_EQ(box.Btn_OK->y(), box.BTN_Cancel->y());
            }
            // click() runs the button's handler before it returns, so the result read below is
            // already settled.
            if (c.press != nullptr) box.findChild<QPushButton*>(c.press)->click();
            else box.reject();
            return box.result();
        });
        EXPECT_EQ(maker::ShowMessageBox("MSG_Hello", true, c.buttons), c.expected);
        EXPECT_EQ(shown, "Hello there");
    }
    // The text check is folded into the return value: 1 comes back only if the unlooked-up text
    // reached the box unchanged.
    ScopedModalAnswer answer([](QDialog& dialog) { return static_cast<TFrm_MessageBox&>(dialog).Memo1->toPlainText() == "as it is" ? 1 : 0; });
    EXPECT_EQ(maker::ShowMessageBox("as it is", false, 0), 1);
}

// The question before leaving a project was a grey window among pale blue message boxes.
TEST(MessageBox, TheLeaveQuestionLooksLikeEveryOtherMessageBox) {
    TFrm_MessageBox box;
    maker::TFrm_LeaveProject question(QStringLiteral("Harbour"), nullptr);
    // grab() renders a widget without showing it, so neither dialog has to be run.
    const QColor ground = box.grab().toImage().pixelColor(3, 3);
    // The colour itself is pinned first. Comparing the two dialogs alone would still pass if both
    // turned grey.
    EXPECT_EQ(ground, QColor(0xdf, 0xf0, 0xff));
    EXPECT_EQ(question.grab().toImage().pixelColor(3, 3), ground);
    EXPECT_EQ(question.windowTitle(), box.windowTitle());
}

// Gives each test fresh settings, folders and a registry store inside its own scratch folder.
// XDG_CONFIG_HOME points there too, which keeps the autostart entry out of the real user's
// configuration.
class SettingsDialog : public testing::Test {
protected:
    SettingsDialog()
        : config_("XDG_CONFIG_HOME", (FolderOf(dir_) + "xdg").toStdString()),
          registry_((FolderOf(dir_) + "registry").toStdString()) {
        maker::SetUiLanguage(FolderOf(dir_), platform::kLangSimplifiedChinese);
        folders_.AppDir = FolderOf(dir_);
        // Not created here, so whether this file exists later tells if a dialog saved anything.
        folders_.WrittenConfig = FolderOf(dir_) + "config.ini";
        folders_.DraftDir = FolderOf(dir_) + "drafts/";
        folders_.OutputDir = FolderOf(dir_) + "books/";
        QDir().mkpath(folders_.DraftDir);
        // Must exist, because OK and Apply refuse an output folder that is missing.
        QDir().mkpath(folders_.OutputDir);
    }
    // No value means the entry was never written; an empty string means it was written and then
    // cleared. The tests rely on the difference.
    std::optional<std::u16string> RunValue() const {
        return registry_.GetString(platform::RegistryRoot::CurrentUser, maker::kRunKey,
                                   maker::kRunValueName);
    }

    // Declared first because config_ and registry_ are built from its path, and members are
    // initialised in declaration order.
    testing_support::ScratchDir dir_;
    testing_support::ScopedEnv config_;
    platform::RegistryStore registry_;
    maker::TProgramFolders folders_;
    maker::TProgramSettings settings_;
    // The space matters: the autostart entry must quote this path, while the registry value holds
    // it bare.
    const QString program_ = "/opt/QBK Maker/QBKMaker";
};

TEST_F(SettingsDialog, AutoStartOnWritesConfigRunValueAndEntryAndOffClearsThem) {
    {
        maker::TFrm_SystemSet dialog(folders_, settings_, registry_, program_);
        EXPECT_FALSE(dialog.CK_AutoStart->isChecked());
        dialog.CK_AutoStart->setChecked(true);
        // Button 0 is OK, 1 is Cancel and 2 is Apply.
        dialog.ButtonsClick(0);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(settings_.AutoStart);
    const std::string config = ReadFile(folders_.WrittenConfig);
    EXPECT_NE(config.find("AutoStart=1"), std::string::npos);
    EXPECT_NE(config.find("QBKOUTPath=" + folders_.OutputDir.toStdString()), std::string::npos);
    EXPECT_EQ(RunValue(), program_.toStdU16String());
    const std::string entry = ReadFile(maker::AutoStartEntryPath());
    EXPECT_NE(entry.find("Exec=\"/opt/QBK Maker/QBKMaker\""), std::string::npos);

    maker::TFrm_SystemSet again(folders_, settings_, registry_, program_);
    EXPECT_TRUE(again.CK_AutoStart->isChecked());  // the next opening shows it ticked
    again.CK_AutoStart->setChecked(false);
    again.ButtonsClick(2);  // Apply keeps the dialog open
    EXPECT_EQ(again.result(), 0);
    EXPECT_EQ(RunValue(), std::u16string());  // kept, emptied
    EXPECT_FALSE(QFileInfo::exists(maker::AutoStartEntryPath()));
    EXPECT_NE(ReadFile(folders_.WrittenConfig).find("AutoStart=0"), std::string::npos);
}

// Apply and OK are both tried, and each must show the message once. The box is ticked beforehand
// so that a save slipping through would show in the config file, the Run value or the settings.
TEST_F(SettingsDialog, MissingFolderOnThePathPageBlocksApplyAndWritesNothing) {
    int messages = 0;
    ScopedModalAnswer answer([&](QDialog& dialog) {
        EXPECT_EQ(static_cast<TFrm_MessageBox&>(dialog).Memo1->toPlainText(), QStringLiteral("文件夹不存在"));
        ++messages;
        return 1;
    });
    maker::TFrm_SystemSet dialog(folders_, settings_, registry_, program_);
    dialog.PageButtonClick(1);
    dialog.CK_AutoStart->setChecked(true);
    dialog.Edit_QBKSavePath->setText(FolderOf(dir_) + "missing");
    dialog.ButtonsClick(2);
    dialog.ButtonsClick(0);
    EXPECT_EQ(messages, 2);
    EXPECT_FALSE(QFileInfo::exists(folders_.WrittenConfig));
    EXPECT_FALSE(RunValue().has_value());
    EXPECT_FALSE(settings_.AutoStart);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(SettingsDialog, CancelRestoresAndWritesNothingButABrowsedFolderStays) {
    const QString chosen = FolderOf(dir_) + "chosen";
    QDir().mkpath(chosen);
    const auto previous = maker::SetFolderAnswer(
        [&](const QString&, QWidget*, const QString& start) {
            EXPECT_EQ(start, folders_.OutputDir);
            // The padding checks that the chosen path is trimmed before use.
            return "  " + chosen + " ";
        });
    maker::TFrm_SystemSet dialog(folders_, settings_, registry_, program_);
    dialog.BrowseClick(0);
    maker::SetFolderAnswer(previous);
    EXPECT_EQ(dialog.Edit_QBKSavePath->text(), chosen);
    // Browsing changes the shared folders at once, before any save, and adds the closing slash
    // that the edit field does not show yet.
    EXPECT_EQ(folders_.OutputDir, chosen + "/");
    dialog.CK_AutoStart->setChecked(true);
    dialog.ButtonsClick(1);
    EXPECT_FALSE(dialog.CK_AutoStart->isChecked());
    // Cancel refills the field from folders_, hence the slash, and the browsed folder survives.
    EXPECT_EQ(dialog.Edit_QBKSavePath->text(), chosen + "/");
    EXPECT_FALSE(QFileInfo::exists(folders_.WrittenConfig));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// "config.ini" and the autostart entry that could not be written were reported as saved, and a
// typed output folder was used only after a restart.
TEST_F(SettingsDialog, WhatCannotBeWrittenIsNamedAndATypedFolderIsUsedAtOnce) {
    QStringList messages;
    ScopedModalAnswer answer([&](QDialog& dialog) {
        messages << static_cast<TFrm_MessageBox&>(dialog).Memo1->toPlainText();
        return 1;
    });
    const QString typed = FolderOf(dir_) + "typed";
    QDir().mkpath(typed);
    maker::TFrm_SystemSet dialog(folders_, settings_, registry_, program_);
    dialog.PageButtonClick(1);
    dialog.Edit_QBKSavePath->setText(typed);
    dialog.ButtonsClick(2);
    EXPECT_EQ(folders_.OutputDir, typed + "/");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // A file where the configuration's folder and the autostart folder should be.
    WriteFile(FolderOf(dir_) + "blocked", "a file");
    // Changed after the dialog was built, which works because the dialog uses the fixture's
    // folders_ and not a copy.
    folders_.WrittenConfig = FolderOf(dir_) + "blocked/config.ini";
    // Works only while no xdg folder exists yet, so the Apply above runs with autostart unticked.
    WriteFile(FolderOf(dir_) + "xdg", "a file");
    dialog.CK_AutoStart->setChecked(true);
    dialog.ButtonsClick(0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1);
    // Both failures arrive in a single message: a heading, then one path per line.
    EXPECT_EQ(messages[0].split('\n'),
              (QStringList{"设置没有保存，无法写入：", folders_.WrittenConfig, maker::AutoStartEntryPath()}));
    EXPECT_FALSE(settings_.AutoStart);
}

// The input alternates label and patterns, split by "|". Patterns separated by ";" become
// space-separated in parentheses, and pairs are joined by ";;". A label that already carries its
// pattern, such as "(*.mp3)", is kept as it is and the pattern is not repeated.
TEST(FileDialogs, FiltersInQtsNotation) {
    EXPECT_EQ(maker::QtFilterOf("Text Documents|*.txt"), "Text Documents (*.txt)");
    EXPECT_EQ(maker::QtFilterOf("(*.mp3)|*.mp3|Pictures|*.jpg;*.bmp"), "(*.mp3);;Pictures (*.jpg *.bmp)");
    EXPECT_EQ(maker::QtFilterOf("MP3 music (*.mp3)|*.mp3"), "MP3 music (*.mp3)");
}

}  // namespace
