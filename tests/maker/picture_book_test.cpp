// Flash books and picture books on the Flash page of the real main window: the movie import, the
// picture-book list (imports, selection, label, moves, removal, pop-up menu), the preview over the
// editor, the library loader and a picture book made from the make page and read back page by
// page with the container library.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QImageReader>
#include <QLibrary>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "book_library.h"
#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "maker_app_fixtures.h"
#include "book_reader.h"
#include "maker_window.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/txt_page_flash.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "project/project_keeper.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TTxtPageFlash;
using maker_test::FolderOf;
using maker_test::WritePicture;

const char16_t* Wide(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

class PictureBook : public maker_test::MakerWindow {
protected:
    // The window; withLibrary puts the container library into its program folder.
    void Start(bool withLibrary = true) {
        if (withLibrary) LinkProgramFiles({"libOmbrevix.so"});
        StartWindow();
        page_ = main_->PageEditQBKFile->TxtPageFlash;
        list_ = page_->List_eBOOKPicLib;
    }
    void StartPictureBook() {
        Start();
        main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("5"));
    }
    // Pictures of distinct colours in a folder of their own; names with a ".png" are real PNGs.
    QString Folder(const QString& name, const QStringList& files) {
        const QString folder = root_ + name + "/";
        int hue = 0;
        for (const QString& file : files) WritePicture(folder + file, 40, 30, QColor::fromHsv(hue += 50, 255, 255));
        return folder;
    }
    void Import(const QString& folder) {
        folderAnswer_ = folder;
        page_->Btn_ImporteBOOKPic->click();
    }
    QStringList Names() const {
        QStringList names;
        for (int i = 0; i < list_->topLevelItemCount(); ++i) names << list_->topLevelItem(i)->text(0);
        return names;
    }
    void Select(int index) { list_->setCurrentItem(list_->topLevelItem(index)); }
    QString Label() const { return page_->Lab_eBOOKPageNOa->text(); }

    TTxtPageFlash* page_ = nullptr;
    QTreeWidget* list_ = nullptr;
};

TEST_F(PictureBook, ImportsTakeJpegBmpAndPngAndConcatenate) {
    StartPictureBook();
    EXPECT_TRUE(page_->Panel_ImporteBOOKPic->isVisibleTo(main_.get()));
    EXPECT_EQ(Label(), "0/0");
    Import(Folder("one", {"a.JPG", "b.jpeg", "c.png", "d.bmp"}));
    EXPECT_TRUE(folderTitle_.isEmpty());
    EXPECT_EQ(folderOwner_, page_->Panel_ImporteBOOKPic);
    EXPECT_EQ(Names(), (QStringList{"a.JPG", "b.jpeg", "c.png", "d.bmp"}));
    EXPECT_EQ(list_->topLevelItem(2)->text(1), root_ + "one/");
    EXPECT_EQ(page_->SelectedIndex(), 0);
    EXPECT_EQ(Label(), "1/4");
    EXPECT_FALSE(page_->Image_eBOOKPreview->Picture().isNull());
    EXPECT_FALSE(main_->Building);

    Select(1);
    EXPECT_EQ(Label(), "2/4");
    Import(Folder("two", {"y.bmp", "x.jpg"}));
    EXPECT_EQ(Names(), (QStringList{"a.JPG", "b.jpeg", "c.png", "d.bmp", "x.jpg", "y.bmp"}));
    EXPECT_EQ(page_->SelectedIndex(), 1);
    EXPECT_EQ(Label(), "2/6");
    EXPECT_EQ(page_->PicturePaths().last(), root_ + "two/y.bmp");

    // Nothing to take, a cancelled browser and a missing folder change nothing.
    for (const QString& answer : {Folder("none", {"n.gif"}), QString(), root_ + "missing/"}) {
        Import(answer);
        EXPECT_EQ(list_->topLevelItemCount(), 6) << answer.toStdString();
        EXPECT_EQ(Label(), "2/6") << answer.toStdString();
    }
}

// A text file named b.jpg became page 2 and the "._IMG_0001.JPG" files of a Mac-formatted stick
// became blank pages; page10 came before page2.
TEST_F(PictureBook, ImportTakesPicturesThatDecodeInNaturalOrderAndNamesTheRest) {
    StartPictureBook();
    const QString folder = Folder("stick", {"page10.jpg", "page2.jpg", "Page1.JPG", "._IMG_0001.JPG"});
    maker_test::WriteFile(folder + "b.jpg", "not a picture at all");
    maker_test::WriteFile(folder + "cut.bmp", "BM");
    maker_test::WriteFile(folder + "notes.txt", "the pictures of the trip");
    Import(folder);
    EXPECT_EQ(Names(), (QStringList{"Page1.JPG", "page2.jpg", "page10.jpg"}));
    ASSERT_EQ(messages_.size(), 1);  // one message for everything left out
    const QStringList lines = messages_.first().split('\n');
    EXPECT_EQ(lines.mid(1), (QStringList{"._IMG_0001.JPG", "b.jpg", "cut.bmp"})) << messages_.first().toStdString();
    EXPECT_EQ(Label(), "1/3");
}

// The label said "0/0" with four pictures listed (and "1/4" with eight) while the message about
// the files left out was on screen; two land.jpg of two folders looked the same in the list.
TEST_F(PictureBook, TheLabelCountsTheImportBeforeItsMessageAndRowsShowTheirFolder) {
    StartPictureBook();
    QStringList labelsAtMessage;
    modalReply_ = [&](QDialog&, const QString&) {
        labelsAtMessage << Label();
        return 1;
    };
    for (const char* name : {"pics", "pics2"}) {
        const QString folder = Folder(name, {"land.jpg", "port.jpg"});
        maker_test::WriteFile(folder + "broken.jpg", "not a picture");
        Import(folder);
    }
    EXPECT_EQ(labelsAtMessage, (QStringList{"1/2", "1/4"}));
    EXPECT_EQ(Label(), "1/4");

    // Rows 0 and 2 are both "land.jpg"; the second line names the folder, so they differ.
    ASSERT_EQ(Names(), (QStringList{"land.jpg", "port.jpg", "land.jpg", "port.jpg"}));
    EXPECT_NE(list_->topLevelItem(0)->toolTip(0), list_->topLevelItem(2)->toolTip(0));
    list_->clearSelection();
    list_->resize(140, 474);
    const QRect first = list_->visualItemRect(list_->topLevelItem(0));
    const QRect third = list_->visualItemRect(list_->topLevelItem(2));
    ASSERT_GE(first.height(), 2 * list_->fontMetrics().height()) << "room for the folder line";
    const QImage shot = list_->viewport()->grab().toImage();
    const QImage a = shot.copy(first);
    const QImage b = shot.copy(third);
    const QImage nameA = a.copy(0, 0, a.width(), a.height() / 2);
    const QImage nameB = b.copy(0, 0, b.width(), b.height() / 2);
    EXPECT_EQ(nameA, nameB) << "the same name";
    EXPECT_NE(a, b) << "the folder line tells them apart";
}

// A picture that went before the make was skipped with a library message, then "made
// successfully" for a shorter book.
TEST_F(PictureBook, PicturesGoneBeforeTheMakeAreNamedAndTheAuthorChooses) {
    StartPictureBook();
    const QString folder = Folder("pics", {"p1.jpg", "p2.jpg", "p3.jpg"});
    Import(folder);
    ASSERT_TRUE(QFile::remove(folder + "p2.jpg"));
    maker_test::WriteFile(folder + "p3.jpg", "overwritten by something else");
    main_->Btn_Next->click();
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Trip"));
    main_->PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Lin"));
    saveAnswer_ = root_ + "Trip.QBK";
    int choice = 2;  // stop
    modalReply_ = [&](QDialog&, const QString&) { return choice; };
    main_->PageBuildQBKFile->suiImageButton16->click();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.first().split('\n').mid(1), (QStringList{folder + "p2.jpg", folder + "p3.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(saveAnswer_));
    EXPECT_EQ(openDialogs_ + saveDialogs_, 0);
    EXPECT_NE(main_->CurrentProject, nullptr);
    EXPECT_FALSE(main_->Building);

    choice = 1;  // without them
    main_->PageBuildQBKFile->suiImageButton16->click();
    ASSERT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
    EXPECT_TRUE(messages_.last().startsWith("Trip.QBK "));
    QLibrary library(maker_test::ProgramBinDir() + "libOmbrevix.so");
    ASSERT_TRUE(library.load());
    const auto getData = reinterpret_cast<int (*)(const char16_t*, const char16_t*, int, int)>(library.resolve("GetData"));
    ASSERT_NE(getData, nullptr);
    const QString out = root_ + "out/";
    QDir().mkpath(out);
    EXPECT_EQ(getData(Wide(saveAnswer_), Wide(out), 0, 1), 1);
    EXPECT_EQ(maker_test::ReadFile(out + "~TolvoSwap0.swp"), maker_test::ReadFile(folder + "p1.jpg"));
    ASSERT_EQ(getData(Wide(saveAnswer_), Wide(out), 1, 1), 1);
    EXPECT_FALSE(QFileInfo::exists(out + "~TolvoSwap1.swp")) << "one page only";
}

TEST_F(PictureBook, MovesAndTheMenuFollowTheSelection) {
    StartPictureBook();
    Import(Folder("pics", {"p0.jpg", "p1.jpg", "p2.jpg"}));
    struct Case {
        int selected;
        int tag;
        bool byMenu;
        QStringList order;
        int nowSelected;
        QString label;
    };
    const QStringList unchanged{"p0.jpg", "p1.jpg", "p2.jpg"};
    const Case cases[] = {
        {0, 0, false, unchanged, 0, "1/3"},  // the first item cannot go up
        {2, 1, true, unchanged, 2, "3/3"},   // nor the last down
        {1, 0, false, {"p1.jpg", "p0.jpg", "p2.jpg"}, 0, "1/3"},
        {1, 1, true, {"p0.jpg", "p2.jpg", "p1.jpg"}, 2, "3/3"},
    };
    for (const Case& c : cases) {
        list_->clear();
        Import(root_ + "pics/");
        Select(c.selected);
        if (c.byMenu)
            (c.tag == 0 ? page_->N1 : page_->N2)->trigger();
        else
            (c.tag == 0 ? page_->Btn_eBOOKMoveUp : page_->Btn_eBOOKMoveDown)->click();
        SCOPED_TRACE(testing::Message() << "selected " << c.selected << " tag " << c.tag);
        EXPECT_EQ(Names(), c.order);
        EXPECT_EQ(page_->PicturePaths()[c.nowSelected], root_ + "pics/" + c.order[c.nowSelected]);
        EXPECT_EQ(page_->SelectedIndex(), c.nowSelected);
        EXPECT_EQ(list_->selectedItems().size(), 1);
        EXPECT_EQ(Label(), c.label);
    }

    // The pop-up menu's items by the selection: none, first, middle, last.
    struct Enabled {
        int selected;
        bool front, back, remove;
    };
    for (const Enabled& e : {Enabled{-1, false, false, false}, Enabled{0, false, true, true},
                             Enabled{1, true, true, true}, Enabled{2, true, false, true}}) {
        list_->clearSelection();
        if (e.selected >= 0) Select(e.selected);
        emit page_->PMenu_eBOOKLib->aboutToShow();
        EXPECT_EQ(page_->N1->isEnabled(), e.front) << e.selected;
        EXPECT_EQ(page_->N2->isEnabled(), e.back) << e.selected;
        EXPECT_EQ(page_->N3->isEnabled(), e.remove) << e.selected;
    }
    EXPECT_EQ(page_->N3->text(), "移除");
}

TEST_F(PictureBook, RemoveTakesTheSelectedPicturesOut) {
    StartPictureBook();
    Import(Folder("pics", {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}));
    Select(1);
    list_->topLevelItem(2)->setSelected(true);
    QTest::keyClick(list_, Qt::Key_Delete);
    EXPECT_EQ(Names(), (QStringList{"p0.jpg", "p3.jpg"}));
    EXPECT_EQ(page_->SelectedIndex(), 1);
    EXPECT_EQ(Label(), "2/2");

    Select(1);
    page_->N3->trigger();  // the last one: the one before it takes the selection
    EXPECT_EQ(Names(), QStringList{"p0.jpg"});
    EXPECT_EQ(Label(), "1/1");
    page_->N3->trigger();
    EXPECT_EQ(list_->topLevelItemCount(), 0);
    EXPECT_EQ(Label(), "0/0");
    EXPECT_TRUE(page_->Image_eBOOKPreview->Picture().isNull());
    page_->N3->trigger();  // nothing selected: nothing happens
    EXPECT_EQ(Label(), "0/0");
}

TEST(PreviewPlacement, ShrinksALargePictureKeepingItsShape) {
    struct Case {
        QSize picture;
        QRect expected;
    } cases[] = {
        {{1200, 400}, {0, 168, 880, 293}},  // too wide: shrunk to the width, centred down
        {{400, 1000}, {314, 0, 252, 630}},  // a portrait scan stays upright and narrow
        {{2000, 2000}, {125, 0, 630, 630}},
        {{881, 630}, {0, 0, 880, 629}},
        {{101, 31}, {389, 299, 101, 31}},   // small: its own size; odd remainders round down
    };
    for (const Case& c : cases)
        EXPECT_EQ(maker::PreviewPlacement(c.picture, {880, 630}), c.expected) << c.picture.width();
}

TEST_F(PictureBook, PreviewCoversTheEditorAndShrinksAWidePictureKeepingItsShape) {
    StartPictureBook();
    const QString folder = root_ + "wide/";
    WritePicture(folder + "wide.bmp", 1200, 400, Qt::blue);
    Import(folder);
    maker::TPageEditQBKFile* edit = main_->PageEditQBKFile;
    EXPECT_EQ(edit->Panel_eBOOKImage->geometry(), edit->Panel_Editor->geometry());
    const QImage shown = page_->Image_eBOOKPreview->Picture().toImage();
    ASSERT_EQ(shown.size(), QSize(880, 630));
    for (const QPoint& inside : {QPoint(0, 169), QPoint(879, 459), QPoint(440, 300)})
        EXPECT_EQ(shown.pixelColor(inside), QColor(Qt::blue)) << inside.x() << "," << inside.y();
    for (const QPoint& outside : {QPoint(0, 166), QPoint(879, 462)})
        EXPECT_EQ(shown.pixelColor(outside), QColor(Qt::white)) << outside.x() << "," << outside.y();

    main_->suiImageButton67->click();  // back to the menu: the list and its preview are reset
    EXPECT_EQ(list_->topLevelItemCount(), 0);
    EXPECT_TRUE(page_->Image_eBOOKPreview->Picture().isNull());
    EXPECT_EQ(Label(), "0/0");
}

TEST(BookLibrary, WithoutALibraryEveryCallAnswersZero) {
    maker::LoadBookLibrary(QStringLiteral("/nonexistent/libOmbrevix.so"));
    EXPECT_FALSE(maker::BookLibraryLoaded());
    EXPECT_EQ(maker::StartTarJpg(), 0);
    EXPECT_EQ(maker::AddJpgFile(QStringLiteral("/tmp/a.jpg")), 0);
    EXPECT_EQ(maker::TarJpg("/tmp/x.qbk", "a", "b", {}, {}, 0, 1, 0, {}), 0);
    maker::UnloadBookLibrary();
    EXPECT_FALSE(maker::BookLibraryLoaded());
}

TEST_F(PictureBook, MakeWithoutTheLibraryFails) {
    Start(false);
    main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("5"));
    Import(Folder("pics", {"p0.jpg"}));
    main_->Btn_Next->click();
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Lost"));
    main_->PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Lin"));
    saveAnswer_ = root_ + "Lost.QBK";
    main_->PageBuildQBKFile->suiImageButton16->click();
    EXPECT_EQ(messages_.join('|'), "QBK文件制作失败[ErrorCode : 0]");
    EXPECT_FALSE(QFileInfo::exists(saveAnswer_));
    EXPECT_NE(main_->CurrentProject, nullptr);
    EXPECT_FALSE(main_->Building);
    EXPECT_FALSE(maker::BookLibraryLoaded());
}

TEST_F(PictureBook, MadeFromTheMakePageAndReadBackPageByPage) {
    StartPictureBook();
    maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
    const auto make = [&] {
        main_->Btn_Next->click();
        build->Edit_BookName->setText(QStringLiteral("Album"));
        build->Edit_AuthorName->setText(QStringLiteral("Lin"));
        build->suiImageButton16->click();
    };
    make();  // an empty list is refused before any target is asked for
    EXPECT_EQ(messages_.join('|'), "请导入文件");
    EXPECT_EQ(openDialogs_ + saveDialogs_, 0);
    main_->Btn_Prior->click();

    const QString readerDir = root_ + "reader/Reader/QBK/";
    QDir().mkpath(readerDir);
    main_->Registry().SetString(platform::RegistryRoot::CurrentUser, u"Software\\Ombrevix\\Tolvo\\Reader",
                                u"Path", (root_ + "reader/QBKReader").toStdU16String());
    Import(Folder("one", {"p0.jpg", "p1.bmp"}));
    Import(Folder("two", {"q0.jpeg"}));
    Select(2);
    page_->Btn_eBOOKMoveUp->click();
    const QStringList pages = page_->PicturePaths();
    ASSERT_EQ(pages, (QStringList{root_ + "one/p0.jpg", root_ + "two/q0.jpeg", root_ + "one/p1.bmp"}));
    messages_.clear();
    // A second click while the pictures are packed (the window takes input meanwhile) is ignored.
    QTimer::singleShot(0, build->suiImageButton16, &QAbstractButton::click);
    make();
    const QString book = readerDir + "Album.QBK";
    ASSERT_TRUE(QFileInfo::exists(book)) << messages_.join('|').toStdString();
    EXPECT_EQ(messages_.join('|'), "Album.QBK 制作成功，已经保存至Tolvo Reader→我的书柜→书籍管理！");
    // The author stays on the made project (its list, its make page) for a correction.
    EXPECT_NE(main_->CurrentProject, nullptr);
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(list_->topLevelItemCount(), 3);
    EXPECT_FALSE(main_->BookBuilt);
    EXPECT_FALSE(main_->Building);
    EXPECT_FALSE(maker::BookLibraryLoaded());

    QLibrary library(maker_test::ProgramBinDir() + "libOmbrevix.so");
    ASSERT_TRUE(library.load());
    using GetData = int (*)(const char16_t*, const char16_t*, int, int);
    using GetText = int (*)(const char16_t*, char16_t*);
    using GetInt = int (*)(const char16_t*, int*);
    const auto getData = reinterpret_cast<GetData>(library.resolve("GetData"));
    const auto getName = reinterpret_cast<GetText>(library.resolve("GetBookName"));
    const auto getType = reinterpret_cast<GetInt>(library.resolve("GetMatType"));
    ASSERT_TRUE(getData && getName && getType);
    int type = 0;
    getType(Wide(book), &type);
    EXPECT_EQ(type, 2);
    char16_t name[64] = {};
    ASSERT_EQ(getName(Wide(book), name), 1);
    EXPECT_EQ(QString::fromUtf16(name), "Album");
    const QString out = root_ + "out/";
    QDir().mkpath(out);
    for (int i = 0; i <= pages.size(); ++i) {
        ASSERT_EQ(getData(Wide(book), Wide(out), i, 1), 1) << i;
        const QString swap = out + QStringLiteral("~TolvoSwap%1.swp").arg(i);
        if (i == pages.size()) {
            EXPECT_FALSE(QFileInfo::exists(swap)) << "a page beyond the pictures";
        } else {
            EXPECT_EQ(maker_test::ReadFile(swap), maker_test::ReadFile(pages[i])) << i;
        }
    }
}

// The make page showed the first picture as the cover of a book that had none, and its size as
// the sum of the picture files (5.57 MB for a book of 410 KB: PNG pages go in as JPEG copies).
// Its "OK" then went to the menu and dropped the unsaved project without a question.
TEST_F(PictureBook, TheMadeBookHoldsTheCoverShownAndTheSizeSaidAndTheProjectStays) {
    StartPictureBook();
    const QString folder = root_ + "pics/";
    QImage wide(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x) wide.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    QDir().mkpath(folder);
    ASSERT_TRUE(wide.save(folder + "a.png"));  // a large PNG: a JPEG copy in the book, and the cover
    WritePicture(folder + "b.jpg", 40, 30, Qt::blue);
    WritePicture(folder + "c.bmp", 300, 200, Qt::green);
    Import(folder);
    main_->Btn_Next->click();
    maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
    ASSERT_EQ(Page(), 4);
    EXPECT_FALSE(build->Image_CoverPreview->Picture().isNull()) << "the first picture as the cover";
    const QString said = build->Lab_BookSize->text();
    build->Edit_BookName->setText(QStringLiteral("Land and sea"));
    build->Edit_AuthorName->setText(QStringLiteral("Lin"));
    saveAnswer_ = root_ + "Land and sea.QBK";
    build->suiImageButton16->click();
    ASSERT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
    const qint64 size = QFileInfo(saveAnswer_).size();
    EXPECT_EQ(maker::PictureBookBytes(page_->PicturePaths()), size);
    EXPECT_EQ(said, QLocale::system().formattedDataSize(size, 2, QLocale::DataSizeTraditionalFormat));
    qint64 files = 0;
    for (const QString& picture : page_->PicturePaths()) files += QFileInfo(picture).size();
    EXPECT_NE(said, QLocale::system().formattedDataSize(files, 2, QLocale::DataSizeTraditionalFormat))
        << "not the sum of the files";

    const maker_test::BookReader book(maker_test::ProgramBinDir() + "libOmbrevix.so", saveAnswer_);
    ASSERT_TRUE(book.Loaded());
    const QString cover = root_ + "cover.jpg";
    ASSERT_EQ(book.Extract("GetCoverImage", cover), 1);
    const QImage coverImage(cover);
    ASSERT_FALSE(coverImage.isNull()) << "the book has the cover the make page showed";
    EXPECT_EQ(coverImage.size(), QSize(600, 450)) << "the first picture fitted into the cover size";
    EXPECT_EQ(book.Count(), 3);

    // Still on the made project: its name stays, and a second make is possible.
    EXPECT_NE(main_->CurrentProject, nullptr);
    EXPECT_EQ(Page(), 4);
    EXPECT_EQ(build->Edit_BookName->text(), "Land and sea");
    // Leaving it asks, like every other way out of a project with unsaved changes.
    int questions = 0;
    int answer = maker::TFrm_LeaveProject::kCancel;
    modalReply_ = [&](QDialog& dialog, const QString&) {
        if (qobject_cast<maker::TFrm_LeaveProject*>(&dialog) != nullptr) ++questions;
        return answer;
    };
    main_->suiImageButton67->click();  // the book-type button
    EXPECT_EQ(questions, 1);
    EXPECT_NE(main_->CurrentProject, nullptr);
    answer = maker::TFrm_LeaveProject::kDiscard;
    main_->suiImageButton67->click();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(main_->CurrentProject, nullptr);
    EXPECT_EQ(Page(), 0);
}

TEST_F(PictureBook, FlashImportSetsTheProjectsMovie) {
    Start();
    main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("3"));
    ASSERT_NE(main_->Editor(), nullptr);
    EXPECT_FALSE(page_->Panel_ImporteBOOKPic->isVisibleTo(main_.get()));
    const QString movie = maker_test::ProgramBinDir() + "samples/sample.swf";
    openAnswer_.clear();  // cancelled: nothing changes
    page_->Btn_ImportSwf->click();
    EXPECT_EQ(fileFilters_.value(fileFilters_.size() - 1), "shockwave Swf|*.swf");
    EXPECT_TRUE(main_->CurrentProject->FlashMovie().isEmpty());
    openAnswer_ = movie;
    page_->Btn_ImportSwf->click();
    EXPECT_EQ(main_->CurrentProject->FlashMovie(), movie);
    // The editor holds the movie: a Flash book can now be made.
    main_->Btn_Next->click();
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Film"));
    main_->PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Lin"));
    saveAnswer_ = root_ + "Film.QBK";
    main_->PageBuildQBKFile->suiImageButton16->click();
    EXPECT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
}

// The make page of a Flash book whose movie gives no picture showed no cover and said nothing.
TEST_F(PictureBook, AFlashBookWithoutASnapshotGetsTheDefaultCoverAndSaysSo) {
    WritePicture(app_ + "QBKResource/DefualtCover/cover.jpg", 44, 63, Qt::darkGreen);
    Start();
    main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("3"));
    openAnswer_ = root_ + "gone.swf";
    maker_test::WriteMovie(openAnswer_, 550, 400, 10);
    page_->Btn_ImportSwf->click();
    ASSERT_TRUE(QFile::remove(openAnswer_));  // the movie cannot be played for its first picture
    main_->Btn_Next->click();
    EXPECT_EQ(messages_, QStringList{QStringLiteral("无法从Flash影片取得封面图片，书籍使用默认封面。")});
    const QString cover = main_->CurrentProject->Cover();
    EXPECT_EQ(QImage(cover).pixelColor(20, 30), QColor(Qt::darkGreen));
    EXPECT_FALSE(main_->PageBuildQBKFile->Image_CoverPreview->Picture().isNull());
}

}  // namespace
