// The dialog: texts by language, the install record, the removal and its finish state.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "install_record.h"
#include "platform/text.h"
#include "uninstall_fixture.h"
#include "uninstall_texts.h"

namespace uninstall_test {
namespace {

struct LanguageRow {
    const char* name;
    const char* locale;
    const char16_t* caption;
    const char16_t* question;
    const char16_t* yes;
    const char16_t* no;
    const char16_t* finished;
    const char16_t* finish;
    friend void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.name; }
};

class DialogLanguage : public UninstallTest, public testing::WithParamInterface<LanguageRow> {};

// Both Chinese languages ask in simplified Chinese; only the caption tells them apart.
TEST_P(DialogLanguage, TextsFollowTheSystemLanguage) {
    const LanguageRow& row = GetParam();
    testing_support::ScopedEnv locale("LC_ALL", row.locale);
    RecordInstallDir(Root() / "program");
    fs::create_directories(Root() / "program");
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(row.caption));
    EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcQuestion)->text(),
              QString::fromUtf16(row.question));
    EXPECT_EQ(Control<QPushButton>(*dialog, uninstall::kIdcYes)->text(),
              QString::fromUtf16(row.yes));
    EXPECT_EQ(Control<QPushButton>(*dialog, uninstall::kIdcNo)->text(), QString::fromUtf16(row.no));
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcHint)->text(),
              QString::fromUtf16(row.finished));
    EXPECT_EQ(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->text(),
              QString::fromUtf16(row.finish));
    EXPECT_TRUE(capture.Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DialogLanguage,
    testing::Values(LanguageRow{"Simplified", "zh_CN.UTF-8", u"Tolvo卸载",
                                u"您确定卸载QBK Maker6.0?", u"确定", u"取消", u"Tolvo 卸载完成!",
                                u"完成"},
                    LanguageRow{"Traditional", "zh_TW.UTF-8", u"Tolvo", u"您确定卸载QBK Maker6.0?",
                                u"确定", u"取消", u"Tolvo 卸载完成!", u"完成"},
                    LanguageRow{"English", "en_GB.UTF-8", u"Tolvo Uninstall",
                                u"Are you sure want to uninstall QBK Maker6.0?", u"Yes", u"No",
                                u"Tolvo Uninstall Finished!", u"Finish"},
                    LanguageRow{"German", "de_DE.UTF-8", u"Tolvo Uninstall",
                                u"Are you sure want to uninstall QBK Maker6.0?", u"Yes", u"No",
                                u"Tolvo Uninstall Finished!", u"Finish"}),
    [](const testing::TestParamInfo<LanguageRow>& info) { return std::string(info.param.name); });

TEST(UninstallTexts, RunningMakerQuestionByLanguage) {
    EXPECT_EQ(uninstall::UninstallTextsFor(0x0804).makerCaption, u"QBK Maker6.0安装程序");
    EXPECT_EQ(uninstall::UninstallTextsFor(0x0404).makerCaption, u"QBK Maker6.0安裝程式");
    EXPECT_EQ(uninstall::UninstallTextsFor(0x0409).makerCaption, u"QBK Maker6.0 Setup");
    EXPECT_TRUE(uninstall::UninstallTextsFor(0x0404).makerQuestion.starts_with(u"卸载程式檢測到"));
    EXPECT_TRUE(uninstall::UninstallTextsFor(0x0804).makerQuestion.starts_with(u"卸载程序检测到"));
}

TEST_F(UninstallTest, RecordedProgramFolderIsUsed) {
    RecordInstallDir("/srv/somewhere/QBK Maker6.0");
    EXPECT_EQ(MakeDialog()->InstallDir(), u"/srv/somewhere/QBK Maker6.0");
}

TEST_F(UninstallTest, DefaultProgramFolderWithoutTheValue) {
    testing_support::MessageCapture capture;
    EXPECT_EQ(MakeDialog()->InstallDir(), u"/opt/Ombrevix/QBK Maker6.0");  // nothing stored yet
    ASSERT_TRUE(Store().SetString(platform::RegistryRoot::CurrentUser, uninstall::kMyComputerKey,
                                  u"Other", u"/elsewhere"));
    EXPECT_EQ(MakeDialog()->InstallDir(), u"/opt/Ombrevix/QBK Maker6.0");
    EXPECT_TRUE(capture.Messages().empty());
}

TEST_F(UninstallTest, UnreadableRegistryKeepsTheBuiltInTexts) {
    Touch(RegistryFolder(), "not a folder");
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    EXPECT_TRUE(dialog->InstallDir().empty());
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text, u"Register operation failed");
    EXPECT_EQ(capture.Messages()[0].caption, u"Tolvo Setup");
    EXPECT_EQ(capture.Messages()[0].type, platform::kMbIconInformation);
    EXPECT_EQ(dialog->windowTitle(), "Uninstall");
    EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcQuestion)->text(),
              "Are you sure want to uninstall Tolvo3.0");
}

// An installed program with its menu group and desktop shortcut, and files of the user beside.
class InstalledProgram : public UninstallTest {
protected:
    InstalledProgram() {
        for (const char* file : {"Uninstall", "QBKMaker", "lib/libOmbrevix.so.1",
                                 "data/skins/GB/back.png", "A/B/file.txt"})
            Touch(program_ / file);
        fs::create_directories(program_ / "empty" / "deeper");
        fs::create_symlink("libOmbrevix.so.1", program_ / "lib" / "libOmbrevix.so");
        Touch(outside_ / "keep.txt");
        fs::create_symlink(outside_, program_ / "data" / "to-outside");
        fs::create_symlink(outside_ / "keep.txt", program_ / "outside-file");
        Touch(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop");
        Touch(ProgramsFolder() / "other.desktop");
        Touch(DesktopFolder() / "QBK Maker6.0.desktop");
        Touch(DesktopFolder() / "notes.txt");
        RecordInstallDir(program_);
    }

    void ExpectNothingRemoved() const {
        EXPECT_EQ(NonFolders(program_).size(), 8u);
        EXPECT_TRUE(fs::exists(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop"));
        EXPECT_TRUE(fs::exists(DesktopFolder() / "QBK Maker6.0.desktop"));
    }

    fs::path program_ = Root() / "opt" / "QBK Maker6.0";
    fs::path outside_ = Root() / "user files";
};

TEST_F(InstalledProgram, RemovalEmptiesTheProgramFolderAndShowsTheFinish) {
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    auto* progress = Control<QProgressBar>(*dialog, uninstall::kIdcProgress);
    auto* hint = Control<QLabel>(*dialog, uninstall::kIdcHint);
    std::vector<std::pair<int, QString>> steps;
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (hint->text().startsWith("Delete:")) steps.emplace_back(value, hint->text());
    });
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    EXPECT_TRUE(capture.Messages().empty());
    // Program folder and the folders that held files stay, empty of files.
    EXPECT_TRUE(NonFolders(program_).empty());
    EXPECT_TRUE(fs::is_directory(program_ / "lib"));
    EXPECT_TRUE(fs::is_directory(program_ / "data"));
    // Folders holding no file directly go whole, with the folders inside them.
    EXPECT_FALSE(fs::exists(program_ / "A"));
    EXPECT_FALSE(fs::exists(program_ / "data" / "skins"));
    EXPECT_FALSE(fs::exists(program_ / "empty"));
    // Links went as links; what they pointed at is the user's.
    EXPECT_TRUE(fs::exists(outside_ / "keep.txt"));
    EXPECT_FALSE(fs::exists(ProgramsFolder() / "QBK Maker6.0"));
    EXPECT_FALSE(fs::exists(DesktopFolder() / "QBK Maker6.0.desktop"));
    EXPECT_TRUE(fs::exists(ProgramsFolder() / "other.desktop"));
    EXPECT_TRUE(fs::exists(DesktopFolder() / "notes.txt"));

    // One step per entry: "Delete:" and the path, the bar at 100 * (i + 1) / n.
    // 8 files and links; the folders A, data/skins, empty/deeper and empty as wholes.
    const std::size_t n = 12;
    ASSERT_EQ(steps.size(), n);
    const QString prefix = "Delete:" + QString::fromStdString(program_.string()) + "/";
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(steps[i].first, static_cast<int>(100 * (i + 1) / n));
        EXPECT_TRUE(steps[i].second.startsWith(prefix)) << steps[i].second.toStdString();
    }

    // Progress mode, then the finish state.
    EXPECT_TRUE(Control<QLabel>(*dialog, uninstall::kIdcQuestion)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(*dialog, uninstall::kIdcYes)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(*dialog, uninstall::kIdcNo)->isHidden());
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->geometry(), QRect(10, 50, 325, 20));
    EXPECT_EQ(hint->geometry(), QRect(10, 20, 310, 30));
    EXPECT_EQ(hint->text(), "Tolvo Uninstall Finished!");
    auto* finish = Control<QPushButton>(*dialog, uninstall::kIdcFinish);
    EXPECT_FALSE(finish->isHidden());
    EXPECT_EQ(finish->geometry(), QRect(250, 80, 80, 25));
    EXPECT_EQ(dialog->size(), QSize(350, 140));
    EXPECT_EQ(dialog->geometry().center(), dialog->screen()->availableGeometry().center());

    finish->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(InstalledProgram, RegistryFailureStopsWithTheProgressShowing) {
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    ASSERT_EQ(dialog->InstallDir(), platform::Utf8ToUtf16(program_.string()));
    fs::remove_all(RegistryFolder());
    Touch(RegistryFolder(), "not a folder");
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text, u"Register operation failed");
    EXPECT_EQ(capture.Messages()[0].caption, u"QBK Maker6.0 Uninstall");
    ExpectNothingRemoved();
    EXPECT_FALSE(Control<QProgressBar>(*dialog, uninstall::kIdcProgress)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->isHidden());
}

// A damaged record naming the home folder must not empty it.
TEST_F(InstalledProgram, HomeFolderIsNeverEmptied) {
    testing_support::ScopedEnv home("HOME", program_.string());
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    EXPECT_EQ(NonFolders(program_).size(), 8u);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text,
              u"The program folder cannot be removed: " + platform::Utf8ToUtf16(program_.string()));
}

TEST_F(InstalledProgram, NoEndsTheProgramAndRemovesNothing) {
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcNo)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    ExpectNothingRemoved();
}

}  // namespace
}  // namespace uninstall_test
