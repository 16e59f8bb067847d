// Book projects through the real window and editor: saved, opened in a new window at their step
// with the same book, the leave question on every way out, autosave, and the recovery after a
// maker killed with SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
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
#include "book_reader.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_font.h"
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
using maker::TTxtPageFont;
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
        // Categories of the system language; 302 is kept in a book as its low byte, 46.
        WriteFile(app_ + "BookSort_En.ini",
                  "[3]\nClass_one_Name=Novel\n31=Romance\n302=Crime\n"
                  "[5]\nClass_one_Name=Travel\n51=Asia\n");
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
    // Also with the cursor in a text field of the make page.
    Editor().InsertPage(4);
    ASSERT_TRUE(keeper_->HasUnsavedChanges());
    main_->Btn_Mag_MakeQBK->click();
    QLineEdit* author = main_->PageBuildQBKFile->Edit_AuthorName;
    author->setFocus();
    ASSERT_TRUE(author->hasFocus());
    const QString typed = author->text();
    QTest::keyClick(author, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(keeper_->HasUnsavedChanges()) << messages_.join('|').toStdString();
    EXPECT_EQ(author->text(), typed);
    main_.reset();
    Start();
    ASSERT_TRUE(keeper_->OpenProject(file));
    EXPECT_EQ(Editor().GetTotalPage(), 5);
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

// The reason a file is refused is said in the interface language too, not only the message
// around it.
TEST_F(Projects, TheReasonIsSaidInTheInterfaceLanguage) {
    main_.reset();
    ScopedEnv chinese("LANG", "zh_CN.UTF-8");
    QFile::link(BinDir() + "QBK_GB.RES", app_ + "QBK_GB.RES");
    Start();
    const QString bad = FolderOf(dir_) + "bad.qbkp";
    WriteFile(bad, "PK\x03\x04 not really");
    const QString empty = FolderOf(dir_) + "empty.qbkp";
    WriteFile(empty, "");
    for (const QString& file : {bad, empty, FolderOf(dir_) + "absent.qbkp"}) {
        messages_.clear();
        EXPECT_FALSE(keeper_->OpenProject(file));
        ASSERT_EQ(messages_.size(), 1);
        const QString text = messages_.first();
        EXPECT_TRUE(text.contains(QFileInfo(file).fileName())) << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法打开"))) << text.toStdString();
        // No English word of a reason is left.
        EXPECT_FALSE(text.contains(QRegularExpression("\\b(it|is|the|not|cannot)\\b"))) << text.toStdString();
    }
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

// End to end: a maker (its own process, offscreen) builds a magazine, records (a recording not
// yet used), autosaves, and is killed with SIGKILL; the next start offers the project, and the
// restored project makes the same book and has its scratch files again.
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
    // The scratch files are back: the recording not yet used, still ready to insert, and the
    // loose file.
    maker::TTxtPageAudio* audio = main_->PageEditQBKFile->TxtPageAudio;
    EXPECT_TRUE(audio->RecordingUnused());
    EXPECT_EQ(QFileInfo(audio->RecordedAudioPath()).fileName(), "{5E1C0DE0-0000-4000-8000-000000000001}.wav");
    EXPECT_TRUE(audio->RecordedAudioPath().startsWith(main_->Folders.Tmp2Dir)) << audio->RecordedAudioPath().toStdString();
    EXPECT_EQ(Bytes(audio->RecordedAudioPath()), QByteArray("RIFF recorded sound ").repeated(100));
    EXPECT_EQ(Bytes(main_->Folders.Tmp2Dir + "loose.bin"), QByteArray("left in the scratch folder"));

    // Offered once: the next start asks nothing.
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    main_.reset();
    messages_.clear();
    Start();
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('|').toStdString();
}

// --- Made books opened for editing

// "QBKMaker file.qbkp" and "QBKMaker book.qbk": the program opens what its command line names
// once its window is up (the start trace says what it opened).
TEST_F(Projects, TheProgramOpensTheProjectOrBookItsCommandLineNames) {
    Menu("1");
    main_->Btn_Text_Edit->click();
    QString body;
    for (int i = 0; i < 80; ++i) body += QStringLiteral("Line %1 of a river.\n").arg(i);
    ASSERT_TRUE(flow_->ImportBookText(body));
    const QString book = FolderOf(dir_) + "river.qbk";
    ASSERT_EQ(Editor().SaveTextQBK(book), 1);
    const QString project = FolderOf(dir_) + "river.qbkp";
    ASSERT_TRUE(keeper_->SaveProjectTo(project));
    main_.reset();

    ASSERT_TRUE(QFile::copy(BinDir() + "QBKMaker", app_ + "QBKMaker"));
    QFile::link(BinDir() + "libQBKMakerCtl.so", app_ + "libQBKMakerCtl.so");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QBK_STARTUP_TRACE", "1");
    for (const QString& file : {book, project}) {
        SCOPED_TRACE(file.toStdString());
        QProcess maker;
        maker.setProcessEnvironment(environment);
        maker.start(app_ + "QBKMaker", {file});
        ASSERT_TRUE(maker.waitForStarted(20000));
        QByteArray trace;
        const QByteArray opened = ("opened " + file + " as a project of kind 1").toUtf8();
        QElapsedTimer waited;
        waited.start();
        while (!trace.contains(opened) && waited.elapsed() < 60000 && maker.state() == QProcess::Running) {
            maker.waitForReadyRead(200);
            trace += maker.readAllStandardError();
        }
        maker.kill();
        maker.waitForFinished(10000);
        EXPECT_TRUE(trace.contains(opened)) << trace.toStdString();
    }
}

// What a reader gets out of a book: its text, its pictures (cover, pages, back cover), its
// movie and its music.
struct BookContent {
    QString text;
    QList<QImage> pictures;
    QByteArray movie, music;
    QString name, author;
    int category = -1;
};

BookContent ReadBook(const QString& book, const QString& scratch) {
    maker_test::BookReader reader(BinDir() + "libOmbrevix.so", book);
    BookContent content;
    content.name = reader.TextOut("GetBookName");
    content.author = reader.TextOut("GetAutorName");
    content.category = reader.IntOut("GetBookType");
    int material = reader.IntOut("GetMatType");
    QDir().mkpath(scratch);
    if (material == 3) {
        const QString file = scratch + "text";
        reader.Call<int (*)(const char16_t*, const char16_t*, int, int)>(
            "NewGetData", file.toStdU16String().c_str(), 0, reader.Count());
        const QByteArray bytes = Bytes(file);
        content.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                          (bytes.size() - 2) / 2);
        content.text.truncate(content.text.indexOf(QChar(0)) >= 0 ? content.text.indexOf(QChar(0))
                                                                  : content.text.size());
    }
    if (material == 4 && reader.Extract("UnTarSingleFile", scratch + "movie") == 1)
        content.movie = Bytes(scratch + "movie");
    if (reader.Extract("GetMusic", scratch + "music") == 1) content.music = Bytes(scratch + "music");
    const auto picture = [&](const char* name) {
        const QString out = scratch + name;
        if (reader.Extract(name, out) == 1 && QFileInfo(out).size() > 0) content.pictures << QImage(out);
    };
    if (material == 2 || material == 3) picture("GetCoverImage");
    if (material == 2)
        for (const QString& page : reader.UnpackPages(scratch + "pages/")) content.pictures << QImage(page);
    if (material == 2 || material == 3) picture("GetBackCoverImage");
    return content;
}

// The mean difference of two pictures per channel (0 the same, 255 the most), or 255 when their
// sizes differ: a picture made again through JPEG is near, not equal.
double PictureDistance(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size()) return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

class MadeBooks;
struct BookKindRow {
    const char* name;
    int kind;
    // Builds a project of the kind in the window, ready to make.
    std::function<void(MadeBooks& t)> build;
};

class MadeBooks : public Projects, public testing::WithParamInterface<BookKindRow> {
public:
    using Projects::BuildMagazine;
    using Projects::Menu;
    // Makes the open project's book through the make button into name; its path.
    QString Make(const QString& name) {
        const QString book = FolderOf(dir_) + name;
        saveAnswer_ = book;
        main_->PageBuildQBKFile->suiImageButton16->click();
        return book;
    }
    QString Scratch() { return FolderOf(dir_); }
    void Import(const QString& text) { ASSERT_TRUE(flow_->ImportBookText(text)); }
    TFrmMain& Main() { return *main_; }
};

const BookKindRow kBookKinds[] = {
    {"TextBook", TQBK::kTextBook,
     [](MadeBooks& t) {
         t.Menu("1");
         TQBK& project = *t.Main().CurrentProject;
         const QString background = t.Scratch() + "sea.png";
         WritePicture(background, 880, 630, Qt::darkCyan);
         project.SetBackground(background);
         const QString music = t.Scratch() + "tune.mp3";
         WriteFile(music, std::string(5000, 'm'));
         project.SetMusic(music);
         // Attributes other than a new project's.
         TTxtPageFont* font = t.Main().PageEditQBKFile->TxtPageFont;
         font->Cmb_FontSizea->setCurrentIndex(font->Cmb_FontSizea->findText("20"));
         font->Cmb_LindeSpace->setCurrentIndex(font->Cmb_LindeSpace->findText("5"));
         // A family the system that opens the book may lack: the book keeps it.
         font->Cmb_FontNamea->addItem("Absent Family");
         font->Cmb_FontNamea->setCurrentIndex(font->Cmb_FontNamea->findText("Absent Family"));
         t.Main().Btn_Text_Edit->click();
         QString body;
         for (int i = 0; i < 200; ++i) body += QStringLiteral("第%1行 A line of a long river, 長河.\r\n").arg(i);
         t.Import(body);
     }},
    {"Magazine", TQBK::kMagazine, [](MadeBooks& t) { t.BuildMagazine(); }},
    {"FlashBook", TQBK::kFlashBook,
     [](MadeBooks& t) {
         t.Menu("3");
         const QString movie = t.Scratch() + "wave.swf";
         // A book's movie is at least 2048 bytes: the frames are shown 1200 times.
         maker_test::WriteMovie(movie, 200, 150, 1200);
         QByteArray bytes = Bytes(movie);
         QByteArray frames;
         for (int i = 0; i < 1200; ++i) frames += QByteArray("\x40\x00", 2);  // ShowFrame
         bytes.insert(bytes.size() - 2, frames);
         const quint32 length = static_cast<quint32>(bytes.size());
         for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
         WriteFile(movie, bytes.toStdString());
         t.Main().PageEditQBKFile->TxtPageFlash->ImportSwf(movie);
         ASSERT_FALSE(t.Main().CurrentProject->FlashMovie().isEmpty());
     }},
    {"PictureBook", TQBK::kPictureBook,
     [](MadeBooks& t) {
         t.Menu("5");
         const QString folder = t.Scratch() + "album/";
         QDir().mkpath(folder);
         const QColor colors[] = {Qt::red, Qt::green, Qt::blue};
         for (int i = 0; i < 3; ++i) {
             QImage image(300 + 20 * i, 200, QImage::Format_RGB32);
             image.fill(colors[i]);
             ASSERT_TRUE(image.save(folder + QStringLiteral("p%1.jpg").arg(i + 1), "JPEG"));
         }
         t.Main().PageEditQBKFile->TxtPageFlash->ImportPictureFolder(folder);
         ASSERT_EQ(t.Main().PageEditQBKFile->TxtPageFlash->PicturePaths().size(), 3);
     }},
};

// A made book of each kind opens as a project of its kind with its name, author and category
// (a category above 255 included), saving it asks for a project file and leaves the book as
// it was, and the book made again reads back with the same text, pictures or movie.
TEST_P(MadeBooks, OpenForEditingAndMadeAgainReadBackTheSame) {
    if (GetParam().kind != TQBK::kPictureBook) ASSERT_NE(main_->Editor(), nullptr);
    GetParam().build(*this);
    if (HasFatalFailure()) return;
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("River"));
    main_->PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Ann"));
    main_->PageBuildQBKFile->Cmb_Sortone->setCurrentIndex(0);
    main_->PageBuildQBKFile->Cmb_SortTwo->setCurrentIndex(1);  // Crime, 302
    const QString first = Make("first.qbk");
    ASSERT_TRUE(QFileInfo::exists(first)) << messages_.join('|').toStdString();
    const QByteArray firstBytes = Bytes(first);
    const BookContent before = ReadBook(first, FolderOf(dir_) + "read-first/");
    EXPECT_EQ(before.category, 46);
    switch (GetParam().kind) {
    case TQBK::kTextBook: EXPECT_GT(before.text.size(), 1000); break;
    case TQBK::kFlashBook: EXPECT_GT(before.movie.size(), 2048); break;
    case TQBK::kMagazine: EXPECT_EQ(before.pictures.size(), 4); break;  // cover, a page, back
    default: EXPECT_EQ(before.pictures.size(), 4); break;  // its first picture as the cover, three pages
    }

    // Opened in a new window.
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    main_.reset();
    Start();
    messages_.clear();
    ASSERT_TRUE(keeper_->OpenProject(first)) << messages_.join('|').toStdString();
    ASSERT_NE(main_->CurrentProject, nullptr);
    EXPECT_EQ(main_->ProjectKind(), GetParam().kind);
    EXPECT_EQ(main_->PageBuildQBKFile->Edit_BookName->text(), "River");
    EXPECT_EQ(main_->PageBuildQBKFile->Edit_AuthorName->text(), "Ann");
    EXPECT_EQ(main_->PageBuildQBKFile->Cmb_Sortone->currentText(), "Novel");
    EXPECT_EQ(main_->PageBuildQBKFile->Cmb_SortTwo->currentText(), "Crime");
    EXPECT_TRUE(keeper_->ProjectFile().isEmpty());
    if (GetParam().kind == TQBK::kTextBook || GetParam().kind == TQBK::kMagazine) {
        // The strip marks the spread the editor shows, the first one, not the last one built.
        const auto* first = main_->findChild<QToolButton*>(QStringLiteral("StripButton1"));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(main_->Editor()->GetCurPage(), 2);
        EXPECT_EQ(main_->Workflow->Shape_PageButton->geometry(), first->geometry().adjusted(-1, -1, 1, 1));
        if (GetParam().kind == TQBK::kTextBook) EXPECT_NE(main_->findChild<QToolButton*>(QStringLiteral("StripButton2")), nullptr);
    }
    if (main_->Editor() != nullptr && GetParam().kind != TQBK::kPictureBook) {
        EXPECT_EQ(Editor().CanUndo(), 0);
    }
    // Said once for a magazine, whose texts and objects are pictures now; nothing else said.
    EXPECT_EQ(messages_.filter("one picture now").size(), GetParam().kind == TQBK::kMagazine ? 1 : 0)
        << messages_.join('|').toStdString();
    EXPECT_EQ(messages_.size(), GetParam().kind == TQBK::kMagazine ? 1 : 0) << messages_.join('|').toStdString();

    // Saving asks for a project file: cancelled, nothing is written; given, the book stays.
    saveAnswer_.clear();
    EXPECT_FALSE(keeper_->SaveProject());
    saveAnswer_ = FolderOf(dir_) + "edited";
    ASSERT_TRUE(keeper_->SaveProject()) << messages_.join('|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(FolderOf(dir_) + "edited.qbkp"));
    EXPECT_EQ(Bytes(first), firstBytes);

    // Made again.
    const QString again = Make("again.qbk");
    ASSERT_TRUE(QFileInfo::exists(again)) << messages_.join('|').toStdString();
    const BookContent after = ReadBook(again, FolderOf(dir_) + "read-again/");
    EXPECT_EQ(after.name, "River");
    EXPECT_EQ(after.author, "Ann");
    EXPECT_EQ(after.category, 46);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.movie, before.movie);
    EXPECT_EQ(after.music, before.music);
    ASSERT_EQ(after.pictures.size(), before.pictures.size());
    for (qsizetype i = 0; i < before.pictures.size(); ++i)
        EXPECT_LT(PictureDistance(after.pictures[i], before.pictures[i]), 6.0) << "picture " << i;
    if (GetParam().kind == TQBK::kTextBook) {
        EXPECT_FALSE(before.text.isEmpty());
        EXPECT_FALSE(before.music.isEmpty());
        maker_test::BookReader a(BinDir() + "libOmbrevix.so", first), b(BinDir() + "libOmbrevix.so", again);
        EXPECT_EQ(a.IntOut("GetFontSize"), 20);
        EXPECT_EQ(a.IntOut("GetLineSpace"), 5);
        for (const char* attribute : {"GetFontSize", "GetLineSpace", "GetCharacterSpace"})
            EXPECT_EQ(b.IntOut(attribute), a.IntOut(attribute)) << attribute;
        EXPECT_EQ(a.TextOut("GetFontName"), "Absent Family");
        EXPECT_EQ(b.TextOut("GetFontName"), a.TextOut("GetFontName"));
        const QString halves = FolderOf(dir_) + "halves/";
        QDir().mkpath(halves);
        const auto background = [&](const maker_test::BookReader& r, const QString& stem) {
            r.Call<int (*)(const char16_t*, const char16_t*, const char16_t*)>(
                "GetBackgroundImage", (halves + stem + "l").toStdU16String().c_str(),
                (halves + stem + "r").toStdU16String().c_str());
            return std::pair{QImage(halves + stem + "l"), QImage(halves + stem + "r")};
        };
        const auto [al, ar] = background(a, "a");
        const auto [bl, br] = background(b, "b");
        EXPECT_LT(PictureDistance(bl, al), 6.0);
        EXPECT_LT(PictureDistance(br, ar), 6.0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MadeBooks, testing::ValuesIn(kBookKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is no book, and a book cut short, are refused with a message naming the file;
// the open project stays.
TEST_F(Projects, ABookThatCannotBeReadIsRefusedNamingIt) {
    BuildMagazine();
    if (HasFatalFailure()) return;
    const QString made = FolderOf(dir_) + "whole.qbk";
    ASSERT_FALSE(MakeMagazine("whole.qbk").isEmpty());
    const QByteArray bytes = Bytes(made);
    const QString cut = FolderOf(dir_) + "cut.qbk";
    WriteFile(cut, bytes.left(bytes.size() / 2).toStdString());
    const QString foreign = FolderOf(dir_) + "foreign.QBK";
    WriteFile(foreign, std::string(4000, 'x'));
    leaveAnswer_ = TFrm_LeaveProject::kDiscard;
    for (const QString& bad : {cut, foreign, FolderOf(dir_) + "absent.qbk"}) {
        SCOPED_TRACE(bad.toStdString());
        messages_.clear();
        EXPECT_FALSE(keeper_->OpenProject(bad));
        ASSERT_EQ(messages_.size(), 1) << messages_.join('|').toStdString();
        EXPECT_TRUE(messages_.last().contains(QFileInfo(bad).fileName())) << messages_.last().toStdString();
        ASSERT_NE(main_->CurrentProject, nullptr);
        EXPECT_EQ(Editor().GetTotalPage(), 3);
    }
}

}  // namespace
