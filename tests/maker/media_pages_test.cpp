// The picture library page and the background page on the real main window: the project's
// picture list and both thumbnail lists in step, background thumbnails, the music list and its
// preview through the media player (no sound device needed: the player's source and state).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>

#include "media/media_module.h"
#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "frm_prompt.h"
#include "maker_app_fixtures.h"
#include "media/qbk_image_list.h"
#include "pages/page_background_set.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_mag_picture.h"
#include "tqbk.h"
#include "widgets.h"

namespace {

using maker::TFrmMain;
using maker::TQBKImageList;
using maker_test::FolderOf;
using maker_test::WriteFile;

// Waits (bounded) until done() holds, letting the event loop run.
template <class F>
bool WaitFor(F done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class MediaPages : public testing::Test {
protected:
    MediaPages() : lang_("LANG", "zh_CN.UTF-8"), engine_("QBK_FLASH_ENGINE", "off") {
        root_ = FolderOf(dir_);
        app_ = root_ + "app/";
        QDir().mkpath(app_);
        maker::TStartOptions options;
        options.AppDir = app_;
        options.AppDirWritable = true;
        options.UserDataDir = root_ + "user/";
        options.RegistryDir = root_ + "registry";
        options.ProgramPath = app_ + "QBKMaker";
        main_ = std::make_unique<TFrmMain>(options);
        main_->CurrentProject = std::make_unique<maker::TQBK>(0, root_ + "work/");
        library_ = main_->PagePictureStore;
        tag_ = library_->QBKImageList_Tag;
        magLib_ = main_->PageEditQBKFile->TxtPageMagPicture->QBKImageList_MagLib;
        background_ = main_->PageBackgroundSet;
        previousModal_ = maker::SetModalAnswer([this](QDialog& dialog) {
            if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog))
                messages_ << box->Memo1->toPlainText();
            return 1;
        });
    }
    ~MediaPages() override { maker::SetModalAnswer(previousModal_); }

    // A folder of pictures p1.jpg..pN.jpg of distinct colours.
    QString PictureFolder(const QString& name, int n) {
        const QString folder = root_ + name + "/";
        QDir().mkpath(folder);
        for (int i = 1; i <= n; ++i)
            maker_test::WritePicture(folder + QString("p%1.jpg").arg(i), 40, 30,
                                     QColor::fromHsv(i * 70, 255, 255));
        return folder;
    }
    void AddFromTree(const QString& path) {
        library_->SetRootPath(root_);
        library_->SelectFile(path);
        ASSERT_EQ(QFileInfo(library_->SelectedPath()), QFileInfo(path));
        library_->Btn_AddPicToLibrary->click();
    }
    QStringList ProjectPaths() const {
        QStringList paths;
        for (const auto& info : main_->CurrentProject->Pictures()) paths << info.PicName;
        return paths;
    }
    static QStringList ListPaths(const TQBKImageList& list) {
        QStringList paths;
        for (int i = 1; i <= list.Count(); ++i) paths << list.Item(i)->SourcePath();
        return paths;
    }
    // The project and both lists show the same pictures with the same selection.
    void ExpectInStep(int selected) {
        EXPECT_EQ(ListPaths(*tag_), ProjectPaths());
        EXPECT_EQ(ListPaths(*magLib_), ProjectPaths());
        EXPECT_EQ(tag_->CurrentIndex(), selected);
        EXPECT_EQ(magLib_->CurrentIndex(), selected);
        for (int i = 1; i <= tag_->Count(); ++i)
            EXPECT_EQ(tag_->Item(i)->QuarterTurns(), magLib_->Item(i)->QuarterTurns()) << i;
    }

    testing_support::ScratchDir dir_;
    testing_support::ScopedEnv lang_;
    testing_support::ScopedEnv engine_;  // the menu movie's poster: no web engine here
    QString root_;
    QString app_;
    std::unique_ptr<TFrmMain> main_;
    maker::TPagePictureStoreHouse* library_ = nullptr;
    TQBKImageList* tag_ = nullptr;
    TQBKImageList* magLib_ = nullptr;
    maker::TPageBackgroundSet* background_ = nullptr;
    QStringList messages_;
    maker::ModalAnswer previousModal_;
};

TEST_F(MediaPages, ListsAreConfiguredWhereTheirPagesAreBuilt) {
    EXPECT_EQ(tag_->size(), QSize(5 * 112 + 6 * 5 + 17, 4 * 81 + 5 * 10));
    EXPECT_EQ(magLib_->size(), QSize(2 * 56 + 3 * 5 + 17, 9 * 45 + 10 * 5));
    TQBKImageList* back = background_->QBKImageList_Background;
    EXPECT_EQ(back->size(), QSize(4 * 135 + 5 * 20 + 17, 4 * 105 + 5 * 7));
    for (TQBKImageList* list : {tag_, magLib_, back})
        EXPECT_EQ(list->ShapeBorderColor(), QColor(255, 200, 88)) << list->objectName().toStdString();
}

TEST_F(MediaPages, FolderAddCountsEveryFileAndAddsOnlyPictures) {
    const QString folder = PictureFolder("pics", 3);
    WriteFile(folder + "a.txt", "text");
    WriteFile(folder + "z.txt", "text");
    AddFromTree(folder);
    maker::TFrm_Prompt* prompt = library_->Prompt();
    EXPECT_EQ(prompt->Gauge1->maximum(), 5);
    EXPECT_EQ(prompt->Gauge1->value(), 5);
    EXPECT_EQ(prompt->Lbl_filename->text(), "p3.jpg");
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(ProjectPaths(), QStringList({folder + "p1.jpg", folder + "p2.jpg", folder + "p3.jpg"}));
    ExpectInStep(3);
    EXPECT_FALSE(main_->Building);
    EXPECT_TRUE(tag_->isEnabled());

    // One file more, straight from the tree, without the progress window.
    const QString one = PictureFolder("more", 1) + "p1.jpg";
    AddFromTree(one);
    EXPECT_EQ(ProjectPaths().size(), 4);
    ExpectInStep(4);
}

// A file named like a picture that does not decode is left out of the project too, so the
// project and the lists keep the same positions.
TEST_F(MediaPages, UndecodablePictureIsLeftOutOfTheProjectAndBothLists) {
    const QString folder = PictureFolder("pics", 2);
    WriteFile(folder + "p15.jpg", std::string(300, 'x'));
    AddFromTree(folder);
    EXPECT_EQ(ProjectPaths(), QStringList({folder + "p1.jpg", folder + "p2.jpg"}));
    ExpectInStep(2);
    AddFromTree(folder + "p15.jpg");
    EXPECT_EQ(ProjectPaths().size(), 2);
    ExpectInStep(2);
}

// A chosen background that is no picture is refused in words; the background chosen before stays.
TEST_F(MediaPages, AnUnreadableBackgroundIsRefusedAndTheEarlierOneKept) {
    const QString folder = PictureFolder("pics", 1);
    WriteFile(folder + "broken.jpg", std::string(300, 'x'));
    QString answer = folder + "p1.jpg";
    auto previous = maker::SetFileAnswer([&](maker::FileDialogKind, const QString&, const QString&) { return answer; });
    background_->Btn_BrowseBackground->click();
    ASSERT_EQ(main_->CurrentProject->Background(), folder + "p1.jpg");
    ASSERT_TRUE(messages_.isEmpty());
    answer = folder + "broken.jpg";
    background_->Btn_BrowseBackground->click();
    maker::SetFileAnswer(previous);
    EXPECT_EQ(main_->CurrentProject->Background(), folder + "p1.jpg");
    EXPECT_EQ(background_->edtimg->text(), folder + "p1.jpg");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(folder + "broken.jpg")) << messages_[0].toStdString();
}

TEST_F(MediaPages, FourLeftTurnsShowTwoSeventyOneEightyNinetyAndUnturned) {
    AddFromTree(PictureFolder("pics", 1) + "p1.jpg");
    // The angle is a clockwise turn: each left turn takes a quarter off.
    const int expected[] = {3, 2, 1, 0};
    for (int turns : expected) {
        library_->Btn_RotateLeft->click();
        EXPECT_EQ(main_->CurrentProject->Pictures()[0].Rotate, turns * 90);
        EXPECT_EQ(tag_->Item(1)->QuarterTurns(), turns);
        ExpectInStep(1);
    }
    library_->Image_PictureLibPreview->Clear();
    library_->Btn_RotateRight->click();
    EXPECT_EQ(main_->CurrentProject->Pictures()[0].Rotate, 90);
    EXPECT_EQ(magLib_->Item(1)->QuarterTurns(), 1);
    // The big preview is drawn again with the turn, not left as it was.
    EXPECT_FALSE(library_->Image_PictureLibPreview->Picture().isNull());
}

TEST_F(MediaPages, RemoveAndMoveKeepProjectAndListsInStep) {
    const QString folder = PictureFolder("pics", 3);
    AddFromTree(folder);
    // Ends: nothing moves anywhere.
    library_->Btn_MoveToBack->click();
    ExpectInStep(3);
    library_->QBKImageList_TagImgClick(1);
    tag_->SelectImg(1);
    library_->Btn_MoveToFront->click();
    EXPECT_EQ(ProjectPaths(), QStringList({folder + "p1.jpg", folder + "p2.jpg", folder + "p3.jpg"}));
    ExpectInStep(1);
    library_->Btn_MoveToBack->click();
    EXPECT_EQ(ProjectPaths(), QStringList({folder + "p2.jpg", folder + "p1.jpg", folder + "p3.jpg"}));
    ExpectInStep(2);

    // Clicking a library thumbnail selects the same one beside the editor.
    QTest::mouseClick(tag_->Item(2), Qt::LeftButton);
    EXPECT_EQ(magLib_->CurrentIndex(), 2);
    library_->Btn_DeleteFromLib->click();
    EXPECT_EQ(ProjectPaths(), QStringList({folder + "p2.jpg", folder + "p3.jpg"}));
    ExpectInStep(2);
    EXPECT_FALSE(library_->Image_PictureLibPreview->Picture().isNull());

    library_->ClearLibrary();
    EXPECT_EQ(tag_->Count() + magLib_->Count(), 0);
    EXPECT_TRUE(library_->Image_PictureLibPreview->Picture().isNull());
}

TEST_F(MediaPages, BackgroundThumbnailsLoadOnceOnFirstShowAndClicksChooseExistingFiles) {
    const QString folder = PictureFolder("back", 3);
    main_->BackgroundFiles = {folder + "p1.jpg", folder + "p2.jpg", folder + "p3.jpg"};
    TQBKImageList* list = background_->QBKImageList_Background;
    EXPECT_EQ(list->Count(), 0);
    main_->show();
    main_->PageControl->setCurrentWidget(background_);
    ASSERT_TRUE(WaitFor([&] { return list->Count() == 3; }));
    EXPECT_TRUE(main_->BackgroundListLoaded);
    EXPECT_EQ(list->CurrentIndex(), 0);  // the project has no background yet: nothing framed
    main_->PageControl->setCurrentIndex(0);
    main_->PageControl->setCurrentWidget(background_);
    EXPECT_EQ(list->Count(), 3);

    QTest::mouseClick(list->Item(2), Qt::LeftButton);
    EXPECT_EQ(main_->CurrentProject->Background(), folder + "p2.jpg");
    EXPECT_FALSE(background_->PrivewWindow->Picture().isNull());
    QFile::remove(folder + "p3.jpg");
    QTest::mouseClick(list->Item(3), Qt::LeftButton);
    EXPECT_EQ(list->CurrentIndex(), 2);  // the frame stays on the project's background
    EXPECT_EQ(main_->CurrentProject->Background(), folder + "p2.jpg");
}

// A background that did not decode was left out without a word, and every later thumbnail then
// chose the file before it: clicking the blue background set the corrupt one.
TEST_F(MediaPages, LeftOutPicturesAreNamedOnceAndThumbnailsKeepTheirOwnFiles) {
    const QString folder = PictureFolder("back", 3);
    WriteFile(folder + "p2.jpg", std::string(300, 'x'));
    main_->BackgroundFiles = {folder + "p1.jpg", folder + "p2.jpg", folder + "p3.jpg"};
    TQBKImageList* list = background_->QBKImageList_Background;
    main_->show();
    main_->PageControl->setCurrentWidget(background_);
    ASSERT_TRUE(WaitFor([&] { return list->Count() == 2; }));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.first().split('\n').mid(1), QStringList{folder + "p2.jpg"});
    QTest::mouseClick(list->Item(2), Qt::LeftButton);
    EXPECT_EQ(main_->CurrentProject->Background(), folder + "p3.jpg");

    // The picture library names what it left out of a folder, once for the folder.
    messages_.clear();
    const QString pictures = PictureFolder("pics", 2);
    WriteFile(pictures + "p3.jpg", std::string(300, 'x'));
    WriteFile(pictures + "p4.bmp", "BM");
    AddFromTree(pictures);
    ExpectInStep(2);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.first().split('\n').mid(1), (QStringList{pictures + "p3.jpg", pictures + "p4.bmp"}));
}

TEST_F(MediaPages, MusicListRowsFollowTheFormatSetting) {
    const QString music = root_ + "music/";
    for (const char* name : {"b.mp3", "a.mp3", "c.wma", "d.mid", "e.wav"}) WriteFile(music + name, "x");
    struct Case {
        int format;
        QStringList names;
    };
    const Case cases[] = {
        {0, {"a.mp3", "b.mp3", "c.wma", "d.mid"}},
        {1, {"a.mp3", "b.mp3"}},
        {2, {"c.wma"}},
        {3, {"d.mid"}},
        {7, {}},
    };
    for (const Case& c : cases) {
        background_->FillMusicList(music, c.format);
        QTableWidget* grid = background_->Music_List;
        ASSERT_EQ(grid->rowCount(), 1 + c.names.size()) << c.format;
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("无音乐"));
        for (int row = 1; row < grid->rowCount(); ++row)
            EXPECT_EQ(grid->item(row, 1)->text(), c.names[row - 1]) << c.format;
    }
    QFile::remove(music + "a.mp3");
    QFile::remove(music + "b.mp3");
    background_->FillMusicList(music, 1);
    EXPECT_EQ(background_->Music_List->rowCount(), 1);
}

class MusicPreview : public MediaPages {
protected:
    void SetUp() override {
        main_->Folders.MusicDir = root_ + "music/";
        // The checks look at the player's source and state, so no file needs to decode; broken.mp3
        // is refused by the player.
        WriteFile(main_->Folders.MusicDir + "broken.mp3", std::string(2000, '\x55'));
        WriteFile(main_->Folders.MusicDir + "song.mp3", "placeholder");
        background_->FillMusicList(main_->Folders.MusicDir, 1);
    }
    QStringList Marks() const {
        QStringList marks;
        for (int row = 0; row < background_->Music_List->rowCount(); ++row)
            marks << background_->Music_List->item(row, 0)->text();
        return marks;
    }
};

TEST_F(MusicPreview, ChoosingARowPlaysItAndRowZeroClearsTheMusic) {
    maker::SoundPlayer* player = background_->MediaPlayer1();
    background_->Music_ListClick(2);  // song.mp3
    EXPECT_EQ(player->Source(), QUrl::fromLocalFile(main_->Folders.MusicDir + "song.mp3"));
    EXPECT_EQ(Marks(), QStringList({"0", "0", "1"}));
    EXPECT_EQ(background_->ChosenMusicRow(), 2);
    // Until the player has refused the file, it is the project's music.
    if (!player->Failed()) {
        EXPECT_EQ(main_->CurrentProject->Music(), main_->Folders.MusicDir + "song.mp3");
    }
    background_->Music_ListClick(0);
    EXPECT_EQ(Marks(), QStringList({"1", "0", "0"}));
    EXPECT_EQ(main_->CurrentProject->Music(), QString());
    EXPECT_EQ(player->PlaybackState(), maker::SoundPlayer::State::Stopped);
}

TEST_F(MusicPreview, AFileThePlayerCannotOpenShowsItsErrorAndKeepsTheMusic) {
    main_->CurrentProject->SetMusic("/earlier/choice.mp3");
    maker::SoundPlayer* player = background_->MediaPlayer1();
    background_->Music_ListClick(1);  // broken.mp3
    EXPECT_EQ(player->Source(), QUrl::fromLocalFile(main_->Folders.MusicDir + "broken.mp3"));
    QStringList errors;
    if (player->Failed()) errors << player->ErrorString();
    // On a machine without sound output a note says so once, before the file's own error.
    const int note = !player->OutputAvailable() && errors.isEmpty() ? 1 : 0;
    const auto fileErrors = [&] { return messages_.mid(note); };
    ASSERT_TRUE(WaitFor([&] { return !fileErrors().isEmpty(); }, 10000));
    WaitFor([] { return false; }, 300);  // later errors of the same file
    messages_ = fileErrors();
    EXPECT_EQ(messages_.size(), 1);
    if (!errors.isEmpty()) {
        EXPECT_EQ(messages_[0], errors[0]);
    }
    EXPECT_EQ(main_->CurrentProject->Music(), "/earlier/choice.mp3");
    EXPECT_EQ(player->PlaybackState(), maker::SoundPlayer::State::Stopped);
}

// Without a sound output the preview is silent: the author is told once, and the music is
// chosen all the same.
TEST_F(MusicPreview, ASilentPreviewIsExplainedOnceAndTheMusicStaysChosen) {
    if (background_->MediaPlayer1()->OutputAvailable()) GTEST_SKIP() << "this machine has a sound output";
    background_->Music_ListClick(2);  // song.mp3
    background_->Music_ListClick(2);
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("声音输出"))) << messages_[0].toStdString();
    EXPECT_EQ(messages_.filter(QStringLiteral("声音输出")).size(), 1);
}

TEST_F(MusicPreview, CustomMusicUsesTheAudioFormatFilterAndIgnoresMissingFiles) {
    main_->Settings.AudioFormat = "MP3 music|*.mp3|Windows media|*.wma";
    QString filterSeen;
    QString answer = root_ + "gone.mp3";
    auto previous = maker::SetFileAnswer([&](maker::FileDialogKind, const QString& filter, const QString&) {
        filterSeen = filter;
        return answer;
    });
    background_->Btn_BrowseMusic->click();
    EXPECT_EQ(filterSeen, "MP3 music|*.mp3|Windows media|*.wma");
    EXPECT_EQ(main_->CurrentProject->Music(), QString());
    answer = main_->Folders.MusicDir + "song.mp3";
    background_->Btn_BrowseMusic->click();
    EXPECT_EQ(main_->CurrentProject->Music(), answer);
    EXPECT_EQ(background_->edtmusic->text(), answer);
    EXPECT_EQ(background_->MediaPlayer1()->PlaybackState(), maker::SoundPlayer::State::Stopped);
    maker::SetFileAnswer(previous);
}

// Sound comes from the media module, loaded the first time a page plays or records: the maker
// itself does not link Qt Multimedia, and a missing or foreign module is said in words.
QString ProgramFolder() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
}

TEST(MediaModule, TheMakerStartsWithoutQtMultimedia) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {ProgramFolder() + QStringLiteral("/QBKMaker")});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt6Multimedia"))) << needed.toStdString();
}

TEST(MediaModule, AMissingOrForeignModuleIsNamedAndTheProgramFoldersOneIsTaken) {
    testing_support::ScratchDir dir;
    const QString empty = maker_test::FolderOf(dir) + QStringLiteral("empty");
    const QString foreign = maker_test::FolderOf(dir) + QStringLiteral("foreign");
    QDir().mkpath(empty);
    QDir().mkpath(foreign);
    // A library of another kind under the module's name.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"),
                            foreign + QStringLiteral("/libQBKMakerMedia.so")));
    QString error;
    EXPECT_EQ(maker::LoadMediaModule({empty}, &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("libQBKMakerMedia.so is missing beside the program"))) << error.toStdString();
    EXPECT_EQ(maker::LoadMediaModule({foreign}, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("is not the maker's media module"))) << error.toStdString();

    const maker::MediaModuleEntry* module = maker::LoadMediaModule({empty, foreign, ProgramFolder()}, &error);
    ASSERT_NE(module, nullptr) << error.toStdString();
    // A player of the module: a file it cannot decode fails, with the player's own words.
    const QString broken = maker_test::FolderOf(dir) + QStringLiteral("broken.mp3");
    maker_test::WriteFile(broken, std::string(2000, '\x55'));
    std::unique_ptr<maker::SoundPlayer> player(module->makePlayer());
    int errors = 0;
    player->OnError([&] { ++errors; });
    player->SetSource(QUrl::fromLocalFile(broken));
    player->Play();
    EXPECT_EQ(player->Source(), QUrl::fromLocalFile(broken));
    ASSERT_TRUE(WaitFor([&] { return player->Failed(); }, 10000));
    EXPECT_GE(errors, 1);
    EXPECT_FALSE(player->ErrorString().isEmpty());
}

}  // namespace
