// The dialog: texts by language, the install record, the removal and its finish state.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "install_record.h"
#include "platform/shell_folders.h"
#include "platform/text.h"
#include "uninstall_fixture.h"
#include "uninstall_texts.h"

namespace uninstall_test {
namespace {

struct LanguageRow {
    const char* name;
    // Set as LC_ALL, which outranks LANG and the other LC_ variables, so the language of the
    // machine running the test does not matter.
    const char* locale;
    const char16_t* caption;
    const char16_t* question;
    const char16_t* yes;
    const char16_t* no;
    const char16_t* finished;
    const char16_t* finish;
    friend void PrintTo(const LanguageRow& row, std::ostream* out) { *out << row.name; }
};

// UninstallTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in testing::Test a second time.
class DialogLanguage : public UninstallTest, public testing::WithParamInterface<LanguageRow> {};

// Both Chinese languages ask in simplified Chinese; only the caption tells them apart.
TEST_P(DialogLanguage, TextsFollowTheSystemLanguage) {
    const LanguageRow& row = GetParam();
    // Set before the dialog is made and held to the end of the test, as the texts shown after the
    // click are checked too.
    testing_support::ScopedEnv locale("LC_ALL", row.locale);
    RecordInstallDir(Root() / "program");
    // The folder exists but is empty, so the removal runs through to its finish state with nothing
    // to keep and therefore no message.
    fs::create_directories(Root() / "program");
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf16(row.caption));
    EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcQuestion)->text(),
              QString::fromUtf16(row.question));
    EXPECT_EQ(Control<QPushButton>(*dialog, uninstall::kIdcYes)->text(),
              QString::fromUtf16(row.yes));
    EXPECT_EQ(Control<QPushButton>(*dialog, uninstall::kIdcNo)->text(), QString::fromUtf16(row.no));
    // click() calls the connected slots before it returns, so the finish texts can be read right
    // after it without an event loop.
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcHint)->text(),
              QString::fromUtf16(row.finished));
    EXPECT_EQ(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->text(),
              QString::fromUtf16(row.finish));
    EXPECT_TRUE(capture.Messages().empty());
}

// German stands for a language without texts of its own: it gets the English ones.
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

// Unlike the dialog's question, the question about a running maker has its own wording for each
// Chinese language. Comparing the openings is enough to tell them apart, as they differ from the
// fourth character on.
TEST(UninstallTexts, RunningMakerQuestionByLanguage) {
    EXPECT_EQ(uninstall::UninstallTextsFor(0x0804).makerCaption, u"QBK Maker6.0安装程序");
    EXPECT_EQ(uninstall::UninstallTextsFor(0x0404).makerCaption, u"QBK Maker6.0安裝程式");
    EXPECT_EQ(uninstall::UninstallTextsFor(0x0409).makerCaption, u"QBK Maker6.0 Setup");
    EXPECT_TRUE(uninstall::UninstallTextsFor(0x0404).makerQuestion.starts_with(u"卸载程式檢測到"));
    EXPECT_TRUE(uninstall::UninstallTextsFor(0x0804).makerQuestion.starts_with(u"卸载程序检测到"));
}

// The folder is never created here: InstallDir() gives the recorded path as it stands.
TEST_F(UninstallTest, RecordedProgramFolderIsUsed) {
    RecordInstallDir("/srv/somewhere/QBK Maker6.0");
    EXPECT_EQ(MakeDialog()->InstallDir(), u"/srv/somewhere/QBK Maker6.0");
}

// The installation made the key; without the value the folder install.sh takes by default.
TEST_F(UninstallTest, KeyWithoutTheValueGivesTheInstallScriptsFolder) {
    testing_support::MessageCapture capture;
    // Writing an unrelated value creates the key without the install folder's value. That counts
    // as an installation, while a missing key is a failure, as the next test shows.
    ASSERT_TRUE(Store().SetString(platform::RegistryRoot::CurrentUser, uninstall::kMyComputerKey,
                                  u"Other", u"/elsewhere"));
    EXPECT_EQ(MakeDialog()->InstallDir(),
              platform::Utf8ToUtf16((Root() / "data" / "Ombrevix" / "QBK Maker6.0").string()));
    // The XDG rules have a relative XDG_DATA_HOME ignored, so the answer falls back to
    // .local/share in the home folder. A new dialog is made because the variable changed after the
    // first one.
    testing_support::ScopedEnv dataHome("XDG_DATA_HOME", "relative");
    EXPECT_EQ(
        MakeDialog()->InstallDir(),
        platform::Utf8ToUtf16((HomeFolder() / ".local/share/Ombrevix/QBK Maker6.0").string()));
    EXPECT_TRUE(capture.Messages().empty());
}

// A store that cannot be read, and one that never recorded an installation, both fail: the
// dialog keeps its built-in texts and "Yes" stops without touching anything.
TEST_F(UninstallTest, MissingOrUnreadableRecordStopsBeforeAnything) {
    // The order matters: the unreadable pass replaces the registry folder with a plain file, which
    // would spoil a "nothing recorded" pass after it.
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable store" : "nothing recorded");
        Touch(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop");
        Touch(DesktopFolder() / "QBK Maker6.0.desktop");
        if (unreadable) {
            // A file where the store expects its folder fails for every user, whereas removed
            // permissions would not stop a test run as root.
            fs::remove_all(RegistryFolder());
            Touch(RegistryFolder(), "not a folder");
        }
        testing_support::MessageCapture capture;
        auto dialog = MakeDialog();
        EXPECT_TRUE(dialog->InstallDir().empty());
        // The message comes from making the dialog, before any click. The assertion also guards
        // the [0] below.
        ASSERT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(capture.Messages()[0].text, u"Register operation failed");
        EXPECT_EQ(capture.Messages()[0].caption, u"Tolvo Setup");
        EXPECT_EQ(capture.Messages()[0].type, platform::kMbIconInformation);
        EXPECT_EQ(dialog->windowTitle(), "Uninstall");
        EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcQuestion)->text(),
                  "Are you sure want to uninstall Tolvo3.0");

        Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
        // Still the one message from the start: "Yes" reports the stop in the hint, not in a
        // second message.
        EXPECT_EQ(capture.Messages().size(), 1u);
        EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcHint)->text(),
                  "Tolvo Uninstall stopped. Nothing was removed.");
        // isHidden() tells whether the control itself was hidden. isVisible() would also be false
        // whenever the dialog is not on screen.
        EXPECT_FALSE(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->isHidden());
        EXPECT_TRUE(fs::exists(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop"));
        EXPECT_TRUE(fs::exists(DesktopFolder() / "QBK Maker6.0.desktop"));
    }
}

// An installed program with its menu group, desktop shortcut and manifest; afterwards the
// author's drafts, books, settings and files beside it.
class InstalledProgram : public UninstallTest {
protected:
    // The order of the steps matters: the manifest is written once the program tree is complete,
    // and what AddAuthorsFiles() puts there later is not in it. That is how the tests tell
    // installed files from the author's.
    InstalledProgram() {
        for (const char* file : {"Uninstall", "QBKMaker", "config.ini", "libOmbrevix.so.1",
                                 "QBKResource/background/1.jpg", "Reader/QBKReader", kLongFile})
            Touch(program_ / file);
        // Nested folders without files: with a manifest both must go, without one both must stay.
        fs::create_directories(program_ / "empty" / "deeper");
        // Installed empty; AddAuthorsFiles() later puts a book in it, and the folder must then
        // survive.
        fs::create_directories(program_ / "Reader" / "QBK");
        fs::create_symlink("libOmbrevix.so.1", program_ / "libOmbrevix.so");
        Touch(outside_ / "keep.txt");
        // A link out of the program folder. The removal may take the link but must not follow it,
        // or keep.txt would be lost.
        fs::create_symlink(outside_, program_ / "to-outside");
        WriteManifestOf(program_);
        Touch(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop");
        Touch(ProgramsFolder() / "QBK Maker6.0" / "Uninstall QBK Maker6.0.desktop");
        // This entry and notes.txt on the desktop are neighbours of the installed shortcuts and
        // must survive them.
        Touch(ProgramsFolder() / "other.desktop");
        Touch(DesktopFolder() / "QBK Maker6.0.desktop");
        Touch(DesktopFolder() / "notes.txt");
        RecordInstallDir(program_);
    }

    // What the maker, the reader and the author put there after the installation.
    void AddAuthorsFiles() const {
        // Rewrites a file that the manifest lists. Its content is no longer what was installed, so
        // the removal must keep it although its name is on the list.
        Touch(program_ / "config.ini",
              "[System]\nDraftSavePath=" + program_.string() + "/DraftPath/\n");
        for (const std::string& file : AuthorsFiles()) Touch(program_ / file, "the author's");
    }
    // mine.jpg lies beside the installed 1.jpg, so that folder must lose one file and keep the
    // other. The last entry is written through the link and lands in outside_, so it stays even
    // when the link goes.
    static std::vector<std::string> AuthorsFiles() {
        return {"DraftPath/my draft.zip",
                "QBKOUTPath/novel.qbk",
                "Reader/QBK/read.qbk",
                "QBKResource/background/mine.jpg",
                "notes.txt",
                "to-outside/mine.txt"};
    }

    // Long enough that the hint cannot show the path in full; the ending lets the test see that
    // the cut falls in the middle.
    static constexpr const char* kLongFile =
        "QBKResource/a folder with a rather long name/another folder with a long name/"
        "and a picture file with a long name as well.png";
    fs::path program_ = Root() / "opt" / "QBK Maker6.0";
    fs::path outside_ = Root() / "user files";
};

TEST_F(InstalledProgram, RemovesWhatWasInstalledAndKeepsTheAuthorsFiles) {
    AddAuthorsFiles();
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    auto* progress = Control<QProgressBar>(*dialog, uninstall::kIdcProgress);
    auto* hint = Control<QLabel>(*dialog, uninstall::kIdcHint);
    std::vector<std::pair<int, QString>> steps;
    std::vector<QString> shown;
    // Reads the hint at the moment the bar moves, so the dialog has to set the hint of a step
    // before its value. The tooltip holds the full text, the label the shortened one. QProgressBar
    // signals only real changes, but with 17 steps each adds at least 5, so none is lost.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int value) {
        if (hint->toolTip().isEmpty()) return;  // entering the progress mode
        steps.emplace_back(value, hint->toolTip());
        shown.push_back(hint->text());
    });
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    // Everything installed went (links as links), but the settings the maker rewrote.
    EXPECT_EQ(NonFolders(program_),
              (std::vector<std::string>{"DraftPath/my draft.zip", "QBKOUTPath/novel.qbk",
                                        "QBKResource/background/mine.jpg", "Reader/QBK/read.qbk",
                                        "config.ini", "install-manifest.txt", "notes.txt"}));
    // NonFolders() does not list folders, so those that must go are checked one by one.
    EXPECT_FALSE(fs::exists(program_ / "empty"));
    EXPECT_FALSE(fs::exists(program_ / "QBKResource" / "a folder with a rather long name"));
    // The link was removed as a link: both files behind it are still there.
    EXPECT_EQ(NonFolders(outside_), (std::vector<std::string>{"keep.txt", "mine.txt"}));
    EXPECT_FALSE(fs::exists(ProgramsFolder() / "QBK Maker6.0"));
    EXPECT_FALSE(fs::exists(DesktopFolder() / "QBK Maker6.0.desktop"));
    EXPECT_TRUE(fs::exists(ProgramsFolder() / "other.desktop"));
    EXPECT_TRUE(fs::exists(DesktopFolder() / "notes.txt"));

    // One step per installed entry there: "Delete:" and the path, the bar at 100 * (i + 1) / n.
    // 9 files and links (config.ini among them, as it is still there), 8 folders.
    const std::size_t n = 17;
    // The eight folders are QBKResource, background, the two with long names, Reader, Reader/QBK,
    // empty and deeper. Entries that end up being kept count as steps too, such as config.ini and
    // Reader/QBK. The text after << is built only if the assertion fails.
    ASSERT_EQ(steps.size(), n) << [&] {
        std::string all;
        for (const auto& step : steps) all += step.second.toStdString() + "\n";
        return all;
    }();
    // With the slash at its end, the prefix also proves that the program folder itself is no step.
    const QString prefix = "Delete:" + QString::fromStdString(program_.string()) + "/";
    for (std::size_t i = 0; i < n; ++i) {
        // Integer division rounds down: the first step gives 100 / 17 = 5, the ninth 900 / 17 =
        // 52, and the last exactly 100.
        EXPECT_EQ(steps[i].first, static_cast<int>(100 * (i + 1) / n));
        EXPECT_TRUE(steps[i].second.startsWith(prefix)) << steps[i].second.toStdString();
        // The hint shows one line, elided in the middle when it is too long.
        EXPECT_LE(hint->fontMetrics().horizontalAdvance(shown[i]), hint->contentsRect().width());
        EXPECT_TRUE(shown[i].startsWith("Delete:"));
    }
    // The step is found by its full path and its label by the same index, as the lambda fills
    // steps and shown together.
    const auto longStep = std::find_if(steps.begin(), steps.end(), [](const auto& step) {
        return step.second.endsWith("as well.png");
    });
    ASSERT_NE(longStep, steps.end());
    const QString elided = shown[static_cast<std::size_t>(longStep - steps.begin())];
    // 0x2026 is the single ellipsis character that Qt puts where it cuts a text.
    EXPECT_TRUE(elided.contains(QChar(0x2026))) << elided.toStdString();
    EXPECT_TRUE(elided.endsWith(".png")) << elided.toStdString();

    // The finish state, then what stayed for the author.
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(hint->text(), "Tolvo Uninstall Finished!");
    auto* finish = Control<QPushButton>(*dialog, uninstall::kIdcFinish);
    EXPECT_FALSE(finish->isHidden());
    // Position and size are pinned in pixels, so a change of the dialog's layout has to be made
    // here as well.
    EXPECT_EQ(finish->geometry(), QRect(250, 80, 80, 25));
    EXPECT_EQ(dialog->size(), QSize(350, 140));
    EXPECT_EQ(dialog->geometry().center(), dialog->screen()->availableGeometry().center());
    // One message for everything that was kept, not one for each file.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].caption, u"Tolvo Uninstall");
    std::u16string expected =
        u"These stay in the program folder, as they hold your own files (drafts, books, "
        u"settings):";
    // A folder stands for what was kept in it: DraftPath, not "my draft.zip". The innermost folder
    // is named, so QBKResource/background and not QBKResource. The manifest stays on disk too but
    // is not listed, nor is mine.txt, which lies outside the program folder.
    for (const char* kept : {"DraftPath", "QBKOUTPath", "QBKResource/background", "Reader/QBK",
                             "config.ini", "notes.txt"})
        expected += u"\n" + platform::Utf8ToUtf16((program_ / kept).string());
    EXPECT_EQ(capture.Messages()[0].text, expected);

    finish->click();
    // "Finish" closes with Accepted and "No" with Rejected, which is how a caller can tell the two
    // ends apart.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// With nothing of the author's, the folder ends empty and the manifest goes too.
TEST_F(InstalledProgram, NothingOfTheAuthorsLeavesAnEmptyFolder) {
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    // Here config.ini is as installed, so it goes with the rest and there is nothing to report.
    EXPECT_TRUE(capture.Messages().empty());
    // Only the contents are removed; the program folder itself stays, even when empty.
    EXPECT_TRUE(fs::is_directory(program_));
    EXPECT_TRUE(fs::is_empty(program_));
    EXPECT_EQ(NonFolders(outside_), std::vector<std::string>{"keep.txt"});
}

// An install from before the manifest: only the program's own names go.
TEST_F(InstalledProgram, WithoutManifestOnlyTheProgramsOwnNamesGo) {
    // The constructor has written the manifest for every test of this class, so an older install
    // is made by deleting it.
    fs::remove(program_ / "install-manifest.txt");
    AddAuthorsFiles();
    Touch(program_ / "my folder" / "letter.txt");
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    // "empty" and "to-outside" are no names of the program's, so they stay with the author's.
    EXPECT_EQ(NonFolders(program_),
              (std::vector<std::string>{"DraftPath/my draft.zip", "QBKOUTPath/novel.qbk",
                                        "Reader/QBK/read.qbk", "config.ini", "my folder/letter.txt",
                                        "notes.txt", "to-outside"}));
    // Without a manifest nothing tells mine.jpg from the installed pictures, so QBKResource goes
    // whole, by its name. In the test with a manifest the same picture stays.
    EXPECT_FALSE(fs::exists(program_ / "QBKResource"));
    EXPECT_TRUE(fs::is_directory(program_ / "empty" / "deeper"));
    // The link stays in this case, and the files behind it are untouched.
    EXPECT_EQ(NonFolders(outside_), (std::vector<std::string>{"keep.txt", "mine.txt"}));
    ASSERT_EQ(capture.Messages().size(), 1u);
    // Reader is the program's but Reader/QBK holds the author's books, so it must be among the
    // folders named. The rest of the message is left open here.
    EXPECT_NE(
        capture.Messages()[0].text.find(platform::Utf8ToUtf16((program_ / "Reader/QBK").string())),
        std::u16string::npos);
}

TEST_F(InstalledProgram, RegistryFailureStopsWithTheProgressShowing) {
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    // Proves that the record was read while the store still worked. The store is broken only
    // afterwards, so the failure belongs to the click and not to making the dialog.
    ASSERT_EQ(dialog->InstallDir(), platform::Utf8ToUtf16(program_.string()));
    fs::remove_all(RegistryFolder());
    Touch(RegistryFolder(), "not a folder");
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();

    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text, u"Register operation failed");
    // The caption differs from the "Tolvo Setup" of a failure while the dialog is being made, so
    // it shows which of the two was reported.
    EXPECT_EQ(capture.Messages()[0].caption, u"QBK Maker6.0 Uninstall");
    // The files and shortcuts are still there, so the registry step has to come before any
    // deletion.
    EXPECT_TRUE(fs::exists(program_ / "QBKMaker"));
    EXPECT_TRUE(fs::exists(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop"));
    // The dialog is left in its progress mode: the bar shows and "Finish" never appears, unlike a
    // refused folder, where it is the other way round.
    EXPECT_FALSE(Control<QProgressBar>(*dialog, uninstall::kIdcProgress)->isHidden());
    EXPECT_TRUE(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->isHidden());
}

TEST_F(InstalledProgram, NoEndsTheProgramAndRemovesNothing) {
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcNo)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(fs::exists(program_ / "QBKMaker"));
    EXPECT_TRUE(fs::exists(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop"));
    EXPECT_TRUE(fs::exists(DesktopFolder() / "QBK Maker6.0.desktop"));
}

// A damaged record: the uninstaller says it will not work there, stops before touching
// anything, and says it stopped.
struct RefusedRow {
    const char* name;
    const char* folder;  // "~" the test's home, "@" the test's folder
    friend void PrintTo(const RefusedRow& row, std::ostream* out) { *out << row.name; }
};

class RefusedFolder : public UninstallTest, public testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedFolder, LeavesEveryFileInPlace) {
    std::string folder = GetParam().folder;
    // For the Empty row folder[0] is the terminating NUL, which std::string allows to be read, so
    // neither mark matches and the path stays empty.
    if (folder[0] == '~') folder = HomeFolder().string() + folder.substr(1);
    if (folder[0] == '@') folder = Root().string() + folder.substr(1);
    Touch(HomeFolder() / "Documents" / "novel.txt");
    Touch(HomeFolder() / "QBKMaker");  // a program's name does not make it the program's
    fs::create_directories(HomeFolder() / "empty");
    Touch(ProgramsFolder() / "QBK Maker6.0" / "QBK Maker6.0.desktop");
    RecordInstallDir(folder);
    // Even a manifest that lists the home folder's files must not make them removable.
    WriteManifestOf(HomeFolder());
    // Taken after all the preparation, the record included, so any difference later comes from the
    // dialog.
    const auto before = NonFolders(Root());

    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    EXPECT_EQ(NonFolders(Root()), before);
    EXPECT_TRUE(fs::is_directory(HomeFolder() / "empty"));
    ASSERT_EQ(capture.Messages().size(), 1u);
    // The folder appears as it was recorded: the ParentOfHome row must show the path with "/.."
    // still in it.
    EXPECT_EQ(capture.Messages()[0].text,
              u"The program folder cannot be removed: " + platform::Utf8ToUtf16(folder));
    EXPECT_EQ(Control<QLabel>(*dialog, uninstall::kIdcHint)->text(),
              "Tolvo Uninstall stopped. Nothing was removed.");
    // The refusal comes before the progress mode, so the bar was never shown.
    EXPECT_TRUE(Control<QProgressBar>(*dialog, uninstall::kIdcProgress)->isHidden());
    EXPECT_FALSE(Control<QPushButton>(*dialog, uninstall::kIdcFinish)->isHidden());
}

// HomeWithSlash and ParentOfHome spell a path in a way that a plain text comparison with the home
// folder would miss. Tmp and Root are real folders of the machine running the test, and the file
// comparison covers only the test's own folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedFolder,
    testing::Values(RefusedRow{"Home", "~"}, RefusedRow{"HomeWithSlash", "~/"},
                    RefusedRow{"ParentOfHome", "~/.."}, RefusedRow{"TestFolder", "@"},
                    RefusedRow{"Tmp", "/tmp"}, RefusedRow{"Root", "/"},
                    RefusedRow{"Relative", "QBK Maker6.0"}, RefusedRow{"Empty", ""}),
    [](const testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

// Empty or relative "Programs" and "Desktop" values are not taken against the current folder.
TEST_F(InstalledProgram, EmptyOrRelativeShellFoldersAreNotTheCurrentFolder) {
    const fs::path work = HomeFolder() / "work";
    // Decoys where a wrong reading would look: an empty "Programs" would lead to "QBK Maker6.0/"
    // under the current folder, and a relative "Desktop" to "Desktop/".
    for (const char* file : {"QBK Maker6.0/QBK Maker6.0.desktop", "QBK Maker6.0/book.qbk",
                             "QBK Maker6.0.desktop", "Desktop/QBK Maker6.0.desktop"})
        Touch(work / file);
    // std::pair deduces plain pointers from the literals, so both pairs have one type and can
    // share the braced list.
    for (const auto& [name, value] :
         {std::pair{u"Programs", u""}, std::pair{u"Desktop", u"Desktop"}})
        ASSERT_TRUE(Store().SetString(platform::RegistryRoot::CurrentUser,
                                      platform::kShellFoldersKey, name, value));
    // The current folder belongs to the whole process. It is put back right after the click, and
    // no ASSERT stands between, as an early return would leave later tests in this folder.
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    fs::current_path(previous);
    EXPECT_EQ(NonFolders(work), (std::vector<std::string>{
                                    "Desktop/QBK Maker6.0.desktop", "QBK Maker6.0.desktop",
                                    "QBK Maker6.0/QBK Maker6.0.desktop", "QBK Maker6.0/book.qbk"}));
    // The XDG folders answered instead.
    EXPECT_FALSE(fs::exists(ProgramsFolder() / "QBK Maker6.0"));
    EXPECT_FALSE(fs::exists(DesktopFolder() / "QBK Maker6.0.desktop"));
}

// The program group loses only the installation's entries; one of the user's keeps it.
TEST_F(InstalledProgram, ProgramGroupKeepsTheUsersEntries) {
    Touch(ProgramsFolder() / "QBK Maker6.0" / "my link.desktop");
    testing_support::MessageCapture capture;
    auto dialog = MakeDialog();
    Control<QPushButton>(*dialog, uninstall::kIdcYes)->click();
    // Both installed entries are gone, but the group folder stays because it still holds the
    // user's link. Without such a link the whole group goes.
    EXPECT_EQ(NonFolders(ProgramsFolder()),
              (std::vector<std::string>{"QBK Maker6.0/my link.desktop", "other.desktop"}));
}

}  // namespace
}  // namespace uninstall_test
