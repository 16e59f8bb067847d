// What the author chooses is what the book gets, and what the window shows is what the project
// holds: categories, text attributes, the background page's marks, the two picture lists, turns,
// names, where a book goes, the settings, previews and the page strip. The real main window with
// the real editor control and container library; books are read back through the library.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <tuple>

#include "book_reader.h"
#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "frm_system_set.h"
#include "maker_app_fixtures.h"
#include "media/qbk_image_list.h"
#include "pages/page_background_set.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_font.h"
#include "pages/txt_page_import.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/txt_page_textbox.h"
#include "color_box.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "tbook_type.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TQBK;
using maker_test::FolderOf;
using maker_test::WriteFile;
using maker_test::WritePicture;

// cleanPath resolves the ".." and drops a slash at the end, so one is added back; callers append
// file names to the result directly.
QString BinDir() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")) + u'/';
}

// Runs the event loop by hand, so that timers and loading driven by events go on while a test
// waits. The condition is tested before the clock: one that already holds returns true at once,
// and after ms milliseconds without success the answer is false, which the caller has to assert.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        // The 20 bounds one round in milliseconds, so a busy queue cannot hold back the next look
        // at the condition for long.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Tolerant on purpose, because scaling and JPEG shift the colours a little. Transparent pixels do
// not count, and neither does a default QColor, whose red is 0.
bool Reddish(QColor c) { return c.alpha() > 200 && c.red() > 180 && c.green() < 90 && c.blue() < 90; }

// A picture with a red top half and a blue bottom half.
void WriteSplitPicture(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Rows 0 to height / 2 - 1 become red. For the 80 by 80 picture used below these are rows 0 to
    // 39, with rows 40 to 79 left blue.
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, Qt::red);
    // QImage::save does not create folders, so the one above the file has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A failed assertion here leaves only this helper; the test that called it is marked as failed
    // but runs on.
    ASSERT_TRUE(image.save(path, "BMP"));
}

// Gives each test its own program folder, registry and user folder inside a scratch folder, and
// answers the dialogs a user would have to answer. A test first writes the files the window reads
// at its start, then calls Start, then works the window's own buttons and compares the project,
// the widgets or the finished book.
class AuthorChoices : public testing::Test {
protected:
    AuthorChoices()
        : lang_("LANG", "zh_CN.UTF-8"), all_("LC_ALL", std::nullopt), engine_("QBK_FLASH_ENGINE", "off"),
          registry_("QBK_REGISTRY_DIR", (dir_ / "registry").string()) {
        // Used as a plain prefix from here on, as in root_ + "app/", so it has to end with a
        // slash.
        root_ = FolderOf(dir_);
        app_ = root_ + "app/";
        QDir().mkpath(app_);
        // Links instead of copies: the program finds its library and resources in app_, while
        // tests can put their own Language.sys or QBKResource beside them without writing into the
        // build's folder.
        for (const char* name : {"libOmbrevix.so", "QBK_GB.RES", "QBK_En.RES", "QBK_Big.RES", "TextDocTest.txt",
                                 "Img_Button_GB", "Img_Button_En"})
            QFile::link(BinDir() + name, app_ + name);
        // Category 3 with three entries, 5 with one, 7 with none.
        WriteFile(app_ + "BookSort_GB.ini",
                  "[3]\nClass_one_Name=Novel\n31=Romance\n32=Crime\n33=Poems\n"
                  "[5]\nClass_one_Name=Travel\n51=Asia\n"
                  "[7]\nClass_one_Name=Science\n");
        // Takes the place of showing a dialog, so that no test stops for a user. What the dialog
        // said is recorded by kind: the text of both sorts of message box goes to messages_, the
        // class name of any other dialog to dialogs_. The same 1 is returned to all of them.
        previousModal_ = maker::SetModalAnswer([this](QDialog& dialog) {
            if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog)) {
                messages_ << box->Memo1->toPlainText();
                // findChild gives null for a message box without this button, so showButtons_
                // grows only for those that offer it. The click comes before the answer is
                // returned, while the box still exists.
                if (auto* show = box->findChild<QPushButton*>("Btn_ShowInFolder")) {
                    showButtons_ << show->text();
                    if (showInFolder_) show->click();
                }
            } else if (auto* plain = qobject_cast<QMessageBox*>(&dialog)) {
                messages_ << plain->text();
            } else {
                // The class name includes its namespace, which is why a test compares with
                // "maker::TFrm_SystemSet".
                dialogs_ << dialog.metaObject()->className();
            }
            return 1;
        });
        // The answers are read when the dialog is asked for, not when this is installed, so a test
        // sets openAnswer_ or saveAnswer_ just before the click that needs it. For kinds other
        // than Open the proposed name is kept in suggested_.
        previousFile_ = maker::SetFileAnswer([this](maker::FileDialogKind kind, const QString&, const QString& name) {
            if (kind == maker::FileDialogKind::Open) return openAnswer_;
            suggested_ = name;
            return saveAnswer_;
        });
        previousFolder_ = maker::SetFolderAnswer([this](const QString&, QWidget*, const QString&) { return folderAnswer_; });
        // Links are collected rather than opened, which keeps a file manager from starting and
        // lets a test compare the address.
        previousOpener_ = maker::SetUrlOpener([this](const QString& url) { opened_ << url; });
    }
    ~AuthorChoices() override {
        // The window goes first, while the answers it may still ask for are in place. The answers
        // hold a pointer to this fixture, so they have to be replaced by the earlier ones before
        // the fixture is gone.
        main_.reset();
        maker::SetModalAnswer(previousModal_);
        maker::SetFileAnswer(previousFile_);
        maker::SetFolderAnswer(previousFolder_);
        maker::SetUrlOpener(previousOpener_);
    }

    // Not part of the constructor, so that a test can prepare Language.sys, backgrounds or the
    // environment beforehand. It may run again in one test after main_.reset(); registry and user
    // folder stay the same, so the second window finds what the first one stored.
    void Start() {
        maker::TStartOptions options;
        options.AppDir = app_;
        options.AppDirWritable = true;
        options.UserDataDir = root_ + "user/";
        // The same folder that QBK_REGISTRY_DIR names in the constructor.
        options.RegistryDir = root_ + "registry";
        options.ModuleDir = BinDir();
        main_ = std::make_unique<maker::TFrmMain>(options);
        main_->show();
        ASSERT_NE(main_->Editor(), nullptr);
    }
    // Books go into the reader's bookcase.
    void InstallReader() {
        // Needs the window, because the path is written through its registry, so it comes after
        // Start. The registered path ends in reader/QBKReader, while the books are expected in
        // reader/Reader/QBK/ under the same parent folder.
        readerDir_ = root_ + "reader/Reader/QBK/";
        QDir().mkpath(readerDir_);
        main_->Registry().SetString(platform::RegistryRoot::CurrentUser, u"Software\\Ombrevix\\Tolvo\\Reader",
                                    u"Path", (root_ + "reader/QBKReader").toStdU16String());
    }
    // Sends the command the main menu would send. In these tests "1" starts a text book, "2" a
    // magazine, "3" a Flash book and "5" a picture book.
    void Menu(const char* entry) { main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QLatin1String(entry)); }
    // These shortcuts go through main_, so they are valid only after Start, and a pointer taken
    // from them must not be kept across main_.reset().
    maker::TPageBuildQBKFile* Build() const { return main_->PageBuildQBKFile; }
    maker::TTxtPageFlash* FlashPage() const { return main_->PageEditQBKFile->TxtPageFlash; }
    maker::TPagePictureStoreHouse* Library() const { return main_->PagePictureStore; }
    maker::TQBKImageList* MagLib() const { return main_->PageEditQBKFile->TxtPageMagPicture->QBKImageList_MagLib; }
    // Clicks the make button. The dialogs are answered inside the click, so messages_ and the book
    // can be checked on the next line.
    void Make() { Build()->suiImageButton16->click(); }
    // setText sends no key events. Tests about what the fields accept while typing use
    // QTest::keyClicks instead.
    void Names(const QString& name, const QString& author) {
        Build()->Edit_BookName->setText(name);
        Build()->Edit_AuthorName->setText(author);
    }
    // A picture book of one picture, on its make page.
    void PictureBookOnMakePage() {
        // The folder answer has to be set before the import button is clicked, since the click
        // asks for it. Names are left to the caller, and index 4 of the page control is the make
        // page.
        Menu("5");
        const QString folder = root_ + "pics/";
        WritePicture(folder + "a.bmp", 40, 30, Qt::red);
        folderAnswer_ = folder;
        FlashPage()->Btn_ImporteBOOKPic->click();
        main_->Btn_Next->click();
        ASSERT_EQ(main_->PageControl->currentIndex(), 4);
    }
    // Selects the file in the folder tree first, because adding takes what is selected there.
    void AddToLibrary(const QString& path) {
        Library()->SelectFile(path);
        Library()->Btn_AddPicToLibraryClick();
    }
    // Opens the finished file through the container library in the build's folder, so a check sees
    // what the book holds and not what the window believes it wrote.
    maker_test::BookReader Book(const QString& path) const { return {BinDir() + "libOmbrevix.so", path}; }

    // Declared first because registry_ is built from it: members are initialised in the order of
    // their declaration. It is also destroyed last, after the environment has been put back.
    testing_support::ScratchDir dir_;
    testing_support::ScopedEnv lang_;
    testing_support::ScopedEnv all_;
    testing_support::ScopedEnv engine_;
    testing_support::ScopedEnv registry_;
    QString root_;
    QString app_;
    QString readerDir_;
    QStringList messages_;
    QStringList dialogs_;
    QStringList showButtons_;
    // Addresses the program asked to open, in order.
    QStringList opened_;
    // Set to true, it makes the modal answer press the message's show-in-folder button.
    bool showInFolder_ = false;
    QString openAnswer_;
    QString saveAnswer_;
    QString folderAnswer_;
    QString suggested_;
    std::unique_ptr<maker::TFrmMain> main_;

private:
    // What was installed before this fixture; the destructor puts it back so that tests do not
    // answer each other's dialogs.
    maker::ModalAnswer previousModal_;
    maker::FileAnswer previousFile_;
    maker::FolderAnswer previousFolder_;
    maker::UrlOpener previousOpener_;
};

// --- The book gets what the make page and the attribute step show

TEST_F(AuthorChoices, SecondCategoryListFollowsTheFirstIntoTheBook) {
    Start();
    InstallReader();
    QComboBox* one = Build()->Cmb_Sortone;
    QComboBox* two = Build()->Cmb_SortTwo;
    const auto entries = [two] {
        QStringList names;
        for (int i = 0; i < two->count(); ++i) names << two->itemText(i);
        return names;
    };
    // The entries of section 3 of the BookSort_GB.ini written by the constructor, the first
    // category there.
    ASSERT_EQ(entries(), QStringList({"Romance", "Crime", "Poems"}));
    // The third entry is chosen so that a kept index would be noticed: Travel has a single entry,
    // and index 2 would point past it.
    two->setCurrentIndex(2);
    one->setCurrentIndex(1);
    EXPECT_EQ(entries(), QStringList{"Asia"});
    EXPECT_EQ(two->currentIndex(), 0);
    one->setCurrentIndex(2);  // a category without entries offers none of another's
    EXPECT_EQ(two->count(), 0);
    one->setCurrentIndex(0);
    EXPECT_EQ(entries(), QStringList({"Romance", "Crime", "Poems"}));
    EXPECT_EQ(two->currentIndex(), 0);

    PictureBookOnMakePage();
    one->setCurrentIndex(1);
    Names(QStringLiteral("Trip"), QStringLiteral("Lin"));
    Make();
    ASSERT_TRUE(QFileInfo::exists(readerDir_ + "Trip.QBK")) << messages_.join('|').toStdString();
    // The book stores the key of the chosen entry, not its place in the list. The first list at
    // index 1 is section 5, whose only line is 51=Asia, so the type is 51.
    EXPECT_EQ(Book(readerDir_ + "Trip.QBK").IntOut("GetBookType"), 51);
    // Back at the menu (the made project left, its question answered Discard) both lists start
    // again at their first entries.
    main_->suiImageButton67->click();
    ASSERT_EQ(main_->CurrentProject, nullptr);
    EXPECT_EQ(one->currentIndex(), 0);
    EXPECT_EQ(entries(), QStringList({"Romance", "Crime", "Poems"}));
}

// Follows the attributes on both ways they can take: into the editor when a text is imported, and
// into the file when the book is made. The preview button is left alone because it sends the
// attributes too and would hide a missing step.
TEST_F(AuthorChoices, TextAttributesOnStepTwoReachTheBookWithoutAPreview) {
    Start();
    InstallReader();
    // Four different values, so that two swapped sides would show.
    main_->Settings.MargL = 31;
    main_->Settings.MargR = 32;
    main_->Settings.MargT = 33;
    main_->Settings.MargB = 34;
    Menu("1");
    main_->Btn_Next->click();  // step 2: attributes
    maker::TTxtPageFont* font = main_->PageEditQBKFile->TxtPageFont;
    // findText gives -1 for a text the list lacks, and index -1 clears the box; the sizes and
    // spacings used here must therefore be among the entries offered.
    font->Cmb_FontSizea->setCurrentIndex(font->Cmb_FontSizea->findText("28"));
    font->Cmb_LindeSpace->setCurrentIndex(font->Cmb_LindeSpace->findText("14"));
    font->Cmb_CharSpace->setCurrentIndex(font->Cmb_CharSpace->findText("5"));
    main_->Btn_Next->click();  // step 3, no preview looked at
    QString text;
    // Twelve characters, 300 times: 3600 characters, enough for more than the two pages the test
    // asks for below.
    for (int i = 0; i < 300; ++i) text += QStringLiteral("春眠不觉晓，处处闻啼鸟。");
    WriteFile(root_ + "poem.txt", text.toStdString());
    openAnswer_ = root_ + "poem.txt";
    main_->PageEditQBKFile->findChild<QAbstractButton*>("suiImageButton18")->click();
    ASSERT_GT(main_->Editor()->GetTotalPage(), 2) << messages_.join('|').toStdString();
    EXPECT_EQ(main_->Editor()->LeftMargin(), 31);
    EXPECT_EQ(main_->Editor()->RightMargin(), 32);
    EXPECT_EQ(main_->Editor()->TopMargin(), 33);
    EXPECT_EQ(main_->Editor()->BottomMargin(), 34);
    // Changed again after the import: the make sends what the step shows now.
    main_->Btn_Prior->click();
    // Line spacing goes from 14 to 12 after the text has been laid out. The 12 read from the book
    // at the end shows that the make used the later value, while size 28 and character spacing 5
    // come from the first choice.
    font->Cmb_LindeSpace->setCurrentIndex(font->Cmb_LindeSpace->findText("12"));
    main_->Btn_Next->click();
    main_->Btn_Next->click();
    Names(QStringLiteral("Poem"), QStringLiteral("Meng"));
    Make();
    const QString path = readerDir_ + "Poem.QBK";
    ASSERT_TRUE(QFileInfo::exists(path)) << messages_.join('|').toStdString();
    const maker_test::BookReader book = Book(path);
    EXPECT_EQ(book.IntOut("GetFontSize"), 28);
    EXPECT_EQ(book.IntOut("GetLineSpace"), 12);
    EXPECT_EQ(book.IntOut("GetCharacterSpace"), 5);
}

// A style chosen after the import lays the text out again when editing resumes: the editor shows
// the pages a fresh import in that style gives, and the cover stays.
TEST_F(AuthorChoices, AStyleChosenAfterTheImportReachesTheEditorsPages) {
    Start();
    Menu("1");
    main_->Btn_Next->click();  // step 2: attributes
    main_->Btn_Next->click();  // step 3
    QString text;
    for (int i = 0; i < 400; ++i) text += QStringLiteral("春眠不觉晓，处处闻啼鸟。");
    WriteFile(root_ + "poem.txt", text.toStdString());
    openAnswer_ = root_ + "poem.txt";
    QAbstractButton* import = main_->PageEditQBKFile->findChild<QAbstractButton*>("suiImageButton18");
    import->click();
    platform::TQBKMakerCtl* editor = main_->Editor();
    // The page count in the default style, taken as the measure: the test compares counts and does
    // not depend on how many pages a font gives on this machine.
    const int before = editor->GetTotalPage();
    ASSERT_GT(before, 2) << messages_.join('|').toStdString();
    main_->Btn_Prior->click();  // back to the attributes
    maker::TTxtPageFont* font = main_->PageEditQBKFile->TxtPageFont;
    // Checked first, because a missing entry would give index -1 and the style would not be the
    // one meant.
    ASSERT_NE(font->Cmb_FontSizea->findText("28"), -1);
    font->Cmb_FontSizea->setCurrentIndex(font->Cmb_FontSizea->findText("28"));
    main_->Btn_Next->click();  // editing again
    const int after = editor->GetTotalPage();
    EXPECT_GT(after, before) << "larger letters need more pages";
    // The number the editor gives the first content page, the same one it shows right after an
    // import.
    EXPECT_EQ(editor->GetCurPage(), 2);
    // The same as importing the text in that style.
    import->click();
    EXPECT_EQ(editor->GetTotalPage(), after);
    // Back and forth without a change lays nothing out again: the steps since stay.
    main_->Btn_Prior->click();
    main_->Btn_Next->click();
    EXPECT_EQ(editor->GetTotalPage(), after);
}

// What the author chose for one text book is not the next one's start: a new text book shows and
// sends the default attributes, and the page margins of the settings.
TEST_F(AuthorChoices, ANewTextBookStartsFromTheDefaultAttributes) {
    Start();
    maker::TTxtPageFont* font = main_->PageEditQBKFile->TxtPageFont;
    Menu("1");
    // Remembered rather than written into the test, since the default family depends on the fonts
    // installed.
    const QString family = font->Cmb_FontNamea->currentText();
    main_->Btn_Next->click();  // step 2: attributes
    // Any other family will do. On a machine with a single family there is nothing to change, and
    // the later comparison still holds.
    if (font->Cmb_FontNamea->count() > 1) font->Cmb_FontNamea->setCurrentIndex(font->Cmb_FontNamea->currentIndex() == 0 ? 1 : 0);
    font->Cmb_FontSizea->setCurrentIndex(font->Cmb_FontSizea->findText("28"));
    font->Cmb_LindeSpace->setCurrentIndex(font->Cmb_LindeSpace->findText("14"));
    font->Cmb_CharSpace->setCurrentIndex(font->Cmb_CharSpace->findText("5"));
    // The red part is the lowest byte of this number, so 0x000000FF is pure red.
    font->suiColorBox1->Select(0x000000FF);  // red
    font->rg_dispmode_Shu->setChecked(true);
    font->suiImageButton17->click();  // the preview sends them
    platform::TQBKMakerCtl* editor = main_->Editor();
    // Makes sure the choices did arrive in the editor. Without this, the defaults found there
    // later could simply be values that were not replaced.
    ASSERT_EQ(editor->TextFontColor(), 0x000000FF);
    ASSERT_EQ(editor->TextDirect(), 0);

    main_->suiImageButton67->click();
    // Changed between the two books, so a margin of 21 in the editor can only come from the
    // settings as they are when the second book starts.
    main_->Settings.MargL = 21;
    Menu("1");
    EXPECT_EQ(font->Cmb_FontNamea->currentText(), family);
    EXPECT_EQ(font->Cmb_FontSizea->currentText(), "14");
    EXPECT_EQ(font->Cmb_LindeSpace->currentText(), "9");
    EXPECT_EQ(font->Cmb_CharSpace->currentText(), "2");
    EXPECT_EQ(font->suiColorBox1->Selected(), 0U);
    EXPECT_TRUE(font->rg_dispmode_Heng->isChecked());
    // The controls and the window's own copy of the attributes are compared separately, since one
    // could be reset without the other.
    const maker::TTextDocFont& f = main_->TextDocFont;
    EXPECT_EQ(f.FontName, family);
    EXPECT_EQ(std::tuple(f.FontSize, f.LineSpace, f.CharSpace, f.FontColor, f.Horizontal),
              std::tuple(14, 9, 2, 0U, 1));
    main_->Btn_Next->click();
    // The preview sends the attributes again, so the editor is now compared with the second book
    // and not with what the first one left in it.
    font->suiImageButton17->click();
    // Family, colour, size, line and character spacing, direction, left margin.
    EXPECT_EQ(std::tuple(editor->TextFontFamily(), editor->TextFontColor(), editor->TextFontSize(),
                         editor->TextLineSpace(), editor->WordSpace(), editor->TextDirect(), editor->LeftMargin()),
              std::tuple(family, 0, 14, 9, 2, 1, 21));
}

// Preview filled the editor with the sample text of a book without text, and the author took it
// for the book: while the sample shows, a note over the editor says what it is, and any page of
// the book shown takes the note away.
TEST_F(AuthorChoices, PreviewSaysItsTextIsASample) {
    Start();
    Menu("1");
    main_->Btn_Next->click();  // step 2: attributes
    maker::TTxtPageFont* font = main_->PageEditQBKFile->TxtPageFont;
    QLabel* note = main_->PageEditQBKFile->Lab_SamplePreview;
    EXPECT_FALSE(note->isVisible());
    // A real press and release through the event queue's path, unlike click(), so whatever watches
    // mouse input sees this one as it would see a user's.
    QTest::mouseClick(font->suiImageButton17, Qt::LeftButton);
    QCoreApplication::processEvents();  // what follows every input
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("示例文字"))) << note->text().toStdString();
    // The sample does not count as pages of the book: the total stays at the 2 of a book without
    // text.
    EXPECT_EQ(main_->Editor()->GetTotalPage(), 2) << "the book has no text";

    WriteFile(root_ + "river.txt", QStringLiteral("长河落日圆。\n").repeated(40).toStdString());
    openAnswer_ = root_ + "river.txt";
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    EXPECT_FALSE(note->isVisible()) << "the book's own text is shown";

    // The second preview brings the note back although the book now has a text of its own, so that
    // leaving the step can be seen to remove it.
    QTest::mouseClick(font->suiImageButton17, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(note->isVisible());
    main_->Btn_Next->click();  // the editing step shows the book's first content page
    QCoreApplication::processEvents();
    EXPECT_GE(main_->Editor()->GetCurPage(), 0);
    EXPECT_FALSE(note->isVisible());
}

// --- The background page marks what the project holds

TEST_F(AuthorChoices, BackgroundFrameAndMusicTickShowTheProjectsChoice) {
    // Written before Start, because the window collects the background files as it starts; the
    // count of 3 is asserted right after.
    const QString backs = app_ + "QBKResource/background/";
    for (const char* name : {"b1.jpg", "b2.jpg", "b3.jpg"}) WritePicture(backs + name, 40, 30, Qt::green);
    const QString music = app_ + "QBKResource/Music/";
    WriteFile(music + "song.mp3", "placeholder");
    Start();
    // Points the program at the scratch music folder and fills the list again, so the rows do not
    // depend on what is installed. The single song gives a list of two rows.
    main_->Folders.MusicDir = music;
    main_->PageBackgroundSet->FillMusicList(music, 1);
    ASSERT_EQ(main_->BackgroundFiles.size(), 3) << main_->Folders.BackgroundDir.toStdString();
    maker::TPageBackgroundSet* page = main_->PageBackgroundSet;
    maker::TQBKImageList* list = page->QBKImageList_Background;
    // The first column holds "1" for the row that is the project's music and "0" for the others;
    // the result has one mark for each row, from top to bottom.
    const auto ticks = [page] {
        QStringList marks;
        for (int row = 0; row < page->Music_List->rowCount(); ++row) marks << page->Music_List->item(row, 0)->text();
        return marks;
    };
    Menu("2");
    // The thumbnails arrive through the event loop, so the list is not complete when the menu
    // command returns.
    ASSERT_TRUE(WaitUntil([list] { return list->Count() == 3; }));
    // Loading the list selects nothing of its own: the project's first background is framed.
    EXPECT_EQ(main_->CurrentProject->Background(), main_->BackgroundFiles[0]);
    // Items of the picture list count from 1, BackgroundFiles from 0. Item 1 is therefore
    // BackgroundFiles[0], and the click on item 3 below has to choose BackgroundFiles[2].
    EXPECT_EQ(list->CurrentIndex(), 1);
    EXPECT_TRUE(list->SelectionFrame()->isVisible());
    QTest::mouseClick(list->Item(3), Qt::LeftButton);
    EXPECT_EQ(main_->CurrentProject->Background(), main_->BackgroundFiles[2]);
    // Custom music: no row of the list is the project's music.
    page->Music_ListClick(1);
    openAnswer_ = root_ + "mine.mp3";
    WriteFile(openAnswer_, "x");
    page->Btn_BrowseMusic->click();
    EXPECT_EQ(main_->CurrentProject->Music(), openAnswer_);
    EXPECT_EQ(ticks(), QStringList({"0", "0"}));
    EXPECT_EQ(page->edtmusic->text(), openAnswer_);
    // A new project: its own background framed, no music ticked on the old row.
    main_->suiImageButton67->click();
    // Starts another kind of book on purpose: the page is shared, and the third background and the
    // custom music of the magazine must not remain on it.
    Menu("1");
    EXPECT_EQ(main_->PageControl->currentIndex(), 1);
    EXPECT_EQ(list->CurrentIndex(), 1);
    EXPECT_EQ(ticks(), QStringList({"1", "0"}));
    EXPECT_TRUE(page->edtmusic->text().isEmpty());
}

// --- The picture library: one list, one selection, turns that follow their hints

TEST_F(AuthorChoices, ADragBesideTheEditorSelectsTheSamePictureForRemove) {
    Start();
    Menu("2");
    main_->Btn_Next->click();  // the library
    QStringList files;
    for (const QColor& color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        // color.name() is like "#ff0000"; without the first character it makes a file name, here
        // lib/ff0000.bmp.
        files << root_ + QStringLiteral("lib/%1.bmp").arg(color.name().mid(1));
        WritePicture(files.last(), 40, 30, color);
        AddToLibrary(files.last());
    }
    maker::TQBKImageList* tag = Library()->QBKImageList_Tag;
    // The selection starts on picture 3, away from the one dragged later. If the two lists kept
    // separate selections, Remove would take the blue picture instead of the green one.
    QTest::mouseClick(tag->Item(3), Qt::LeftButton);  // the library page selects the blue one
    main_->Btn_Mag_Edit->click();
    ASSERT_TRUE(MagLib()->DragImage());
    // The author pulls the green picture beside the editor and lets it go.
    QTest::mouseMove(MagLib()->Item(2), QPoint(10, 10));
    maker::TQBKImageItem* floating = MagLib()->FloatingImage();
    ASSERT_NE(floating, nullptr);
    ASSERT_EQ(floating->Tag(), 2);
    // Pressed and released at the same point: the picture is picked up but not carried anywhere,
    // and that alone has to select it.
    QTest::mousePress(floating, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(floating, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tag->CurrentIndex(), 2);
    main_->Btn_Mag_PicLib->click();
    Library()->Btn_DeleteFromLib->click();
    QStringList project;
    for (const maker::TTagInfo& picture : main_->CurrentProject->Pictures()) project << picture.PicName;
    EXPECT_EQ(project, QStringList({files[0], files[2]}));
    for (maker::TQBKImageList* list : {tag, MagLib()}) {
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(list->Item(1)->SourcePath(), files[0]);
        EXPECT_EQ(list->Item(2)->SourcePath(), files[2]);
        // The selection keeps its place and not its picture: with the second of three gone, the
        // blue one moves up from 3 to 2 and is selected.
        EXPECT_EQ(list->CurrentIndex(), 2);
    }
}

// Checks the stored angle and the visible result together, because a turn in the wrong direction
// can agree with itself in one of them.
TEST_F(AuthorChoices, TurnLeftTurnsThePictureLeft) {
    Start();
    Menu("2");
    main_->Btn_Next->click();
    const QString file = root_ + "split.bmp";
    WriteSplitPicture(file, 80, 80);  // red on top
    AddToLibrary(file);
    EXPECT_EQ(Library()->Btn_RotateLeft->Hint(), QStringLiteral("左转90度"));
    Library()->Btn_RotateLeft->click();
    // The angle counts clockwise, so a quarter to the left is 360 - 90 = 270.
    EXPECT_EQ(main_->CurrentProject->Pictures()[0].Rotate, 270);  // a quarter counter-clockwise
    for (maker::TQBKImageList* list : {Library()->QBKImageList_Tag, MagLib()}) {
        const QImage thumb = list->Item(1)->pixmap().toImage();
        // Two points at half height, one sixth of the width to each side of the middle. For a
        // thumbnail 60 wide they lie at 20 and 40, clear of the colour border in the middle and of
        // the edges around the picture.
        const int w = thumb.width(), h = thumb.height();
        // The top went to the left.
        EXPECT_TRUE(Reddish(thumb.pixelColor(w / 2 - w / 6, h / 2))) << list->objectName().toStdString();
        EXPECT_FALSE(Reddish(thumb.pixelColor(w / 2 + w / 6, h / 2))) << list->objectName().toStdString();
    }
    // A quarter to the right from 270 gives 360, which has to be stored as 0.
    Library()->Btn_RotateRight->click();
    EXPECT_EQ(main_->CurrentProject->Pictures()[0].Rotate, 0);
}

// --- Portrait pictures keep their shape

TEST_F(AuthorChoices, PortraitPicturesKeepTheirShapeInThumbnailsAndPreviews) {
    Start();
    Menu("2");
    main_->Btn_Next->click();
    const QString portrait = root_ + "tall/portrait.bmp";
    WritePicture(portrait, 60, 180, Qt::red);  // one third as wide as high
    AddToLibrary(portrait);
    // The large preview is filled by selecting the thumbnail, so the click has to come before it
    // is measured.
    QTest::mouseClick(Library()->QBKImageList_Tag->Item(1), Qt::LeftButton);
    // The red area's width over its height, measured on a picture shown at its widget's size.
    const auto shape = [](const QImage& shown, const QSize& size) {
        const QImage image = shown.scaled(size);
        // Starts turned inside out, so the first red pixel sets all four sides, and right < left
        // still holds if there was none.
        int left = size.width(), right = -1, top = size.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Reddish(image.pixelColor(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < left ? 0.0 : double(right - left + 1) / double(bottom - top + 1);
    };
    maker::TQBKImageList* tag = Library()->QBKImageList_Tag;
    // The tolerances differ because one pixel of rounding weighs more in a small thumbnail than in
    // a large preview.
    EXPECT_NEAR(shape(tag->Item(1)->pixmap().toImage(), tag->Item(1)->size()), 1.0 / 3, 0.06);
    EXPECT_NEAR(shape(MagLib()->Item(1)->pixmap().toImage(), MagLib()->Item(1)->size()), 1.0 / 3, 0.1);
    maker::TImage* preview = Library()->Image_PictureLibPreview;
    ASSERT_FALSE(preview->Picture().isNull());
    EXPECT_NEAR(shape(preview->Picture().toImage(), preview->size()), 1.0 / 3, 0.04);

    main_->suiImageButton67->click();
    Menu("5");
    // The folder of the portrait picture holds nothing else, so that picture is the one the
    // preview shows after the import.
    folderAnswer_ = root_ + "tall/";
    FlashPage()->Btn_ImporteBOOKPic->click();
    maker::TImage* book = FlashPage()->Image_eBOOKPreview;
    ASSERT_FALSE(book->Picture().isNull());
    EXPECT_NEAR(shape(book->Picture().toImage(), book->size()), 1.0 / 3, 0.02);
}

// --- Names and where the book goes

// "The Lighthouse" became "TheLighthouse" without a word: blanks inside a name stay, only one
// typed at its start is not taken (the make trims the ends).
TEST_F(AuthorChoices, NamesHoldTwentyCharactersKeepTheirInnerBlanksAndReachTheBookWhole) {
    Start();
    InstallReader();
    PictureBookOnMakePage();
    QLineEdit* name = Build()->Edit_BookName;
    QLineEdit* author = Build()->Edit_AuthorName;
    // The blank at the start is refused while typing; the one at the end stays in the field until
    // the make trims it. The book's file and its stored name are both checked without it.
    QTest::keyClicks(name, QStringLiteral(" The Lighthouse "));
    EXPECT_EQ(name->text(), QStringLiteral("The Lighthouse "));
    QTest::keyClicks(author, QStringLiteral("Ann Author"));
    Make();
    ASSERT_TRUE(QFileInfo::exists(readerDir_ + "The Lighthouse.QBK")) << messages_.join('|').toStdString();
    EXPECT_EQ(Book(readerDir_ + "The Lighthouse.QBK").TextOut("GetBookName"), "The Lighthouse");
    EXPECT_EQ(Book(readerDir_ + "The Lighthouse.QBK").TextOut("GetAutorName"), "Ann Author");
    name->clear();
    author->clear();
    QTest::keyClicks(name, QStringLiteral("Spring and autumn and winter"));
    // 17 characters up to the end of "autumn", then a blank and "an" make 20; the rest of the
    // typed text is not taken.
    EXPECT_EQ(name->text(), QStringLiteral("Spring and autumn an"));  // 20 at most
    QTest::keyClicks(author, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(author->text().size(), 20);
    // Both names have exactly 20 characters, which are 60 bytes in UTF-8. They must come back
    // whole, so the limit has to count characters on the whole way into the file.
    const QString longName = QStringLiteral("春夏秋冬春夏秋冬春夏秋冬春夏秋冬春夏秋冬");
    const QString longAuthor = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
    Names(longName, longAuthor);
    Make();
    const QString path = readerDir_ + longName + ".QBK";
    ASSERT_TRUE(QFileInfo::exists(path)) << messages_.join('|').toStdString();
    const maker_test::BookReader book = Book(path);
    EXPECT_EQ(book.TextOut("GetBookName"), longName);
    EXPECT_EQ(book.TextOut("GetAutorName"), longAuthor);
}

// Views.QBK and Views.qbk can lie side by side on a file system that tells letter case apart, so
// the program has to look for such a name itself. The refusal must leave the earlier book and the
// open project as they were.
TEST_F(AuthorChoices, ABookOfTheSameNameInOtherLettersIsRefusedInTheReadersFolder) {
    Start();
    InstallReader();
    WriteFile(readerDir_ + "Views.qbk", "an earlier book");
    PictureBookOnMakePage();
    Names(QStringLiteral("Views"), QStringLiteral("Lin"));
    Make();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains("Views")) << messages_[0].toStdString();
    // One file in the folder means that no second book was written beside the first.
    EXPECT_EQ(QDir(readerDir_).entryList(QDir::Files), QStringList{"Views.qbk"});
    EXPECT_EQ(maker_test::ReadFile(readerDir_ + "Views.qbk"), "an earlier book");
    EXPECT_NE(main_->CurrentProject, nullptr);
}

// Makes two books in one session, first without a registered reader and then with one, and
// compares where each went and what the message says.
TEST_F(AuthorChoices, WithoutTheReaderTheDialogStartsInTheOutputFolderAndTheMessageSaysWhere) {
    Start();
    PictureBookOnMakePage();
    Names(QStringLiteral("Trip"), QStringLiteral("Lin"));
    saveAnswer_ = root_ + "elsewhere/Trip.QBK";
    // The file dialog's answer names a file in this folder, so it has to exist before the make
    // writes there.
    QDir().mkpath(root_ + "elsewhere");
    showInFolder_ = true;
    Make();
    // The proposal is the output folder and the book's name, without an extension.
    EXPECT_EQ(suggested_, main_->Folders.OutputDir + "Trip");
    EXPECT_TRUE(QFileInfo(main_->Folders.OutputDir).isDir());
    ASSERT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_TRUE(messages_.last().startsWith("Trip.QBK ")) << messages_.last().toStdString();
    EXPECT_TRUE(messages_.last().contains(saveAnswer_)) << messages_.last().toStdString();
    EXPECT_FALSE(messages_.last().contains("Tolvo Reader")) << messages_.last().toStdString();
    EXPECT_EQ(showButtons_.size(), 1);
    // The folder is opened, not the book in it, and as a file address rather than a plain path.
    EXPECT_EQ(opened_, QStringList{QUrl::fromLocalFile(root_ + "elsewhere").toString()});

    // Into the reader's bookcase: the message says so.
    InstallReader();
    showInFolder_ = false;
    main_->suiImageButton67->click();  // the made project left (Discard)
    PictureBookOnMakePage();
    Names(QStringLiteral("Home"), QStringLiteral("Lin"));
    Make();
    ASSERT_TRUE(QFileInfo::exists(readerDir_ + "Home.QBK"));
    EXPECT_TRUE(messages_.last().contains("Tolvo Reader")) << messages_.last().toStdString();
    // Still the one address from the first book, since this time the button in the message was not
    // pressed.
    EXPECT_EQ(opened_.size(), 1);
}

// --- The settings dialog has a place

TEST_F(AuthorChoices, SettingsOpenFromTheMenuPageAndTheSystemMenu) {
    Start();
    ASSERT_EQ(main_->PageControl->currentIndex(), 0);
    EXPECT_TRUE(main_->Btn_SystemSet->isVisible());
    EXPECT_FALSE(main_->Btn_SystemSet->text().isEmpty());
    main_->Btn_SystemSet->click();
    // Only dialogs that are not message boxes are listed here, so the single entry also shows that
    // the click opened one dialog.
    EXPECT_EQ(dialogs_, QStringList{"maker::TFrm_SystemSet"});
    main_->SystemMenu->actions().first()->trigger();
    EXPECT_EQ(dialogs_.size(), 2);
    Menu("1");
    EXPECT_FALSE(main_->Btn_SystemSet->isVisible());  // a step page has its own buttons there
}

// --- Small faults of the Flash page and the strip

TEST_F(AuthorChoices, NameFilterMessageSpeaksTheInterfaceLanguage) {
    // Has to be written before Start, as the language is read from the program folder when the
    // window is created. With this value the checks expect the English texts.
    WriteFile(app_ + "Language.sys", "[Language]\nLangID=1033\n");
    Start();
    PictureBookOnMakePage();
    // The slash is dropped as it is typed, and a label by the field gives the reason instead of a
    // message box.
    QTest::keyClicks(Build()->Edit_BookName, QStringLiteral("mybook/"));
    EXPECT_TRUE(messages_.isEmpty()) << "typing is not interrupted";
    EXPECT_EQ(Build()->Edit_BookName->text(), QStringLiteral("mybook"));
    EXPECT_EQ(Build()->Lab_BookNameProblem->text(), QStringLiteral("A title cannot contain \"/\""));
    EXPECT_TRUE(Build()->Lab_BookNameProblem->isVisible());
    // A bad name is refused when the book is made, in the same language.
    Names(QStringLiteral("my/book"), QStringLiteral("Lin"));
    Make();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("A title cannot contain \"/\""))) << messages_[0].toStdString();
}

// The extension alone is not enough: the file is called .swf but its content is plain text. The
// message has to name it, and the project must be left without a movie.
TEST_F(AuthorChoices, AFileThatIsNoFlashMovieIsRefused) {
    Start();
    Menu("3");
    openAnswer_ = root_ + "notes.swf";
    WriteFile(openAnswer_, "just some text");
    FlashPage()->Btn_ImportSwf->click();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains("notes.swf")) << messages_[0].toStdString();
    EXPECT_TRUE(main_->CurrentProject->FlashMovie().isEmpty());
}

// Covers a file that changes on disk after the import. The list keeps its entry, so selecting it
// has to show something other than the last picture that could be read.
TEST_F(AuthorChoices, PictureBookPreviewNeverKeepsAnEarlierPicture) {
    Start();
    Menu("5");
    const QString folder = root_ + "book/";
    WritePicture(folder + "a.bmp", 400, 300, Qt::red);
    WritePicture(folder + "b.bmp", 400, 300, Qt::blue);
    folderAnswer_ = folder;
    FlashPage()->Btn_ImporteBOOKPic->click();
    // Overwritten only after the import, so the file was a proper picture when it was listed.
    WriteFile(folder + "b.bmp", std::string(500, 'x'));  // not a picture any more
    maker::TImage* preview = FlashPage()->Image_eBOOKPreview;
    // For an empty picture this gives a default colour, which Reddish rejects; that is why the
    // test also asks separately whether a picture is shown at all.
    const auto centre = [preview] {
        const QImage shown = preview->Picture().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    // Without this the later check could pass on a preview that had not shown the red picture in
    // the first place.
    ASSERT_TRUE(Reddish(centre()));
    QTreeWidget* list = FlashPage()->List_eBOOKPicLib;
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_FALSE(preview->Picture().isNull());
    EXPECT_FALSE(Reddish(centre()));
    // The position moves on to the second entry even though its file cannot be shown.
    EXPECT_EQ(FlashPage()->Lab_eBOOKPageNOa->text(), "2/2");
}

// Both kinds of book use the same editor control, so its content has to be cleared when the kind
// changes.
TEST_F(AuthorChoices, APictureBookAfterAFlashBookLeavesNoMovieInTheEditor) {
    Start();
    Menu("3");
    // Called with a path directly, so the file dialog and openAnswer_ take no part here.
    FlashPage()->ImportSwf(BinDir() + "samples/sample.swf");
    ASSERT_FALSE(main_->CurrentProject->FlashMovie().isEmpty());
    ASSERT_EQ(main_->Editor()->GetTotalPage(), 1);
    main_->suiImageButton67->click();
    Menu("5");
    EXPECT_EQ(main_->Editor()->GetTotalPage(), 0);  // nothing of the Flash book is left in it
    EXPECT_TRUE(main_->PageEditQBKFile->Panel_eBOOKImage->isVisible());
}

// Scrolls the page strip of one book, then starts another. The first half asks for the scroll
// position, the second for the frame after an import.
TEST_F(AuthorChoices, StripStartsEachBookAtItsBeginningAndFramesThePageShown) {
    Start();
    Menu("2");
    main_->Btn_Mag_Edit->click();
    // Enough pages that the strip no longer shows them all, so that the two clicks below have
    // something to scroll.
    for (int i = 0; i < 14; ++i) main_->Workflow->Btn_AddPageClick();
    main_->Workflow->suiImageButton65Click();
    main_->Workflow->suiImageButton65Click();
    // A strip that had not moved would make the check for 0 below worthless.
    ASSERT_GT(main_->StripPos, 0);
    main_->suiImageButton67->click();
    Menu("1");
    EXPECT_EQ(main_->StripPos, 0);
    EXPECT_EQ(main_->Workflow->PageScroll->horizontalScrollBar()->value(), 0);
    // After an import the frame is on the first page's button, which the editor shows.
    main_->Btn_Next->click();
    main_->Btn_Next->click();
    QString text;
    for (int i = 0; i < 400; ++i) text += QStringLiteral("一段很长的文字，");
    WriteFile(root_ + "long.txt", text.toStdString());
    openAnswer_ = root_ + "long.txt";
    main_->PageEditQBKFile->findChild<QAbstractButton*>("suiImageButton18")->click();
    const auto& strip = main_->Workflow->StripButtons();
    ASSERT_GT(strip.size(), 1U);
    EXPECT_EQ(main_->Editor()->GetCurPage(), 2);
    // The frame reaches one pixel beyond the button on each side: a button 40 by 20 at (10, 0) has
    // a frame 42 by 22 at (9, -1).
    EXPECT_EQ(main_->Workflow->Shape_PageButton->geometry(), strip.front()->geometry().adjusted(-1, -1, 1, 1));
}

// The floating copy lies over the page rather than in its list, so it does not disappear with the
// list by itself. Both ways off the page are tried: another page of the notebook and the next step
// of the window.
TEST_F(AuthorChoices, AFloatingThumbnailIsNotCarriedOntoAnotherPage) {
    Start();
    Menu("2");
    main_->Btn_Next->click();
    WritePicture(root_ + "a.bmp", 40, 30, Qt::red);
    AddToLibrary(root_ + "a.bmp");
    main_->Btn_Mag_Edit->click();
    // Hovering over the thumbnail is what creates the floating panel; before that there may be
    // none.
    QTest::mouseMove(MagLib()->Item(1), QPoint(10, 10));
    ASSERT_NE(MagLib()->FloatingPanel(), nullptr);
    ASSERT_TRUE(MagLib()->FloatingPanel()->isVisible());
    // Page 8 is any page other than the one with the thumbnails, which is page 3.
    main_->PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(8);
    EXPECT_FALSE(MagLib()->FloatingPanel()->isVisible());
    main_->PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(3);
    // Another point than the first time, so the mouse really moves and the panel comes up again.
    QTest::mouseMove(MagLib()->Item(1), QPoint(12, 12));
    ASSERT_TRUE(MagLib()->FloatingPanel()->isVisible());
    main_->Btn_Next->click();  // the make page
    EXPECT_FALSE(MagLib()->FloatingPanel()->isVisible());
}

// --- The folder tree reaches every place pictures can be

TEST_F(AuthorChoices, PlacesOfferHomePicturesAndEveryMountedVolumeAsTheyCome) {
    QStringList volumes{"/"};
    // Replaces the system's list of mounted volumes, before Start so that the first filling uses
    // it. The function reads the local list by reference: changing volumes is what plugs a stick
    // in or pulls it out.
    const auto previous = maker::TPagePictureStoreHouse::SetVolumeSource([&volumes] { return volumes; });
    Start();
    Menu("2");
    main_->Btn_Next->click();
    QComboBox* places = Library()->Cmb_Places;
    // Reads the folder stored with each entry and not the text shown, which may be a friendlier
    // name.
    const auto folders = [places] {
        QStringList list;
        for (int i = 0; i < places->count(); ++i) list << places->itemData(i).toString();
        return list;
    };
    EXPECT_EQ(folders().first(), QDir::cleanPath(QDir::homePath()));
    EXPECT_TRUE(folders().contains("/"));
    // A stick is plugged in: it appears by itself, and choosing it shows its pictures.
    const QString stick = root_ + "media/STICK";
    WritePicture(stick + "/DCIM/photo.bmp", 20, 20, Qt::red);
    volumes << stick;
    // Nothing is called to refresh the list here; the page has to notice the volume by itself
    // while the event loop runs.
    ASSERT_TRUE(WaitUntil([&] { return folders().contains(stick); }, 6000));
    const int at = static_cast<int>(folders().indexOf(stick));
    EXPECT_TRUE(places->itemText(at).contains("STICK")) << places->itemText(at).toStdString();
    places->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand.
    emit places->activated(at);
    EXPECT_EQ(Library()->SelectPathModel->filePath(Library()->SelectPath->rootIndex()), stick);
    Library()->SelectFile(stick + "/DCIM/photo.bmp");
    Library()->Btn_AddPicToLibraryClick();
    EXPECT_EQ(main_->CurrentProject->Pictures().size(), 1U);
    // Pulled out again: the tree goes back to the home folder.
    volumes.removeLast();
    // Refreshes directly this time, as noticing a change without help was shown above.
    Library()->RefreshPlaces();
    EXPECT_FALSE(folders().contains(stick));
    EXPECT_EQ(places->currentIndex(), 0);
    // The source refers to a local variable of this test, so the earlier one has to be back before
    // the test ends.
    maker::TPagePictureStoreHouse::SetVolumeSource(previous);
}

// The page opened on an empty home folder, and "Add pictures" with nothing chosen did nothing.
TEST_F(AuthorChoices, PicturesPageOpensWherePicturesAreAndAddingNothingSaysSo) {
    const QString home = root_ + "home";
    // Qt takes the home folder from HOME and the place of the pictures folder from a file under
    // XDG_CONFIG_HOME. Both are moved into the scratch folder, so the settings of the machine have
    // no influence.
    testing_support::ScopedEnv homeEnv("HOME", home.toStdString());
    testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", (home + "/.config").toStdString());
    QDir().mkpath(home + "/Pictures");
    // Opens a new window and returns the folder its tree shows. It is called four times, with
    // main_ reset in between, as if the program were closed and started again.
    const auto openLibrary = [this] {
        Start();
        Menu("2");
        main_->Btn_Next->click();
        // The tree starts at a place (a way up is there) with the folder opened in it.
        EXPECT_GE(Library()->Cmb_Places->currentIndex(), 0);
        const QModelIndex opened = Library()->SelectPath->currentIndex();
        // Without a folder opened in the tree, the place the tree starts from is the answer.
        return Library()->SelectPathModel->filePath(opened.isValid() ? opened : Library()->SelectPath->rootIndex());
    };
    EXPECT_EQ(openLibrary(), QDir::cleanPath(home + "/Pictures")) << "no folder of last time yet";
    // An invalid index takes the selection away, which is the case of adding with nothing chosen.
    Library()->SelectPath->setCurrentIndex({});
    Library()->Btn_AddPicToLibrary->click();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("请先在左边选择"))) << messages_[0].toStdString();
    EXPECT_TRUE(main_->CurrentProject->Pictures().empty());

    const QString trip = root_ + "trip";
    WritePicture(trip + "/a.bmp", 20, 20, Qt::red);
    AddToLibrary(trip + "/a.bmp");
    EXPECT_EQ(main_->CurrentProject->Pictures().size(), 1U);
    // Ends the first session, so the next window can know the folder only from what was stored.
    main_.reset();
    EXPECT_EQ(openLibrary(), QDir::cleanPath(trip)) << "the folder of last time";
    main_.reset();
    // From here the choices fall away one after the other: the folder of last time, then Pictures,
    // and at last the home folder itself.
    QDir(trip).removeRecursively();
    EXPECT_EQ(openLibrary(), QDir::cleanPath(home + "/Pictures")) << "that folder went away";
    main_.reset();
    QDir(home + "/Pictures").removeRecursively();
    EXPECT_EQ(openLibrary(), QDir::cleanPath(home));
}

// Every picture button is named for assistive tools in the interface language, and the two page
// buttons of a magazine say what they do.
TEST_F(AuthorChoices, PictureButtonsAreNamedInTheInterfaceLanguage) {
    WriteFile(app_ + "Language.sys", "[Language]\nLangID=1033\n");
    Start();
    Menu("2");
    main_->Btn_Mag_Edit->click();
    QStringList unnamed;
    // Only buttons that have a picture are asked for a name. It also has to equal the tool tip, so
    // that what is read aloud and what is shown agree; the names of the offending buttons go into
    // the failure message.
    for (maker::TsuiImageButton* b : main_->findChildren<maker::TsuiImageButton*>())
        if (!b->PictureOf(maker::TsuiImageButton::Picture::Normal).isNull() &&
            (b->accessibleName().trimmed().isEmpty() || b->accessibleName() != b->toolTip()))
            unnamed << b->objectName();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(' ').toStdString();
    EXPECT_EQ(main_->Workflow->Btn_DeletePage->accessibleName(), QStringLiteral("Delete this page"));
    EXPECT_EQ(main_->Workflow->Btn_AddPage->accessibleName(), QStringLiteral("Add a page"));
    EXPECT_TRUE(main_->Workflow->Btn_AddPage->isVisible());
}

// --- Small things an author trips over

TEST_F(AuthorChoices, StyleButtonsShowWhetherTheyAreOn) {
    Start();
    Menu("2");
    const auto& buttons = main_->PageEditQBKFile->TxtPageTextBox->StyleButtons;  // by tag - 1
    // One character for each button in the order of its tag, "1" for pressed. Comparing the whole
    // string also notices a button that changed without being clicked.
    const auto pressed = [&buttons] {
        QString on;
        for (maker::TsuiImageButton* b : buttons) on += b->isChecked() ? u'1' : u'0';
        return on;  // underline, italic, bold, left, centre, right
    };
    // A magazine starts with plain text aligned left, so only the fourth button is down.
    EXPECT_EQ(pressed(), "000100");
    buttons[2]->click();  // bold
    EXPECT_EQ(pressed(), "001100");
    buttons[1]->click();  // italic clears bold
    EXPECT_EQ(pressed(), "010100");
    buttons[4]->click();  // centre
    // Alignment is a group of its own: centre releases left but leaves italic pressed.
    EXPECT_EQ(pressed(), "010010");
    // The buttons and the stored font are separate, so the values behind "010010" are compared
    // too: style 2 for italic and alignment 1 for centre.
    EXPECT_EQ(main_->MagTextBoxFont.FontStyle, 2);
    EXPECT_EQ(main_->MagTextBoxFont.FontAlign, 1);
    main_->suiImageButton67->click();  // a new book starts plain and left
    EXPECT_EQ(pressed(), "000100");
}

// The first half looks at the tool tips of a window just started; the second makes a whole book,
// so that its last step is marked, and then checks that a Flash book does not inherit the mark.
TEST_F(AuthorChoices, EveryPictureButtonExplainsItselfAndOnlyTheStepAtHandIsMarked) {
    Start();
    QStringList silent;
    for (maker::TsuiImageButton* b : main_->findChildren<maker::TsuiImageButton*>())
        if (!b->PictureOf(maker::TsuiImageButton::Picture::Normal).isNull() &&
            (b->toolTip().trimmed().isEmpty() || b->accessibleName() != b->toolTip()))
            silent << b->objectName();
    EXPECT_TRUE(silent.isEmpty()) << silent.join(' ').toStdString();

    InstallReader();
    const QImage off(app_ + "Img_Button_GB/Step_MakeQBK_off.bmp");
    ASSERT_FALSE(off.isNull());
    PictureBookOnMakePage();
    Names(QStringLiteral("One"), QStringLiteral("Lin"));
    Make();
    ASSERT_TRUE(QFileInfo::exists(readerDir_ + "One.QBK")) << messages_.join('|').toStdString();
    main_->suiImageButton67->click();  // the made project left (Discard)
    Menu("3");  // the same step bar: its first step alone is marked
    // Comparing two QImages includes their pixel format, and a picture that went through a pixmap
    // may have another one, so it is converted to the format of the file first.
    EXPECT_EQ(main_->Btn_flash_MakeQBK->PictureOf(maker::TsuiImageButton::Picture::Normal).toImage().convertToFormat(off.format()), off);
    EXPECT_NE(main_->Btn_flash_Edit->PictureOf(maker::TsuiImageButton::Picture::Normal).toImage(),
              QImage(app_ + "Img_Button_GB/Step_Edit_off.bmp"));
}

// Takes one PNG through both imports and then unpacks the finished book, because being listed does
// not yet prove that the picture arrives.
TEST_F(AuthorChoices, PngPicturesAreTakenByTheLibraryAndThePictureBook) {
    Start();
    InstallReader();
    QImage png(60, 40, QImage::Format_RGB32);
    png.fill(Qt::red);
    QDir().mkpath(root_ + "png");
    ASSERT_TRUE(png.save(root_ + "png/photo.png"));
    Menu("2");
    main_->Btn_Next->click();
    AddToLibrary(root_ + "png/photo.png");
    EXPECT_EQ(main_->CurrentProject->Pictures().size(), 1U);
    EXPECT_EQ(MagLib()->Count(), 1);
    main_->suiImageButton67->click();
    Menu("5");
    folderAnswer_ = root_ + "png/";
    FlashPage()->Btn_ImporteBOOKPic->click();
    // The import lists the picture with its full path, and nothing besides it.
    ASSERT_EQ(FlashPage()->PicturePaths(), QStringList{root_ + "png/photo.png"});
    main_->Btn_Next->click();
    Names(QStringLiteral("Png"), QStringLiteral("Lin"));
    Make();
    const QString book = readerDir_ + "Png.QBK";
    ASSERT_TRUE(QFileInfo::exists(book)) << messages_.join('|').toStdString();
    const QStringList pages = Book(book).UnpackPages(root_ + "pages/");
    ASSERT_EQ(pages.size(), 1);
    const QImage page(pages[0]);
    ASSERT_FALSE(page.isNull());
    // The middle of the 60 by 40 picture; the tolerance of Reddish allows for the losses of JPEG.
    EXPECT_TRUE(Reddish(page.pixelColor(30, 20)));
    // FF D8 are the first two bytes of a JPEG file, so the PNG was converted on its way into the
    // book.
    EXPECT_EQ(maker_test::ReadFile(pages[0]).substr(0, 2), std::string("\xFF\xD8", 2));  // a JPEG
}

// Runs in the Chinese interface the constructor sets up through LANG, since no Language.sys is
// written here.
TEST_F(AuthorChoices, ListsSpeakTheInterfaceLanguageAndShowWholeNames) {
    Start();
    maker::TColorBox* colors = main_->PageEditQBKFile->TxtPageFont->suiColorBox1;
    // The first and the sixteenth entry, so both ends of a row of sixteen colour names are looked
    // at.
    EXPECT_EQ(colors->itemText(0), QStringLiteral("黑色"));
    EXPECT_EQ(colors->itemText(15), QStringLiteral("白色"));
    Menu("5");
    QTreeWidget* list = FlashPage()->List_eBOOKPicLib;
    EXPECT_TRUE(list->isColumnHidden(1));  // the name has the list's whole width
    // Long names are shortened in the middle, which keeps both the beginning and the extension
    // readable.
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
}

}  // namespace
