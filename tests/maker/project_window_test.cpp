// Book projects through the real window and editor: saved, opened in a new window at their step
// with the same book, the leave question on every way out, autosave, and the recovery after a
// maker killed with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTest>
#include <functional>

#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "maker_app_fixtures.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_import.h"
#include "platform/qstring_path.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "project/project_keeper.h"
#include "media/qbk_image_list.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TFrm_LeaveProject;
using maker::TFrmMain;
using maker::TProjectKeeper;
using maker::TQBK;
using maker_test::FolderOf;
using maker_test::ReadFile;
using maker_test::WriteFile;
using maker_test::WritePicture;
using testing_support::ScopedEnv;

QString BinDir() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")) +
           QLatin1Char('/');
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Projects : public testing::Test {
protected:
    Projects()
        : lang_("LANG", "en_US.UTF-8"), all_("LC_ALL", std::nullopt),
          engine_("QBK_FLASH_ENGINE", "off"),
          registry_("QBK_REGISTRY_DIR", (dir_ / "registry").string()) {
        app_ = FolderOf(dir_) + "app/";
        QDir().mkpath(app_);
        QFile::link(BinDir() + "libOmbrevix.so", app_ + "libOmbrevix.so");
        QFile::link(BinDir() + "QBK_En.RES", app_ + "QBK_En.RES");  // the English texts
        previousModal_ = maker::SetModalAnswer([this](QDialog& dialog) {
            if (qobject_cast<TFrm_LeaveProject*>(&dialog) != nullptr) {
                ++questions_;
                return leaveAnswer_;
            }
            if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog))
                messages_ << box->Memo1->toPlainText();
            return messageAnswer_;
        });
        previousFile_ = maker::SetFileAnswer(
            [this](maker::FileDialogKind kind, const QString&, const QString&) {
                return kind == maker::FileDialogKind::Open ? openAnswer_ : saveAnswer_;
            });
        Start();
    }
    ~Projects() override {
        main_.reset();
        maker::SetModalAnswer(previousModal_);
        maker::SetFileAnswer(previousFile_);
    }

    void Start() {
        maker::TStartOptions options;
        options.AppDir = app_;
        options.AppDirWritable = true;
        options.UserDataDir = FolderOf(dir_) + "user/";
        options.RegistryDir = FolderOf(dir_) + "registry";
        options.ModuleDir = BinDir();
        main_ = std::make_unique<TFrmMain>(options);
        flow_ = main_->Workflow;
        keeper_ = main_->ProjectKeeper;
        QCoreApplication::processEvents();  // the recovery offer, if any
    }

    platform::TQBKMakerCtl& Editor() { return *main_->Editor(); }
    void Menu(const char* argument) {
        flow_->Main_FlashFSCommand(QStringLiteral("qbk"), QLatin1String(argument));
    }
    // A magazine with a page of pictures, two library pictures (one turned) and a name.
    void BuildMagazine() {
        Menu("2");
        const QString red = FolderOf(dir_) + "red.bmp";
        const QString blue = FolderOf(dir_) + "blue.bmp";
        WritePicture(red, 60, 40, Qt::red);
        WritePicture(blue, 30, 50, Qt::blue);
        TQBK& project = *main_->CurrentProject;
        ASSERT_EQ(project.AddPicture(red), 0);
        ASSERT_EQ(project.AddPicture(blue), 1);
        project.RotatePicture(1, 90);
        main_->Btn_Mag_Edit->click();
        ASSERT_EQ(Editor().InsertPage(2), 2);
        ASSERT_EQ(Editor().AddImage(red, 40, 40, 300, 200, 15), 1);
        ASSERT_EQ(Editor().AddImage(blue, 500, 100, 150, 250, 0), 1);
        main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Harbour"));
        main_->PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Ann"));
    }
    QByteArray MakeMagazine(const QString& name) {
        const QString book = FolderOf(dir_) + name;
        EXPECT_EQ(Editor().SaveMagQBK(book, 0), 1);
        return Bytes(book);
    }

    testing_support::ScratchDir dir_;
    ScopedEnv lang_;
    ScopedEnv all_;
    ScopedEnv engine_;
    ScopedEnv registry_;
    QString app_;
    QStringList messages_;
    int questions_ = 0;
    int leaveAnswer_ = TFrm_LeaveProject::kCancel;
    int messageAnswer_ = maker::TFrm_MessageBox::kOk;
    QString openAnswer_;
    QString saveAnswer_;
    maker::ModalAnswer previousModal_;
    maker::FileAnswer previousFile_;
    std::unique_ptr<TFrmMain> main_;
    maker::TWorkflow* flow_ = nullptr;
    TProjectKeeper* keeper_ = nullptr;
};

// Save as, then open in a new window: the step, the library with its turns, the make page
// and the editor's book come back, the book made from it has the same bytes, and Ctrl+S saves
// back to the same file.
TEST_F(Projects, ASavedMagazineOpensInANewWindowAndMakesTheSameBook) {
    ASSERT_NE(main_->Editor(), nullptr);
    BuildMagazine();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(keeper_->HasUnsavedChanges());
    const QByteArray direct = MakeMagazine("direct.qbk");
    saveAnswer_ = FolderOf(dir_) + "Harbour";  // the suffix is added
    ASSERT_TRUE(keeper_->SaveProjectAs()) << messages_.join('|').toStdString();
    const QString file = FolderOf(dir_) + "Harbour.qbkp";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(keeper_->ProjectFile(), file);
    EXPECT_FALSE(keeper_->HasUnsavedChanges());
    EXPECT_EQ(keeper_->RecentProjects(), QStringList{file});

    main_.reset();
    Start();
    ASSERT_TRUE(keeper_->OpenProject(file)) << messages_.join('|').toStdString();
    ASSERT_NE(main_->CurrentProject, nullptr);
    EXPECT_EQ(main_->ProjectKind(), TQBK::kMagazine);
    EXPECT_EQ(main_->CurrentProject->Step(), 3);
    EXPECT_EQ(main_->PageControl->currentIndex(), 3);
    ASSERT_EQ(main_->CurrentProject->Pictures().size(), 2u);
    EXPECT_EQ(main_->CurrentProject->Pictures()[1].Rotate, 90);
    EXPECT_EQ(main_->PagePictureStore->QBKImageList_Tag->Count(), 2);
    EXPECT_EQ(main_->PageBuildQBKFile->Edit_BookName->text(), "Harbour");
    EXPECT_EQ(Editor().GetTotalPage(), 3);
    EXPECT_EQ(Editor().CanUndo(), 0);
    EXPECT_FALSE(keeper_->HasUnsavedChanges());
    EXPECT_EQ(MakeMagazine("again.qbk"), direct);

    // A change, then Ctrl+S: back into the same file, no dialog.
    Editor().InsertPage(3);
    EXPECT_TRUE(keeper_->HasUnsavedChanges());
    saveAnswer_.clear();
    main_->show();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(main_.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(keeper_->HasUnsavedChanges()) << messages_.join('|').toStdString();
    main_.reset();
    Start();
    ASSERT_TRUE(keeper_->OpenProject(file));
    EXPECT_EQ(Editor().GetTotalPage(), 4);
}

// Names that are not UTF-8: a library picture and the project in a folder named with GBK bytes.
// The save dialog's answer has lost the folder's bytes (Qt shows U+FFFD), the recent list keeps
// the project's path byte for byte across windows (config.ini holds text), and the picture comes
// back with its bytes.
TEST_F(Projects, NamesThatAreNotUtf8SurviveSaveRecentListAndOpen) {
    Menu("2");
    const QString folder = FolderOf(dir_) + platform::QStringFromPathBytes(std::string("\xB1\xB3\xBE\xB0"));
    const QString picture = folder + platform::QStringFromPathBytes(std::string("/\xD6\xD0\xFF.bmp"));
    WritePicture(picture, 60, 40, Qt::darkCyan);
    ASSERT_EQ(main_->CurrentProject->AddPicture(picture), 0);
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Bytes"));
    const QString file = folder + QStringLiteral("/工程.qbkp");
    saveAnswer_ = QFile::decodeName(platform::PathBytesFromQString(folder)) + QStringLiteral("/工程.qbkp");
    ASSERT_TRUE(keeper_->SaveProjectAs()) << messages_.join('|').toStdString();
    EXPECT_EQ(keeper_->ProjectFile(), file);
    EXPECT_FALSE(maker_test::ReadFile(file).empty());

    main_.reset();
    Start();
    ASSERT_EQ(keeper_->RecentProjects(), QStringList{file});
    ASSERT_TRUE(keeper_->OpenProject(keeper_->RecentProjects().first())) << messages_.join('|').toStdString();
    ASSERT_EQ(main_->CurrentProject->Pictures().size(), 1u);
    EXPECT_EQ(maker_test::ReadFile(main_->CurrentProject->Pictures()[0].PicName), maker_test::ReadFile(picture));
}

// A text book: the text, its attributes and the step come back; a later import replaces the
// text instead of adding to it.
TEST_F(Projects, ASavedTextBookOpensWithItsTextAndAnImportReplacesIt) {
    const auto text = [this](const char* name, int lines) {
        QString body;
        for (int i = 0; i < lines; ++i)
            body += QStringLiteral("Line %1 of a long river, long enough to fill the page.\n").arg(i);
        const QString path = FolderOf(dir_) + QLatin1String(name);
        WriteFile(path, body.toStdString());
        return path;
    };
    Menu("1");
    main_->Btn_Text_Edit->click();
    openAnswer_ = text("first.txt", 300);
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    const int pages = Editor().GetTotalPage();
    ASSERT_GT(pages, 3);
    const QString direct = FolderOf(dir_) + "direct.qbk";
    ASSERT_EQ(Editor().SaveTextQBK(direct), 1);
    const QString file = FolderOf(dir_) + "river.qbkp";
    ASSERT_TRUE(keeper_->SaveProjectTo(file)) << messages_.join('|').toStdString();

    main_.reset();
    Start();
    ASSERT_TRUE(keeper_->OpenProject(file)) << messages_.join('|').toStdString();
    EXPECT_EQ(main_->ProjectKind(), TQBK::kTextBook);
    EXPECT_EQ(main_->CurrentProject->Step(), 3);
    EXPECT_EQ(main_->TextDocFont.FontSize, 14);
    EXPECT_EQ(Editor().GetTotalPage(), pages);
    const QString again = FolderOf(dir_) + "again.qbk";
    ASSERT_EQ(Editor().SaveTextQBK(again), 1);
    EXPECT_EQ(Bytes(again), Bytes(direct));

    openAnswer_ = text("second.txt", 20);
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    EXPECT_LT(Editor().GetTotalPage(), pages) << "the first text is still in the book";
}

// A damaged file is refused with a message naming it; the open project stays as it was.
TEST_F(Projects, ADamagedFileIsRefusedAndTheOpenProjectStays) {
    BuildMagazine();
    if (HasFatalFailure()) return;
    const QString bad = FolderOf(dir_) + "bad.qbkp";
    WriteFile(bad, "PK\x03\x04 not really");
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    EXPECT_FALSE(keeper_->OpenProject(bad));
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_TRUE(messages_.last().contains("bad.qbkp")) << messages_.last().toStdString();
    ASSERT_NE(main_->CurrentProject, nullptr);
    EXPECT_EQ(Editor().GetTotalPage(), 3);
}

// The leave question on each way out: Cancel keeps the project, Discard leaves it, Save
// writes it first; a project without changes is left without a question.
struct WayOut {
    const char* name;
    // Leaves the project; answers whether it was left.
    std::function<bool(Projects& t, TFrmMain& main)> leave;
};

class LeaveQuestion : public Projects, public testing::WithParamInterface<WayOut> {
public:
    bool Leave() { return GetParam().leave(*this, *main_); }
};

bool LeftToMenu(TFrmMain& main) { return main.CurrentProject == nullptr; }

const WayOut kWaysOut[] = {
    {"BookTypeButton",
     [](Projects&, TFrmMain& main) {
         main.suiImageButton67->click();
         return LeftToMenu(main);
     }},
    {"PriorOnStep1",
     [](Projects&, TFrmMain& main) {
         main.Btn_Mag_background->click();
         main.Btn_Prior->click();
         return LeftToMenu(main);
     }},
    {"ClosingTheWindow",
     [](Projects&, TFrmMain& main) {
         main.show();
         return main.close();
     }},
    {"OpeningAnother",
     [](Projects&, TFrmMain& main) {
         return main.ProjectKeeper->OpenProject(main.Folders.CacheDir + "other.qbkp") &&
                main.PageBuildQBKFile->Edit_BookName->text() == "Other";
     }},
};

TEST_P(LeaveQuestion, CancelKeepsDiscardLeavesSaveWritesFirst) {
    // The other project the last way out opens.
    Menu("2");
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Other"));
    ASSERT_TRUE(keeper_->SaveProjectTo(main_->Folders.CacheDir + "other.qbkp"));
    main_->suiImageButton67->click();

    struct Row {
        int answer;
        bool left;
        bool saved;
    };
    for (const Row row : {Row{TFrm_LeaveProject::kCancel, false, false},
                          Row{TFrm_LeaveProject::kSave, true, true},
                          Row{TFrm_LeaveProject::kDiscard, true, false}}) {
        SCOPED_TRACE(row.answer);
        main_.reset();
        Start();
        questions_ = 0;
        leaveAnswer_ = TFrm_LeaveProject::kDiscard;
        BuildMagazine();
        if (HasFatalFailure()) return;
        main_->Btn_Mag_background->click();  // step 1 for Prior
        leaveAnswer_ = row.answer;
        saveAnswer_ = FolderOf(dir_) + QStringLiteral("saved-%1.qbkp").arg(row.answer);
        EXPECT_EQ(Leave(), row.left);
        EXPECT_EQ(questions_, 1);
        EXPECT_EQ(QFileInfo::exists(saveAnswer_), row.saved);
        if (!row.left) {
            EXPECT_NE(main_->CurrentProject, nullptr);
        }
    }

    // Without changes nobody is asked.
    main_.reset();
    Start();
    Menu("2");
    questions_ = 0;
    Leave();
    EXPECT_EQ(questions_, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, LeaveQuestion, testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// The autosave goes into DraftDir + "autosave/", never over the author's file, and only when
// the project changed; back at the menu it is gone.
TEST_F(Projects, AutosaveKeepsTheAuthorsFileAndGoesAtTheMenu) {
    BuildMagazine();
    if (HasFatalFailure()) return;
    const QString own = FolderOf(dir_) + "own.qbkp";
    ASSERT_TRUE(keeper_->SaveProjectTo(own));
    const QByteArray ownBytes = Bytes(own);
    EXPECT_FALSE(keeper_->AutoSave()) << "nothing changed since the save";
    Editor().InsertPage(3);
    ASSERT_TRUE(keeper_->AutoSave());
    const QString autosave = keeper_->AutoSaveFile();
    EXPECT_TRUE(autosave.startsWith(main_->Folders.DraftDir + "autosave/"));
    EXPECT_TRUE(QFileInfo::exists(autosave));
    EXPECT_EQ(Bytes(own), ownBytes);
    EXPECT_FALSE(keeper_->AutoSave()) << "no change since the last autosave";
    // A step change saves too.
    Editor().InsertPage(4);
    const QByteArray before = Bytes(autosave);
    main_->Btn_Mag_MakeQBK->click();
    EXPECT_NE(Bytes(autosave), before);
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    main_->suiImageButton67->click();
    EXPECT_FALSE(QFileInfo::exists(autosave));
}

// Runs of scripts and measurements (a screenshot run killed by `timeout`, a measured start)
// left autosaves in the program folder that a later start offered as a lost magazine: they
// write none.
class UnattendedRun : public Projects, public testing::WithParamInterface<const char*> {};

TEST_P(UnattendedRun, WritesNoAutosave) {
    main_.reset();
    ScopedEnv unattended(GetParam(), (FolderOf(dir_) + "picture.png").toStdString());
    Start();
    BuildMagazine();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(keeper_->AutoSave());
    main_->Btn_Mag_MakeQBK->click();  // a step change
    EXPECT_FALSE(QFileInfo::exists(keeper_->AutoSaveFile()));
    EXPECT_TRUE(QDir(keeper_->AutoSaveFolder()).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Runs, UnattendedRun,
                         testing::Values("QBK_SCREENSHOT", "QBK_SCREENSHOT_STEP", "QBK_EXIT_WHEN_SHOWN",
                                         "QBK_EXIT_WHEN_MENU", "QBK_EXIT_WHEN_MOVIE"));

// Every normal end takes this session's autosave and lock with it: the window closed (the
// question answered), and a made book whose project is then left.
TEST_F(Projects, EveryNormalEndRemovesTheSessionsAutosave) {
    const auto autosaved = [this] {
        BuildMagazine();
        EXPECT_TRUE(keeper_->AutoSave());
        EXPECT_TRUE(QFileInfo::exists(keeper_->AutoSaveFile()));
        return keeper_->AutoSaveFile();
    };
    const QString folder = keeper_->AutoSaveFolder();
    const auto leftovers = [folder] { return QDir(folder).entryList(QDir::Files); };

    QString autosave = autosaved();
    if (HasFatalFailure()) return;
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    main_->show();
    EXPECT_TRUE(main_->close());
    EXPECT_EQ(questions_, 1);
    EXPECT_FALSE(QFileInfo::exists(autosave));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    EXPECT_FALSE(keeper_->AutoSave()) << "nothing after the end";
    main_.reset();

    // A book made, then the project left through its question.
    Start();
    autosave = autosaved();
    if (HasFatalFailure()) return;
    main_->Btn_Mag_MakeQBK->click();
    saveAnswer_ = FolderOf(dir_) + "Harbour.QBK";
    main_->PageBuildQBKFile->suiImageButton16->click();
    ASSERT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
    ASSERT_NE(main_->CurrentProject, nullptr) << "still on the made project";
    main_->suiImageButton67->click();
    EXPECT_EQ(questions_, 2);
    EXPECT_EQ(main_->CurrentProject, nullptr);
    EXPECT_FALSE(QFileInfo::exists(autosave));
    main_.reset();
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

// End to end: a maker (its own process, offscreen) builds a magazine, autosaves, and is killed
// with SIGKILL; the next start offers the project, and the restored project makes the same book.
TEST_F(Projects, AMakerKilledMidWayIsRecoveredAtTheNextStart) {
    main_.reset();
    WriteFile(app_ + "config.ini", "[Project]\nAutoSaveSeconds=1\n");
    const QString helper = QCoreApplication::applicationDirPath() + "/project_crash_helper";
    ASSERT_TRUE(QFileInfo::exists(helper));
    const QString ready = FolderOf(dir_) + "ready";
    const QString before = FolderOf(dir_) + "before.qbk";
    QProcess maker;
    maker.setProgram(helper);
    maker.setArguments({app_, FolderOf(dir_) + "user/", FolderOf(dir_) + "registry", BinDir(),
                        FolderOf(dir_), before, ready});
    maker.setProcessChannelMode(QProcess::ForwardedChannels);
    maker.start();
    ASSERT_TRUE(maker.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(ready) && waited.elapsed() < 60000 && maker.state() == QProcess::Running)
        QTest::qWait(100);
    ASSERT_TRUE(QFileInfo::exists(ready)) << "the maker did not autosave";
    // A second maker started while the first runs leaves the first one's live autosave alone.
    messages_.clear();
    Start();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('|').toStdString();
    EXPECT_EQ(main_->CurrentProject, nullptr);
    main_.reset();
    ::kill(static_cast<pid_t>(maker.processId()), SIGKILL);
    maker.waitForFinished();
    const QByteArray made = Bytes(before);
    ASSERT_FALSE(made.isEmpty());

    messages_.clear();
    Start();
    ASSERT_FALSE(messages_.isEmpty()) << "no recovery offer";
    EXPECT_TRUE(messages_.first().contains("did not close normally")) << messages_.first().toStdString();
    EXPECT_TRUE(messages_.first().contains("\"Harbour\"")) << messages_.first().toStdString();
    ASSERT_NE(main_->CurrentProject, nullptr);
    EXPECT_EQ(main_->ProjectKind(), TQBK::kMagazine);
    EXPECT_TRUE(keeper_->HasUnsavedChanges()) << "the author's own file lacks these changes";
    // The picture library (both lists, the turn) and the pages with their pictures come back.
    ASSERT_EQ(main_->CurrentProject->Pictures().size(), 2u);
    EXPECT_EQ(main_->CurrentProject->Pictures()[1].Rotate, 90);
    EXPECT_TRUE(QFileInfo(main_->CurrentProject->Pictures()[0].PicName).isFile());
    EXPECT_EQ(main_->PagePictureStore->QBKImageList_Tag->Count(), 2);
    EXPECT_EQ(main_->PageEditQBKFile->TxtPageMagPicture->QBKImageList_MagLib->Count(), 2);
    EXPECT_EQ(Editor().GetTotalPage(), 3);
    EXPECT_EQ(main_->PageBuildQBKFile->Edit_BookName->text(), "Harbour");
    EXPECT_EQ(MakeMagazine("after.qbk"), made);

    // Offered once: the next start asks nothing.
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    main_.reset();
    messages_.clear();
    Start();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('|').toStdString();
}

}  // namespace
