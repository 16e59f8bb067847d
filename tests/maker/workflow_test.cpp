// The author's road through the main window with the real page editor control: the book-type
// menu, the steps, text import and the page strip, and books made from the make page and read
// back with the container library.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QProcess>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <QUrl>

#include "media/media_module.h"
#include "dialogs.h"
#include "epub.h"
#include "frm_book_made.h"
#include "frm_text_import.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "maker_app_fixtures.h"
#include "maker_window.h"
#include "pages/page_background_set.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_font.h"
#include "pages/txt_page_import.h"
#include "pages/txt_page_mag_picture.h"
#include "platform/codepage.h"
#include "project/project_keeper.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "media/qbk_image_list.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TFrmMain;
using maker::TQBK;
using maker_test::FolderOf;
using maker_test::WriteFile;
using testing_support::ScopedEnv;

// The result is a temporary. A pointer from its c_str() lasts until the end of the full
// expression, which covers the library calls below.
std::u16string U16(const QString& text) { return text.toStdU16String(); }

// The container library's readers, loaded as the maker's editor loads it.
class BookReader {
public:
    // RTLD_NOW resolves every function symbol here, so a missing dependency shows up as a failed
    // load rather than in a later call. RTLD_LOCAL keeps the library's names out of the lookup for
    // other modules. On failure module_ is null, which Loaded() reports.
    BookReader() : module_(::dlopen((maker_test::ProgramBinDir() + "libOmbrevix.so").toUtf8().constData(), RTLD_NOW | RTLD_LOCAL)) {}
    ~BookReader() {
        if (module_ != nullptr) ::dlclose(module_);
    }
    bool Loaded() const { return module_ != nullptr; }
    int MaterialType(const QString& book) const {
        using Fn = int (*)(const char16_t*, int*);
        // The call's own result is not looked at: -1 stays in place if the library writes no type.
        // The looked-up function is called directly, so a test has to assert Loaded() before it
        // asks for anything.
        int type = -1;
        reinterpret_cast<Fn>(::dlsym(module_, "GetMatType"))(U16(book).c_str(), &type);
        return type;
    }
    // The getter is the exported function's name, which lets one method serve both book name and
    // author. Any result other than 1 gives an empty string.
    QString Text(const char* getter, const QString& book) const {
        using Fn = int (*)(const char16_t*, char16_t*);
        // Room for 256 UTF-16 units, zeroed beforehand; the conversion below stops at the first
        // zero.
        char16_t buffer[256] = {};
        if (reinterpret_cast<Fn>(::dlsym(module_, getter))(U16(book).c_str(), buffer) != 1) return {};
        return QString::fromUtf16(buffer);
    }

private:
    // Null when the load failed; otherwise owned by this object and closed in its destructor. A
    // copy of the object would close the same handle twice.
    void* module_;
};

class Workflow : public maker_test::MakerWindow {
protected:
    Workflow() {
        // The library is put into the program folder before the window starts, so that it is
        // already there when the window and its editor are built.
        LinkProgramFiles({"libOmbrevix.so"});
        StartWindow();
    }

    // Writes the text as UTF-8 and returns the path of the file, not the text. Each paragraph is a
    // line repeated four times, so 20 paragraphs make 80 lines. The count is part of the file
    // name, which keeps texts of different lengths apart.
    QString Text(int paragraphs) {
        QString text;
        for (int i = 0; i < paragraphs; ++i)
            text += QStringLiteral("第%1段。这是一段用来排版的文字，内容并不重要，只是要足够长。\n").arg(i).repeated(4);
        const QString path = FolderOf(dir_) + QStringLiteral("text%1.txt").arg(paragraphs);
        WriteFile(path, text.toStdString());
        return path;
    }
    // A new text book with a text of 20 paragraphs imported, on its editing step.
    void NewTextBookWithText() {
        Menu("1");
        main_->Btn_Text_Edit->click();
        // Must be set before the click: the click opens the file dialog, and this is the path it
        // will answer with.
        openAnswer_ = Text(20);
        main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    }
    // Sets both fields from the program, which bypasses the filter on typed characters. A test can
    // therefore place a name here that the author could not type.
    void FillMakePage(const QString& name) {
        maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
        build->Edit_BookName->setText(name);
        build->Edit_AuthorName->setText(QStringLiteral("Lin"));
    }
    // Calls the make button's handler directly. The handler returns when the make has ended or was
    // refused, so tests look at the book, the messages and the Building flag right afterwards.
    void Make() { flow_->suiImageButton16Click(main_->PageBuildQBKFile->suiImageButton16); }
};

TEST_F(Workflow, MenuCommandPreparesEachKind) {
    // Looked up just for the failure text: if the editor control did not load, the window's label
    // says why.
    auto* missing = main_->findChild<QLabel*>(QStringLiteral("Lab_EditorMissing"));
    ASSERT_NE(main_->Editor(), nullptr) << (missing ? missing->text().toStdString() : std::string());
    struct Case {
        const char* argument;
        int kind;
        // A pointer to the member that holds the bar, so that the table can name a different panel
        // for each kind and read it from the current window.
        QWidget* TFrmMain::*bar;
        bool pageButtons;
        int page;
    };
    // The Flash book and the picture book share a bar and begin on page 3, while the other two
    // begin on page 1. The buttons for adding and deleting pages belong to the magazine alone.
    const Case cases[] = {
        {"1", TQBK::kTextBook, &TFrmMain::Panel_Text, false, 1},
        {"2", TQBK::kMagazine, &TFrmMain::Panel_Magazine, true, 1},
        {"3", TQBK::kFlashBook, &TFrmMain::Panel_flash, false, 3},
        {"5", TQBK::kPictureBook, &TFrmMain::Panel_flash, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Goes back to the menu before each command, so the project found afterwards must be the
        // one this command made.
        main_->suiImageButton67->click();
        ASSERT_EQ(main_->CurrentProject, nullptr);
        Menu(c.argument);
        ASSERT_NE(main_->CurrentProject, nullptr);
        EXPECT_EQ(main_->ProjectKind(), c.kind);
        EXPECT_EQ(main_->CurrentProject->Step(), 1);
        // isHidden() is asked because this fixture does not show the window: isVisible() would be
        // false for every child of a window that is not shown.
        EXPECT_FALSE((main_.get()->*c.bar)->isHidden());
        EXPECT_EQ(!flow_->Btn_DeletePage->isHidden(), c.pageButtons);
        EXPECT_EQ(!flow_->Btn_AddPage->isHidden(), c.pageButtons);
        EXPECT_EQ(Page(), c.page);
        EXPECT_FALSE(main_->Btn_Prior->isHidden());
    }
    main_->suiImageButton67->click();
    Menu("1");
    // The same three defaults are checked at three places: in the boxes the author sees, in the
    // window's own font record, and in the editor after the preview has sent them.
    maker::TTxtPageFont* font = main_->PageEditQBKFile->TxtPageFont;
    EXPECT_EQ(font->Cmb_FontSizea->currentText(), "14");
    EXPECT_EQ(font->Cmb_LindeSpace->currentText(), "9");
    EXPECT_EQ(font->Cmb_CharSpace->currentText(), "2");
    EXPECT_EQ(main_->TextDocFont.FontSize, 14);
    EXPECT_EQ(main_->TextDocFont.LineSpace, 9);
    EXPECT_EQ(main_->TextDocFont.CharSpace, 2);
    // The preview sends exactly these values.
    flow_->suiImageButton17Click();
    EXPECT_EQ(Editor().TextFontSize(), 14);
    EXPECT_EQ(Editor().TextLineSpace(), 9);
    EXPECT_EQ(Editor().WordSpace(), 2);

    // Other commands and arguments are ignored.
    maker::TQBK* project = main_->CurrentProject.get();
    // The calls try a command in capital letters, an argument that stands for no kind and an
    // argument with a leading space. The unchanged pointer shows that none of them replaced the
    // project.
    flow_->Main_FlashFSCommand(QStringLiteral("QBK"), QStringLiteral("2"));
    flow_->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("6"));
    flow_->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral(" 2"));
    EXPECT_EQ(main_->CurrentProject.get(), project);
}

// The shipped "help/help_GB.html" was opened as http://help/help_GB.html.
TEST(HelpAddress, RelativeAddressesAreFilesOfTheProgramFolder) {
    testing_support::ScratchDir dir;
    const QString app = FolderOf(dir);
    WriteFile(app + "help/help_GB.html", "<html></html>");
    // Being relative is not enough to become a file address: the file must also exist in the
    // program folder. Everything else comes back as configured, including the space in the web
    // address, which is not encoded.
    const struct {
        const char* name;
        QString configured;
        QString opened;
    } cases[] = {
        {"a file of the program folder", "help/help_GB.html", QUrl::fromLocalFile(app + "help/help_GB.html").toString()},
        {"a web address", "http://help.example/a b?x=1", "http://help.example/a b?x=1"},
        {"a host name without its scheme", "www.example.com/help", "www.example.com/help"},
        {"a missing file", "help/none.html", "help/none.html"},
        {"an absolute path", app + "help/help_GB.html", app + "help/help_GB.html"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maker::HelpAddress(c.configured, app), c.opened) << c.name;
}

TEST_F(Workflow, HelpOpensTheAddressAlone) {
    QStringList opened;
    // The call returns the opener that was set before, and it is put back below. The lambda refers
    // to a local list, so it must not stay installed after the test ends.
    const maker::UrlOpener previous = maker::SetUrlOpener([&opened](const QString& url) { opened << url; });
    main_->Settings.HelpUrl = QStringLiteral("http://help.example/a b?x=1");
    Menu("4");
    // With an empty address the command opens nothing, which is why the list below still has one
    // entry.
    main_->Settings.HelpUrl.clear();
    Menu("4");
    maker::SetUrlOpener(previous);
    EXPECT_EQ(opened, QStringList{"http://help.example/a b?x=1"});
    EXPECT_EQ(main_->CurrentProject, nullptr);
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(main_->Btn_Next->isHidden());
    main_->Btn_Next->click();  // without a project nothing happens
    EXPECT_EQ(Page(), 0);
}

// Without a program that shows web pages (the offscreen platform has none) the author is told
// where the help is, once, instead of nothing happening.
TEST_F(Workflow, HelpThatCannotBeShownSaysWhereItIs) {
    const maker::UrlOpener previous = maker::SetUrlOpener(nullptr);
    WriteFile(app_ + "help/help_GB.html", "<html></html>");
    main_->Settings.HelpUrl = QStringLiteral("help/help_GB.html");
    Menu("4");
    maker::SetUrlOpener(previous);
    ASSERT_EQ(messages_.size(), 1) << messages_.join('|').toStdString();
    // The message gives the full path of the help file, although the setting holds a path relative
    // to the program folder.
    EXPECT_TRUE(messages_[0].contains(app_ + "help/help_GB.html")) << messages_[0].toStdString();
}

TEST_F(Workflow, NextAndPriorWalkEveryStep) {
    struct Case {
        const char* argument;
        std::vector<int> pages;  // PageControl page of steps 1..n
        std::vector<int> side;   // Notebook_TxtPage page on page 3, -1 elsewhere
    };
    // Steps and pages are not the same thing. In a text book, steps 2 and 3 both show page 3 and
    // differ in the side page, 0 and then 1. The kinds 3 and 5 have two steps and start directly
    // on page 3.
    const Case cases[] = {
        {"1", {1, 3, 3, 4}, {-1, 0, 1, -1}},
        {"2", {1, 2, 3, 4}, {-1, -1, 3, -1}},
        {"3", {3, 4}, {2, -1}},
        {"5", {3, 4}, {2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Menu(c.argument);
        const int last = static_cast<int>(c.pages.size());
        for (int step = 1; step <= last; ++step) {
            EXPECT_EQ(main_->CurrentProject->Step(), step);
            EXPECT_EQ(Page(), c.pages[step - 1]);
            // A side page of -1 means that the step is not on page 3, so the notebook's index is
            // not looked at.
            if (c.side[step - 1] >= 0) {
                EXPECT_EQ(main_->PageEditQBKFile->Notebook_TxtPage->currentIndex(), c.side[step - 1]);
            }
            EXPECT_EQ(main_->Btn_Next->isHidden(), step == last);
            // The page strip is visible on step 3 of the four-step kinds and hidden on every other
            // step.
            EXPECT_EQ(main_->Panel_PageControl->isHidden(), !(step == 3 && last == 4));
            if (step < last) main_->Btn_Next->click();
        }
        main_->Btn_Next->click();  // nothing after the last step
        EXPECT_EQ(main_->CurrentProject->Step(), last);
        // Prior and "Step_SetType" wait while a book is being made.
        main_->Building = true;
        main_->Btn_Prior->click();
        main_->suiImageButton67->click();
        EXPECT_EQ(main_->CurrentProject->Step(), last);
        main_->Building = false;
        for (int step = last; step > 1; --step) {
            main_->Btn_Prior->click();
            EXPECT_EQ(main_->CurrentProject->Step(), step - 1);
            // The window has just gone from step to step - 1, whose page is at index step - 2.
            // Coming from step 4, for example, it shows pages[2], the page of step 3.
            EXPECT_EQ(Page(), c.pages[step - 2]);
        }
        // Leaves something in the work folder, so that the checks below can tell a folder that was
        // emptied from one that was empty anyway. The folder itself must survive.
        WriteFile(main_->Folders.Tmp1Dir + "left.txt", "x");
        // On step 1 Prior leaves the project altogether: the project is gone, the menu page is
        // back and the bars are hidden.
        main_->Btn_Prior->click();
        EXPECT_EQ(main_->CurrentProject, nullptr);
        EXPECT_EQ(Page(), 0);
        EXPECT_TRUE(main_->Btn_Prior->isHidden());
        EXPECT_TRUE(main_->Panel_Text->isHidden() && main_->Panel_Magazine->isHidden() &&
                    main_->Panel_flash->isHidden());
        EXPECT_TRUE(QDir(main_->Folders.Tmp1Dir).exists());
        EXPECT_TRUE(QDir(main_->Folders.Tmp1Dir).isEmpty());
    }
}

TEST_F(Workflow, StepButtonsJumpAndTheCurrentOneDoesNothing) {
    Menu("1");
    main_->Btn_Text_Edit->click();
    EXPECT_EQ(main_->CurrentProject->Step(), 3);
    EXPECT_EQ(main_->PageEditQBKFile->Notebook_TxtPage->currentIndex(), 1);
    // Moves the page away by hand without changing the step. If the click on the current step did
    // set its page again, page 3 would come back and the check would notice.
    main_->PageControl->setCurrentIndex(2);
    main_->Btn_Text_Edit->click();  // the current step: no page change
    EXPECT_EQ(Page(), 2);
    main_->Btn_Text_Background->click();
    EXPECT_EQ(Page(), 1);
    // The buttons of another kind's bar do nothing.
    main_->Btn_Mag_PicLib->click();
    EXPECT_EQ(main_->CurrentProject->Step(), 1);
}

TEST_F(Workflow, ImportRebuildsTheStripFromTheTextPages) {
    Menu("1");
    main_->Btn_Text_Edit->click();
    openAnswer_ = Text(60);
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    const int longPages = Editor().GetTotalPage();
    ASSERT_GT(longPages, 3);
    // Pages 0 and 1 are the covers, so page 2 is the first page of the text.
    EXPECT_EQ(Editor().GetCurPage(), 2);
    // The strip has a button for each editor page except the two covers, hence the total less 2.
    EXPECT_EQ(static_cast<int>(flow_->StripButtons().size()), longPages - 2);
    openAnswer_ = Text(8);
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    const int shortPages = Editor().GetTotalPage();
    // The second text is shorter, so buttons left over from the first import would make the count
    // too large.
    EXPECT_EQ(static_cast<int>(flow_->StripButtons().size()), shortPages - 2);
    openAnswer_.clear();  // cancel: nothing changes
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    EXPECT_EQ(static_cast<int>(flow_->StripButtons().size()), shortPages - 2);

    // A vertically written book has its cover on the other spread.
    main_->PageEditQBKFile->TxtPageFont->rg_dispmode_Shu->setChecked(true);
    // Ticking the vertical radio button reaches the font record at once; no further button has to
    // be pressed.
    EXPECT_EQ(main_->TextDocFont.Horizontal, 0);
    flow_->suiImageButton63->click();
    EXPECT_EQ(Editor().GetCurPage(), 1);
    flow_->suiImageButton64->click();
    EXPECT_EQ(Editor().GetCurPage(), 0);
}

// The text import and the project's save dialog opened in the program folder: each starts where
// the author last picked a file of its kind (also after a new start), else in the documents
// folder, else at home.
TEST_F(Workflow, TextAndProjectDialogsStartWhereTheAuthorLastWent) {
    const QString home = root_ + "home";
    // The window takes its places from the scratch home while these two variables are set.
    // XDG_CONFIG_HOME is replaced as well, because the desktop's list of user folders is read from
    // there and could name another documents folder.
    ScopedEnv homeEnv("HOME", home.toStdString());
    ScopedEnv xdg("XDG_CONFIG_HOME", (home + "/.config").toStdString());
    QDir().mkpath(home + "/Documents");
    const QString texts = root_ + "texts";
    const QString projects = root_ + "projects";
    QDir().mkpath(texts);
    QDir().mkpath(projects);
    // Runs one import and returns the folder in which the dialog was opened. An empty answer
    // stands for Cancel, which makes it a way to ask for the start folder without picking
    // anything.
    const auto importText = [this](const QString& answer) {
        openAnswer_ = answer;
        main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
        return openStart_;
    };
    Menu("1");
    main_->Btn_Text_Edit->click();
    QFile::copy(Text(8), texts + "/spring.txt");
    // The start folder is chosen before the pick is remembered: this import still starts in the
    // documents folder, and the next one starts in the folder picked here.
    EXPECT_EQ(importText(texts + "/spring.txt"), home + "/Documents") << "nothing picked yet";
    EXPECT_EQ(importText({}), texts);
    saveAnswer_ = projects + "/spring.qbkp";
    ASSERT_TRUE(main_->ProjectKeeper->SaveProjectAs());
    // The project dialog keeps a memory of its own, so the text picked before does not move it.
    // The file name is taken from the suggestion itself, which leaves just the folder to be
    // compared.
    EXPECT_EQ(suggested_, home + "/Documents/" + QFileInfo(suggested_).fileName());

    // A new start remembers both folders.
    main_.reset();
    StartWindow();
    Menu("1");
    main_->Btn_Text_Edit->click();
    EXPECT_EQ(importText({}), texts);
    saveAnswer_.clear();
    main_->ProjectKeeper->SaveProjectAs();
    EXPECT_EQ(suggested_, projects + "/" + QFileInfo(suggested_).fileName());
    main_->ProjectKeeper->OpenProjectClick();
    // Opening and saving a project share one remembered folder: it was set by a save and is used
    // here by the open dialog.
    EXPECT_EQ(openStart_, projects);

    // A folder that went away is not offered; without documents the dialog starts at home.
    QDir(texts).removeRecursively();
    // The text folder is still the remembered one but no longer exists, so the dialog falls back a
    // step. With the documents folder removed too, it falls back to the home folder.
    EXPECT_EQ(importText({}), home + "/Documents");
    QDir(home + "/Documents").removeRecursively();
    EXPECT_EQ(importText({}), home);
}

TEST_F(Workflow, MagazineStripAppendsDeletesAndScrolls) {
    Menu("2");
    main_->Btn_Mag_Edit->click();
    for (int i = 0; i < 3; ++i) flow_->Btn_AddPage->click();
    const auto& strip = flow_->StripButtons();
    ASSERT_EQ(strip.size(), 3U);
    // The button at index i stands for content pages 2i + 1 and 2i + 2, so the third shows "5-6".
    const QStringList captions{"1-2", "3-4", "5-6"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strip[i]->text(), captions[i]);
        // Buttons follow each other every 50 pixels, 48 wide with a gap of 2: the third starts at
        // x = 102.
        EXPECT_EQ(strip[i]->geometry(), QRect(2 + 50 * i, 1, 48, 20));
        EXPECT_EQ(maker::TagOf(strip[i]), i + 1);
    }
    // Three added pages and the two covers.
    EXPECT_EQ(Editor().GetTotalPage(), 5);
    strip[1]->click();
    // Index 1 on the strip is editor page 3, because the covers take pages 0 and 1.
    EXPECT_EQ(Editor().GetCurPage(), 3);
    // The marker is a frame one pixel larger than its button on every side. For the second button
    // at (52, 1), 48 by 20, it lies at (51, 0) and measures 50 by 22.
    EXPECT_EQ(flow_->Shape_PageButton->geometry(), strip[1]->geometry().adjusted(-1, -1, 1, 1));

    // The refusals change nothing.
    Editor().GotoPage(0);
    flow_->Btn_DeletePage->click();
    Editor().GotoPage(1);
    flow_->Btn_DeletePage->click();
    ASSERT_EQ(messages_, (QStringList{"无法删除封面", "无法删除封底页"}));
    EXPECT_EQ(Editor().GetTotalPage(), 5);
    EXPECT_EQ(flow_->StripButtons().size(), 3U);
    // Deleting content page 2 removes the last button.
    Editor().GotoPage(3);
    flow_->Btn_DeletePage->click();
    EXPECT_EQ(Editor().GetTotalPage(), 4);
    ASSERT_EQ(flow_->StripButtons().size(), 2U);
    // The middle page was deleted, yet the captions left are "1-2" and "3-4": they follow the
    // position on the strip and not the page that was once added.
    EXPECT_EQ(flow_->StripButtons().back()->text(), "3-4");

    // Scrolling by 50 while there is more to see; never below 0.
    for (int i = 0; i < 10; ++i) flow_->Btn_AddPage->click();
    // With ten more pages the strip has twelve buttons, wider than its view. Without this the
    // scroll checks below would prove nothing.
    EXPECT_GT(main_->StripMax, main_->StripViewWidth);
    flow_->suiImageButton65->click();
    EXPECT_EQ(main_->StripPos, 50);
    // A position smaller than one scroll step. Going back by 50 would lead to -20, so the click
    // has to be refused and the position stays at 30.
    main_->StripPos = 30;
    flow_->suiImageButton66->click();
    EXPECT_EQ(main_->StripPos, 30);
    for (int i = 0; i < 20; ++i) flow_->suiImageButton65->click();
    // A scroll is allowed while something remains to be seen, so the last one may pass the end by
    // less than a full step. What must hold is that the position before that last step was still
    // within the range.
    EXPECT_LE(main_->StripPos - 50, main_->StripMax - main_->StripViewWidth);

    main_->suiImageButton67->click();
    EXPECT_TRUE(flow_->StripButtons().empty());
    EXPECT_TRUE(flow_->Shape_PageButton->isHidden());
}

// A character a book name cannot hold never interrupts the typing: a typed one is not taken and
// the reason stands beside the field; a name that holds one anyway (pasted, set) is named there
// and refused with the whole list when the author makes the book.
TEST_F(Workflow, BookNameFilterWaitsForTheMake) {
    Menu("2");
    maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
    QLineEdit* field = build->Edit_BookName;
    QTest::keyClicks(field, QStringLiteral("my/book?"));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('|').toStdString();
    // The two forbidden characters were dropped as they were typed, while the letters around them
    // were kept. The label names the last one refused.
    EXPECT_EQ(field->text(), "mybook");
    EXPECT_FALSE(build->Lab_BookNameProblem->isHidden());
    EXPECT_TRUE(build->Lab_BookNameProblem->text().contains(QStringLiteral("“?”"))) << build->Lab_BookNameProblem->text().toStdString();
    // The reason stays while the author types on (a new author typing "The/Lighthouse" never
    // saw it), then goes.
    QTest::keyClicks(field, QStringLiteral("s"));
    EXPECT_FALSE(build->Lab_BookNameProblem->isHidden()) << "the reason stays while typing on";
    // Polls until the label hides, for at most ten seconds, so the test does not depend on the
    // exact time the reason is shown.
    EXPECT_TRUE(QTest::qWaitFor([build] { return build->Lab_BookNameProblem->isHidden(); }, 10000))
        << "the reason goes after a few seconds";

    FillMakePage(QStringLiteral("my/book"));
    EXPECT_TRUE(messages_.isEmpty());
    // Text set by the program is not filtered: the slash stays in the field, and the label names
    // it without opening a message.
    EXPECT_EQ(field->text(), "my/book");
    EXPECT_TRUE(build->Lab_BookNameProblem->text().contains(QStringLiteral("“/”")));
    Make();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("“/”")));
    // The message ends with the full list of forbidden characters, after a line break.
    EXPECT_TRUE(messages_[0].endsWith(QStringLiteral("\r\n") + maker::ForbiddenBookNameChars()));
    // The refusal leaves the name as the author wrote it, and the project stays open so that the
    // name can be corrected.
    EXPECT_EQ(field->text(), "my/book");
    EXPECT_NE(main_->CurrentProject, nullptr);

    EXPECT_EQ(maker::ForbiddenBookNameChars().size(), 22);
    QString offending;
    // Spaces at the ends are trimmed and the bar and full stop removed, while the space inside
    // stays: " a b|c." becomes "a bc".
    EXPECT_EQ(maker::FilterBookName(QStringLiteral(" a b|c."), &offending), "a bc");
    EXPECT_EQ(offending, ".");  // the full stop comes before the bar in the list
}

TEST(MusicType, ByExtension) {
    // The suffix is compared without regard to case, and a suffix that is not known gives 0.
    EXPECT_EQ(maker::MusicTypeOf(QStringLiteral("/m/a.Mp3")), 1);
    EXPECT_EQ(maker::MusicTypeOf(QStringLiteral("/m/a.wma")), 2);
    EXPECT_EQ(maker::MusicTypeOf(QStringLiteral("/m/a.MID")), 3);
    EXPECT_EQ(maker::MusicTypeOf(QStringLiteral("/m/a.ogg")), 0);
}

TEST_F(Workflow, MakeRefusals) {
    Menu("2");
    main_->Btn_Mag_MakeQBK->click();
    // The three calls to Make() get one check further each time: first the book name is missing,
    // then the author, then the content. A refusal gives a single message, so the list below also
    // fixes the order of the checks.
    Make();
    main_->PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("mag"));
    Make();
    main_->PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Ann"));
    Make();  // only the cover spreads
    EXPECT_EQ(messages_, (QStringList{"请输入书籍名称", "请输入作者名称", "请导入文件"}));
    EXPECT_FALSE(main_->Building);
    main_->suiImageButton67->click();
    Menu("3");
    // A Flash book has two steps, so one Next reaches the make page.
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("movie"));
    Make();  // a Flash book without a movie
    EXPECT_EQ(messages_.last(), "请导入文件");
    EXPECT_NE(main_->CurrentProject, nullptr);
}

// The save dialog answered "Rivers" and the maker added ".QBK" afterwards: an existing
// Rivers.QBK was replaced without a question.
TEST_F(Workflow, ANameWithoutSuffixAsksBeforeReplacingABook) {
    NewTextBookWithText();
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Rivers"));
    const QString book = FolderOf(dir_) + "Rivers.QBK";
    WriteFile(book, "the earlier book");
    saveAnswer_ = FolderOf(dir_) + "Rivers";
    int questions = 0;
    bool replace = false;
    // Answers the message boxes of the make: 1 accepts and 2 cancels. The lambda holds its
    // variables by reference, so changing replace between two makes changes the answer without
    // setting a new handler.
    modalReply_ = [&](QDialog&, const QString& text) {
        // The success message names the file too; only the question counts.
        if (!text.contains("Rivers.QBK") || text.contains(QStringLiteral("制作成功"))) return 1;
        ++questions;
        return replace ? 1 : 2;
    };
    Make();  // Cancel: nothing written, the project stays
    // The question names Rivers.QBK although the dialog answered "Rivers": the name is completed
    // before the maker looks for an existing file.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(maker_test::ReadFile(book), "the earlier book");
    EXPECT_NE(main_->CurrentProject, nullptr);
    EXPECT_FALSE(main_->Building);
    replace = true;
    Make();
    EXPECT_EQ(questions, 2);
    EXPECT_NE(maker_test::ReadFile(book), "the earlier book");
    EXPECT_TRUE(messages_.last().startsWith("Rivers.QBK ")) << messages_.join('|').toStdString();
    // A name the dialog already gave its suffix was asked about by the dialog itself.
    Menu("1");
    main_->Btn_Text_Edit->click();
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Rivers"));
    // The same target as before, now with its suffix. The count staying at 2 shows that the maker
    // asks no second question of its own.
    saveAnswer_ = book;
    Make();
    EXPECT_EQ(questions, 2);
}

// A second maker started from the same program folder emptied the first one's scratch folders;
// the first one's text book was then made with no text and reported made.
TEST_F(Workflow, ASecondMakerKeepsToScratchFoldersOfItsOwn) {
    NewTextBookWithText();
    const QString cache = main_->Folders.CacheDir;
    // The first maker on a cache folder gets the plain names. The ones started while it runs get
    // folders ending in -2.
    EXPECT_EQ(main_->Folders.Tmp1Dir, cache + "Tmp1/");
    EXPECT_EQ(main_->Folders.Tmp2Dir, cache + "Tmp2/");
    // The names of the text files are kept, and comparing with them later shows whether another
    // maker emptied this folder.
    const QStringList text = QDir(main_->Folders.Tmp2Dir).entryList({"BookText-*"}, QDir::Files);
    ASSERT_EQ(text.size(), 1);

    // The program itself, beside its modules, as a second process on the same folder.
    LinkProgramFiles({"libQBKMakerCtl.so"});
    ASSERT_TRUE(QFile::copy(maker_test::ProgramBinDir() + "QBKMaker", app_ + "QBKMaker"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Starts the program on the same folder. With the second argument true it is told through the
    // environment to end once its window is shown; with false it runs on until it is killed. The
    // result says whether it started within 20 seconds.
    const auto start = [&](QProcess& maker, bool exitWhenShown) {
        QProcessEnvironment own = environment;
        if (exitWhenShown) own.insert("QBK_EXIT_WHEN_SHOWN", "1");
        maker.setProcessEnvironment(own);
        maker.start(app_ + "QBKMaker", {});
        return maker.waitForStarted(20000);
    };
    QProcess second;
    ASSERT_TRUE(start(second, true));
    ASSERT_TRUE(second.waitForFinished(60000)) << second.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(main_->Folders.Tmp2Dir).entryList({"BookText-*"}, QDir::Files), text);
    EXPECT_TRUE(QFileInfo(cache + "Tmp2-2").isDir());  // it had folders of its own
    EXPECT_FALSE(QFileInfo::exists(cache + "Tmp2-2.lock"));  // given back at its end

    // A maker killed while it runs leaves its lock; the next start takes its folders and empties them.
    QProcess killed;
    ASSERT_TRUE(start(killed, false));
    QElapsedTimer waited;
    // The lock file is the sign that the other process has taken its folders. It is polled every
    // 20 ms for up to 30 seconds, and the assertion after the loop tells a timeout from success.
    waited.start();
    while (!QFileInfo::exists(cache + "Tmp1-2.lock") && waited.elapsed() < 30000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(cache + "Tmp1-2.lock"));
    // Written while the process is running, since a start empties the folders it takes. The file
    // therefore has to be gone after the next maker's start.
    WriteFile(cache + "Tmp1-2/left.txt", "left by a maker that is gone");
    // A killed process cannot tidy up after itself, so its lock stays behind, as the check below
    // confirms.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(cache + "Tmp1-2.lock"));
    {
        // A third maker, this time inside the test process. It must see that the owner of the lock
        // is gone and take over the -2 folders. The block ends its life before the first maker
        // goes on.
        TFrmMain next(Options());
        EXPECT_EQ(next.Folders.Tmp1Dir, cache + "Tmp1-2/");
        EXPECT_FALSE(QFileInfo::exists(cache + "Tmp1-2/left.txt"));
        EXPECT_EQ(QDir(main_->Folders.Tmp2Dir).entryList({"BookText-*"}, QDir::Files), text);
    }

    // The first maker's book is made from its text.
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Rivers"));
    saveAnswer_ = root_ + "Rivers.QBK";
    Make();
    EXPECT_TRUE(QFileInfo::exists(saveAnswer_));
    EXPECT_TRUE(messages_.last().startsWith("Rivers.QBK ")) << messages_.join('|').toStdString();
}

// The book's text went between the import and the make (its scratch folder emptied by another
// program): the book was made without it and reported made. A lost music file likewise.
TEST_F(Workflow, AFileRemovedBeforeTheMakeStopsItWithItsName) {
    const QString music = root_ + "song.mp3";
    const struct {
        const char* name;
        // Runs after the text was imported and returns the path it removed, or an empty string if
        // that failed. The test asserts on this, so that a case in which nothing was removed
        // cannot pass.
        std::function<QString()> remove;  // answers the file it removed
    } cases[] = {
        {"the text",
         [&] {
             const QStringList text = QDir(main_->Folders.Tmp2Dir).entryList({"BookText-*"}, QDir::Files);
             return text.size() == 1 && QFile::remove(main_->Folders.Tmp2Dir + text.first())
                        ? main_->Folders.Tmp2Dir + text.first()
                        : QString();
         }},
        {"the music",
         [&] {
             WriteFile(music, "ID3");
             // The music is set while its file exists and removed afterwards, so the project holds
             // a path that was good when it was chosen.
             main_->CurrentProject->SetMusic(music);
             return QFile::remove(music) ? music : QString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewTextBookWithText();
        main_->Btn_Next->click();
        const QString removed = c.remove();
        ASSERT_FALSE(removed.isEmpty());
        FillMakePage(QStringLiteral("Rivers"));
        saveAnswer_ = root_ + "Rivers.QBK";
        // The count is reset here because the project's earlier steps are not of interest, just
        // the dialogs opened by the make.
        saveDialogs_ = 0;
        Make();
        EXPECT_FALSE(QFileInfo::exists(saveAnswer_));
        ASSERT_FALSE(messages_.isEmpty());
        // The removed file must stand on a line of its own in the message, with its full path.
        EXPECT_TRUE(messages_.last().split('\n').contains(removed)) << messages_.last().toStdString();
        EXPECT_EQ(saveDialogs_, 0);  // stopped before a target was asked for
        EXPECT_NE(main_->CurrentProject, nullptr);
        EXPECT_FALSE(main_->Building);
    }
}

TEST_F(Workflow, BooksMadeFromTheMakePageReadBack) {
    BookReader reader;
    ASSERT_TRUE(reader.Loaded());
    // A text book through the save dialog.
    NewTextBookWithText();
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Rivers"));
    saveAnswer_ = FolderOf(dir_) + "Rivers.QBK";
    const QString music = app_ + "song.Mp3";
    WriteFile(music, "ID3");
    main_->CurrentProject->SetMusic(music);
    Make();
    EXPECT_EQ(suggested_, main_->Folders.OutputDir + "Rivers");  // the dialog starts in "Save books in"
    ASSERT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
    EXPECT_EQ(Editor().MusicType(), 1);
    // The library reports a type number for each kind of book: 3 for this text book, 2 for the
    // magazine and 4 for the Flash book further down.
    EXPECT_EQ(reader.MaterialType(saveAnswer_), 3);
    EXPECT_EQ(reader.Text("GetBookName", saveAnswer_), "Rivers");
    EXPECT_EQ(reader.Text("GetAutorName", saveAnswer_), "Lin");
    EXPECT_TRUE(messages_.last().startsWith("Rivers.QBK "));
    EXPECT_NE(main_->CurrentProject, nullptr);  // still on the made project
    EXPECT_EQ(Page(), 4);
    EXPECT_FALSE(main_->Building);
    main_->suiImageButton67->click();  // left: the question answered Discard
    EXPECT_EQ(main_->CurrentProject, nullptr);
    EXPECT_EQ(Page(), 0);

    // A magazine into the reader's book folder; a second one of that name is refused.
    const QString readerDir = FolderOf(dir_) + "reader/Reader/QBK/";
    QDir().mkpath(readerDir);
    // Once the reader's program path is registered, books go into the Reader/QBK folder beside
    // that program, and the save dialog is not used.
    main_->Registry().SetString(platform::RegistryRoot::CurrentUser, u"Software\\Ombrevix\\Tolvo\\Reader",
                                u"Path", U16(FolderOf(dir_) + "reader/QBKReader"));
    // The first round makes the magazine. The second builds one of the same name, which has to be
    // refused while the first book is in place.
    for (int round = 0; round < 2; ++round) {
        Menu("2");
        main_->Btn_Mag_Edit->click();
        flow_->Btn_AddPage->click();
        WriteFile(app_ + "p.bmp", "");
        maker_test::WritePicture(app_ + "p.bmp", 40, 30);
        Editor().AddImage(app_ + "p.bmp", 10, 10, 40, 30, 0);
        main_->Btn_Next->click();
        FillMakePage(QStringLiteral("Views"));
        const QString ogg = app_ + "tune.ogg";
        WriteFile(ogg, "OggS");
        main_->CurrentProject->SetMusic(ogg);
        // A value that none of the known suffixes gives. The .ogg suffix is unknown, so the make
        // must leave this type standing instead of overwriting it.
        Editor().SetMusicType(7);
        // A path that must never be written: it would appear if the make asked for a target in
        // spite of the registered reader. The check after the loop covers both rounds.
        saveAnswer_ = FolderOf(dir_) + "never.QBK";
        messages_.clear();
        Make();
        if (round == 0) {
            ASSERT_TRUE(QFileInfo::exists(readerDir + "Views.QBK")) << messages_.join('|').toStdString();
            EXPECT_EQ(Editor().MusicType(), 7);  // .ogg keeps the previous type
            EXPECT_EQ(reader.MaterialType(readerDir + "Views.QBK"), 2);
            EXPECT_EQ(reader.Text("GetBookName", readerDir + "Views.QBK"), "Views");
            main_->suiImageButton67->click();  // the made project left (Discard)
        } else {
            EXPECT_EQ(messages_, QStringList{"书名为<<Views>>的书籍文件已经存在，请重新设置书籍名称"});
            EXPECT_NE(main_->CurrentProject, nullptr);
            EXPECT_FALSE(main_->Building);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(saveAnswer_));
    main_->suiImageButton67->click();

    // A Flash book.
    const QString movie = FolderOf(dir_) + "movie.swf";
    maker_test::WriteMovie(movie, 550, 400, 10);
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes.chop(2);  // the end tag goes last again after the padding
        QByteArray pad(6000, 'q');
        // A long tag of an unused type carries the padding.
        const quint16 header = static_cast<quint16>((1000 << 6) | 0x3F);
        bytes.append(static_cast<char>(header & 0xFF)).append(static_cast<char>(header >> 8));
        const quint32 length = static_cast<quint32>(pad.size());
        // The length goes out low byte first as well: 6000 is 0x1770, so the bytes are 70 17 00
        // 00.
        for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((length >> (8 * i)) & 0xFF));
        bytes.append(pad).append(QByteArray(2, '\0'));
        const quint32 total = static_cast<quint32>(bytes.size());
        // Bytes 4 to 7 of the movie's header hold the length of the whole file. The padding adds 2
        // + 4 + 6000 = 6006 bytes, so the field has to be written anew or it would contradict the
        // file.
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((total >> (8 * i)) & 0xFF);
        // Reading moved the position to the end. The file is cut and the position set back, or the
        // new bytes would be written behind a gap of zeros.
        file.resize(0);
        file.seek(0);
        file.write(bytes);
    }
    Menu("3");
    // The movie has to be given to the editor, which answers 1 for success, and to the project as
    // well.
    ASSERT_EQ(Editor().AddFlashQBK(movie), 1);
    main_->CurrentProject->SetFlashMovie(movie);
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Film"));
    Make();
    ASSERT_TRUE(QFileInfo::exists(readerDir + "Film.QBK")) << messages_.join('|').toStdString();
    EXPECT_EQ(reader.MaterialType(readerDir + "Film.QBK"), 4);
    EXPECT_EQ(reader.Text("GetAutorName", readerDir + "Film.QBK"), "Lin");
}

TEST_F(Workflow, UploadStartsTheDownloadCentreEightTimes) {
    std::vector<QStringList> starts;
    const maker::ProcessStarter previous = maker::SetProcessStarter(
        [&starts](const QString& program, const QStringList& arguments) {
            starts.push_back(QStringList{program} + arguments);
            return true;
        });
    // Quotes and a dash inside the values show that they are passed on as they are, without
    // quoting or splitting. The cover is left empty on purpose.
    maker::TQBKSeedInfo seed{FolderOf(dir_) + "my \"book\".QBK", QString(), QStringLiteral("a\" -x"),
                             QStringLiteral("Ann"), QStringLiteral("3"), QStringLiteral("m")};
    // The answers are 0 without a download-centre program, 2 without the book file and 1 when it
    // was handed over.
    EXPECT_EQ(flow_->UploadBook(seed), 0);  // no download-centre program
    const QString exe = FolderOf(dir_) + "relay";
    WriteFile(exe, "#!/bin/sh\n");
    main_->Registry().SetString(platform::RegistryRoot::LocalMachine, u"SOFTWARE\\Ombrevix\\Relaydock",
                                u"Path", U16(exe));
    EXPECT_EQ(flow_->UploadBook(seed), 2);  // no book
    WriteFile(seed.BookFile, "book");
    EXPECT_EQ(flow_->UploadBook(seed), 1);
    maker::SetProcessStarter(previous);
    // Every start carries a single argument in which the switch and its value are joined by a
    // space. The empty cover is still sent, with the space behind its switch. The refused attempts
    // above must have started nothing, since the whole list is compared.
    const std::vector<QStringList> expected{
        {exe, "-QBK " + seed.BookFile}, {exe, "-BOOKNAME a\" -x"}, {exe, "-BOOKCOVER "},
        {exe, "-BOOKAUTHOR Ann"},       {exe, "-BOOKSORT 3"},      {exe, "-BOOKMEMO m"},
        {exe, "-MAKE"},                 {exe, "-CLEAR"}};
    EXPECT_EQ(starts, expected);
}

// --- The look at a text before it is laid out

QByteArray Utf16(const QString& text, QStringConverter::Encoding order) {
    // The encoder writes no byte order mark unless told to, so the cases that need one put it in
    // front themselves.
    return QStringEncoder(order).encode(text);
}

QByteArray InCodePage(const QString& text, int codePage) {
    // If the text cannot be encoded the result is empty, which makes the case that uses it fail
    // instead of running on other bytes.
    const std::string bytes = platform::EncodeCodePage(text.toStdU16String(), codePage).value_or(std::string());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

TEST(TextEncoding, DetectedFromTheMarkTheZeroBytesOrTheText) {
    using maker::TTextEncoding;
    const QString simplified = QStringLiteral("第一章 春天来了。我们在河边读书，风很轻，水很清。\n").repeated(3);
    const QString traditional = QStringLiteral("第一章 春天來了。我們在河邊讀書，風很輕，水很清。\n").repeated(3);
    // Plain Latin text is used for the unmarked UTF-16 cases because every second byte is then
    // zero: C is 43 00 in little-endian order and 00 43 in big-endian order.
    const QString latin = QStringLiteral("Chapter one\r\nThe river was quiet.\r\n");
    // The GBK bytes are expected as Gb18030, an extension of GBK that reads them the same way.
    const struct {
        const char* what;
        QByteArray bytes;
        TTextEncoding expected;
    } cases[] = {
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF") + simplified.toUtf8(), TTextEncoding::Utf8},
        {"UTF-16LE mark", QByteArray("\xFF\xFE", 2) + Utf16(simplified, QStringConverter::Utf16LE), TTextEncoding::Utf16LE},
        {"UTF-16BE mark", QByteArray("\xFE\xFF", 2) + Utf16(simplified, QStringConverter::Utf16BE), TTextEncoding::Utf16BE},
        {"unmarked UTF-16LE", Utf16(latin, QStringConverter::Utf16LE), TTextEncoding::Utf16LE},
        {"unmarked UTF-16BE", Utf16(latin, QStringConverter::Utf16BE), TTextEncoding::Utf16BE},
        {"UTF-8", simplified.toUtf8(), TTextEncoding::Utf8},
        {"GBK", InCodePage(simplified, 936), TTextEncoding::Gb18030},
        {"Big5", InCodePage(traditional, 950), TTextEncoding::Big5},
        {"windows-1252", QByteArray("Caf\xE9 cr\xE8me br\xFBl\xE9" "e\n"), TTextEncoding::Western},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maker::DetectTextEncoding(c.bytes, 2052), c.expected) << c.what;
        // Read in the encoding found, every text comes back whole and without its mark.
        const maker::TDecodedText decoded = maker::DecodeTextAs(c.bytes, c.expected);
        EXPECT_EQ(decoded.BadSequences, 0U) << c.what;
        EXPECT_FALSE(decoded.Text.startsWith(QChar(0xFEFF))) << c.what;
    }
}

// The text the editor was given: the one book text file in the scratch folder, UTF-16 with a mark.
QString BookTextIn(const QString& folder) {
    // A problem is returned as a text in angle brackets, so a failed comparison shows the reason.
    // "<0 files>" also serves as the expected value where nothing may have been laid out.
    const QStringList files = QDir(folder).entryList({QStringLiteral("BookText-*.txt")}, QDir::Files);
    if (files.size() != 1) return QStringLiteral("<%1 files>").arg(files.size());
    QFile file(folder + files.first());
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xFF\xFE")) return QStringLiteral("<no mark>");
    // The two bytes of the mark are skipped, so the result can be compared directly with the
    // imported text.
    return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
}

TEST_F(Workflow, ImportShowsTheTextReadInTheDetectedEncodingBeforeLayingItOut) {
    Menu("1");
    main_->Btn_Text_Edit->click();
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("第%1段。春天来了，我们在河边读书，风很轻，水很清。\n").arg(i).repeated(3);
    const QByteArray gbk = InCodePage(text, 936);
    openAnswer_ = FolderOf(dir_) + "spring.txt";
    WriteFile(openAnswer_, gbk.toStdString());

    // Tells the dialog handler below what to do in the next import. The handler refers to this
    // variable, so the test just assigns a new value before each import.
    struct Answer {
        int choose;  // an encoding to choose, or -1
        bool ok;
    } answer{-1, true};
    QStringList detected, previews;
    // Plays the author in the preview dialog: notes what is shown, may choose another encoding,
    // notes the changed preview, then presses OK or Cancel. Other dialogs are answered with 1.
    maker::SetModalAnswer([&](QDialog& dialog) {
        auto* preview = qobject_cast<maker::TFrm_TextImport*>(&dialog);
        if (preview == nullptr) return 1;
        detected << preview->Lab_TextImportDetected->text();
        previews << preview->Memo_TextImportPreview->toPlainText();
        if (answer.choose >= 0) {
            preview->Cmb_TextImportEncoding->setCurrentIndex(answer.choose);
            previews << preview->Memo_TextImportPreview->toPlainText();
        }
        (answer.ok ? preview->Btn_OK : preview->BTN_Cancel)->click();
        return preview->result();
    });
    const auto import = [this] { main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click(); };
    const QString scratch = main_->Folders.Tmp2Dir;
    // The encoding box lists the encodings in the order of the enum, so the enum's value serves as
    // the index to choose.
    const int big5 = static_cast<int>(maker::TTextEncoding::Big5);

    // Cancel after a look at another reading lays out nothing.
    answer = {big5, false};
    import();
    // Two previews come from a single dialog: one in the detected encoding and one after the
    // choice of Big5.
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(detected.last(), "检测到的编码：GB18030");
    EXPECT_EQ(previews[0], maker::FirstLines(text, maker::TFrm_TextImport::kPreviewLines,
                                             maker::TFrm_TextImport::kPreviewChars));
    EXPECT_TRUE(previews[0].startsWith(QStringLiteral("第0段。春天来了")));
    EXPECT_NE(previews[1], previews[0]) << "Big5 reads the bytes otherwise";
    // The two pages are the covers of the new book, so no text was laid out.
    EXPECT_EQ(Editor().GetTotalPage(), 2);
    EXPECT_TRUE(flow_->StripButtons().empty());
    EXPECT_EQ(BookTextIn(scratch), "<0 files>");

    // OK lays out the reading chosen, then the reading found.
    answer = {big5, true};
    import();
    // The reading the author chose wins over the detected one, even though it garbles this text.
    EXPECT_EQ(BookTextIn(scratch), maker::DecodeTextAs(gbk, maker::TTextEncoding::Big5).Text);
    answer = {-1, true};
    import();
    // The helper accepts exactly one text file, so this also shows that the file of the import
    // before was removed.
    EXPECT_EQ(BookTextIn(scratch), text);
    const int gbkPages = Editor().GetTotalPage();
    ASSERT_GT(gbkPages, 3);
    EXPECT_EQ(static_cast<int>(flow_->StripButtons().size()), gbkPages - 2);

    // A second text replaces the first: as many pages as the short text alone in a new book.
    openAnswer_ = Text(8);
    import();
    EXPECT_EQ(BookTextIn(scratch), QString::fromUtf8(maker_test::ReadFile(openAnswer_)));
    const int replaced = Editor().GetTotalPage();
    EXPECT_LT(replaced, gbkPages);
    // Imports the short text again into a fresh book. The equal page count shows that no page of
    // the long text was left behind by the replacement.
    main_->suiImageButton67->click();
    Menu("1");
    main_->Btn_Text_Edit->click();
    import();
    EXPECT_EQ(Editor().GetTotalPage(), replaced);
    EXPECT_EQ(static_cast<int>(flow_->StripButtons().size()), replaced - 2);
}

TEST_F(Workflow, AfterAMakeTheBookGoesOutAsEpubAndToTheDeviceWhenOneIsAttached) {
    NewTextBookWithText();
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Rivers"));
    saveAnswer_ = FolderOf(dir_) + "Rivers.QBK";
    // No reading device on this machine.
    std::filesystem::create_directories(dir_ / "sys" / "block");
    WriteFile(FolderOf(dir_) + "mounts", "proc /proc proc rw 0 0\n");
    // Both variables point the search for devices at the empty scratch tree, so a device attached
    // to the machine running the test is not found.
    ScopedEnv sysfs("QBK_ENUMUSB_SYSFS", (dir_ / "sys").string());
    ScopedEnv mounts("QBK_ENUMUSB_MOUNTS", (dir_ / "mounts").string());
    const QString epub = FolderOf(dir_) + "Rivers.epub";
    messages_.clear();  // only what comes after the make counts
    bool offered = false;
    // The dialog after a make opens inside Make(), so its buttons are pressed from this handler.
    // Exporting and sending open message boxes of their own, which come back to the same handler
    // and are collected in the list.
    maker::SetModalAnswer([&](QDialog& dialog) {
        if (auto* made = qobject_cast<maker::TFrm_BookMade*>(&dialog)) {
            offered = true;
            EXPECT_TRUE(made->Memo1->toPlainText().startsWith("Rivers.QBK "));
            for (QPushButton* button : {made->Btn_OpenInReader, made->Btn_ShowInFolder, made->Btn_ExportBook,
                                        made->Btn_SendToDevice})
                EXPECT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
            // From here the save dialog answers with the EPUB's path. The book itself was already
            // written to the earlier answer.
            saveAnswer_ = epub;
            made->Btn_ExportBook->click();
            made->Btn_SendToDevice->click();
            EXPECT_TRUE(made->ProgressBar_Send->isHidden());
            made->Btn_OK->click();
            return made->result();
        }
        if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog)) messages_ << box->Memo1->toPlainText();
        return 1;
    });
    Make();
    // Without this the checks inside the handler could be skipped unnoticed if the dialog had
    // never appeared.
    ASSERT_TRUE(offered) << messages_.join('|').toStdString();
    ASSERT_EQ(messages_.size(), 2) << messages_.join('|').toStdString();
    EXPECT_TRUE(messages_[0].startsWith(QStringLiteral("已导出到 ") + epub)) << messages_[0].toStdString();
    EXPECT_EQ(messages_[1], QStringLiteral("没有连接阅读器设备"));
    // An EPUB starts with an uncompressed entry named mimetype. A zip entry's header takes 30
    // bytes, so the 8 letters of the name follow at offset 30 and the 20 of the content right
    // behind, 28 in total.
    EXPECT_EQ(maker_test::ReadFile(epub).substr(30, 28), "mimetypeapplication/epub+zip");
    EXPECT_NE(main_->CurrentProject, nullptr);  // still on the made project
}

TEST_F(Workflow, ImportOfAManuscriptShowsItsTextAndLaysItOut) {
    Menu("1");
    main_->Btn_Text_Edit->click();
    // An EPUB of two chapters, written by the export library.
    QString text;
    for (int chapter = 1; chapter <= 2; ++chapter) {
        text += QStringLiteral("第%1章 河边\n").arg(chapter);
        for (int i = 0; i < 120; ++i) text += QStringLiteral("　　春天来了，我们在河边读书，风很轻，水很清。\n");
    }
    // The imported text ends without a line break, and the comparisons below are exact.
    text.chop(1);
    qbkexport::EpubBookInfo info;
    info.title = "Rivers";
    info.language = "zh-CN";
    std::vector<std::string> notes;
    std::string error;
    openAnswer_ = FolderOf(dir_) + "rivers.epub";
    // The chapters are split from the same text that is expected back, so the import has to
    // restore the headings, the order and the indents of the paragraphs.
    ASSERT_TRUE(qbkexport::WriteEpub(openAnswer_.toStdString(), info, qbkexport::SplitChapters(text.toStdString()),
                                     notes, error)) << error;
    QStringList previews;
    maker::SetModalAnswer([&](QDialog& dialog) {
        if (auto* preview = qobject_cast<maker::TFrm_TextImport*>(&dialog)) {
            previews << preview->Memo_TextImportPreview->toPlainText();
            preview->Btn_OK->click();
            return preview->result();
        }
        if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog)) messages_ << box->Memo1->toPlainText();
        return 1;
    });
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    ASSERT_EQ(previews.size(), 1) << messages_.join('|').toStdString();
    EXPECT_EQ(previews[0], maker::FirstLines(text, maker::TFrm_TextImport::kPreviewLines,
                                             maker::TFrm_TextImport::kPreviewChars));
    EXPECT_EQ(BookTextIn(main_->Folders.Tmp2Dir), text);
    EXPECT_GT(Editor().GetTotalPage(), 3);

    // Without pandoc a DOCX is named with the package to install, and nothing is laid out.
    ScopedEnv noPandoc("QBK_PANDOC", (dir_ / "no-pandoc").string());
    openAnswer_ = FolderOf(dir_) + "draft.docx";
    WriteFile(openAnswer_, "not read");
    const int pages = Editor().GetTotalPage();
    main_->PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    // One message in all: the EPUB import before has raised none.
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("Debian 软件包 pandoc"))) << messages_[0].toStdString();
    // The count from the EPUB import has not grown, so the refusal comes before any preview.
    EXPECT_EQ(previews.size(), 1);
    EXPECT_EQ(Editor().GetTotalPage(), pages);
}

// --- Undo and redo, the make's progress, the resets of the menu

class ShownWindow : public Workflow {
protected:
    // Focus and key events need an active window, so the tests wait for that. If it does not
    // become active, the assertion here keeps the test body from running.
    void SetUp() override {
        main_->show();
        QApplication::setActiveWindow(main_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    // The buttons once the events at hand are handled: (undo enabled, redo enabled).
    std::pair<bool, bool> Buttons() {
        QCoreApplication::processEvents();
        return {flow_->Btn_Undo->isEnabled(), flow_->Btn_Redo->isEnabled()};
    }
    int StripSize() const { return static_cast<int>(flow_->StripButtons().size()); }
};

using Able = std::pair<bool, bool>;

TEST_F(ShownWindow, UndoAndRedoFollowTheEditorThroughButtonsKeysAndDrags) {
    Menu("2");
    main_->Btn_Mag_Edit->click();
    EXPECT_EQ(Buttons(), Able(false, false));
    QTest::mouseClick(flow_->Btn_AddPage, Qt::LeftButton);
    EXPECT_EQ(Buttons(), Able(true, false));
    EXPECT_EQ(StripSize(), 1);
    QTest::mouseClick(flow_->Btn_Undo, Qt::LeftButton);
    EXPECT_EQ(Buttons(), Able(false, true));
    EXPECT_EQ(Editor().GetTotalPage(), 2);
    // The undo acts on the editor's pages, and the strip has to be brought into line afterwards.
    EXPECT_EQ(StripSize(), 0) << "the strip follows the pages the undo took away";
    QTest::mouseClick(flow_->Btn_Redo, Qt::LeftButton);
    EXPECT_EQ(Buttons(), Able(true, false));
    EXPECT_EQ(StripSize(), 1);

    // The keys of the editing page.
    flow_->Btn_AddPage->setFocus();
    // The rows build on each other: undo, redo with Ctrl+Y, undo again, then redo with
    // Ctrl+Shift+Z. The page count swings between 2 and 3.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int pages;
        Able able;
    } keys[] = {
        {Qt::Key_Z, Qt::ControlModifier, 2, {false, true}},
        {Qt::Key_Y, Qt::ControlModifier, 3, {true, false}},
        {Qt::Key_Z, Qt::ControlModifier, 2, {false, true}},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 3, {true, false}},
    };
    for (const auto& k : keys) {
        QTest::keyClick(flow_->Btn_AddPage, k.key, k.modifiers);
        EXPECT_EQ(Editor().GetTotalPage(), k.pages) << k.key << " " << k.modifiers;
        EXPECT_EQ(Buttons(), k.able) << k.key << " " << k.modifiers;
        EXPECT_EQ(StripSize(), k.pages - 2);
    }
    // A text field keeps Ctrl+Z for itself.
    auto* field = new QLineEdit(main_->PageEditQBKFile->Notebook_TxtPage->currentWidget());
    field->show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Editor().GetTotalPage(), 3);
    delete field;

    // A picture dragged across the page is one step; the editor's own Ctrl+Z takes it back.
    maker_test::WritePicture(app_ + "p.bmp", 40, 30);
    ASSERT_EQ(Editor().AddImage(app_ + "p.bmp", 100, 100, 40, 30, 0), 1);
    QWidget* canvas = Editor().Widget();
    // The picture covers 100 to 140 by 100 to 130, so (120, 115) is its centre. Ten moves of 10
    // and 5 pixels take it to (220, 165), where the button is released.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(120, 115));
    for (int step = 1; step <= 10; ++step) QTest::mouseMove(canvas, QPoint(120 + 10 * step, 115 + 5 * step));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(220, 165));
    EXPECT_EQ(Buttons(), Able(true, false));
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    // After one undo both directions are open: the drag can be redone, and the picture and the
    // added page can still be undone.
    EXPECT_EQ(Buttons(), Able(true, true));
    EXPECT_EQ(Editor().GetTotalPage(), 3) << "only the drag was undone";

    // Back at the menu there is nothing to undo.
    main_->suiImageButton67->click();
    EXPECT_EQ(Buttons(), Able(false, false));
}

// What the maker places in a new book (the default covers) is its start, not a step of the
// author's: Undo right after it takes nothing away, and the author's first change still undoes.
TEST_F(ShownWindow, UndoOnANewBookKeepsTheDefaultCovers) {
    const QString covers = main_->Folders.DefaultCoverDir;
    maker_test::WritePicture(covers + "cover.jpg", 44, 63, Qt::darkGreen);
    maker_test::WritePicture(covers + "Backcover.jpg", 44, 63, Qt::darkRed);
    // Samples one point of each cover: the front in the right half of page 0, the back in the left
    // half of page 1. Dark green and dark red have 128 in their channel, and a tolerance of 30
    // allows for the JPEG compression. It leaves the editor on page 0.
    const auto coversShown = [this] {
        Editor().GotoPage(0);
        const QColor front = Editor().Widget()->grab().toImage().pixelColor(660, 315);
        Editor().GotoPage(1);
        const QColor back = Editor().Widget()->grab().toImage().pixelColor(220, 315);
        Editor().GotoPage(0);
        return std::abs(front.green() - 128) < 30 && front.red() < 30 && std::abs(back.red() - 128) < 30 &&
               back.green() < 30;
    };
    const QString picture = app_ + "p.bmp";
    maker_test::WritePicture(picture, 40, 30, Qt::blue);
    // Runs for the text book and the magazine, each paired with the button that leads to its
    // editing step.
    for (const auto& [kind, edit] : {std::pair{"1", &TFrmMain::Btn_Text_Edit}, std::pair{"2", &TFrmMain::Btn_Mag_Edit}}) {
        SCOPED_TRACE(kind);
        main_->suiImageButton67->click();
        Menu(kind);
        ((*main_).*edit)->click();
        ASSERT_TRUE(coversShown());
        EXPECT_EQ(Buttons(), Able(false, false));
        // Tries undo in three ways: by key, through the button's handler and on the editor itself,
        // which answers 0 when there is nothing to take back. The handler is called directly
        // because a disabled button ignores clicks.
        QTest::keyClick(Editor().Widget(), Qt::Key_Z, Qt::ControlModifier);
        flow_->Btn_UndoClick();
        EXPECT_EQ(Editor().Undo(), 0);
        EXPECT_TRUE(coversShown()) << "an undo took away what the maker placed";
        // The author's first change is the first and only step to undo.
        const int pages = Editor().GetTotalPage();
        ASSERT_EQ(Editor().AddImage(picture, 100, 100, 40, 30, 0), 1);
        EXPECT_EQ(Buttons(), Able(true, false));
        QTest::mouseClick(flow_->Btn_Undo, Qt::LeftButton);
        EXPECT_EQ(Buttons(), Able(false, true));
        EXPECT_EQ(Editor().GetTotalPage(), pages);
        EXPECT_TRUE(coversShown());
        // The point is the centre of the blue picture placed at (100, 100), which must no longer
        // be there.
        EXPECT_NE(Editor().Widget()->grab().toImage().pixelColor(120, 115), QColor(Qt::blue));
    }
}

// Records the count on the "please wait..." panel each time it is painted during a make.
class PaintedCounts : public QObject {
public:
    // A filter on the application sees the events of every object, so the label needs no change.
    // The window is held by reference and has to outlive this object.
    PaintedCounts(TFrmMain& main) : main_(main) { qApp->installEventFilter(this); }
    ~PaintedCounts() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Noting the text when it is painted, and not when it is set, shows that the panel was
        // really redrawn while the make kept the program busy.
        if (event->type() == QEvent::Paint && watched == main_.PageBuildQBKFile->Lab_DoQBKCount &&
            main_.Building)
            counts << main_.PageBuildQBKFile->Lab_DoQBKCount->text();
        // False lets the event go on to its receiver.
        return false;
    }
    QStringList counts;

private:
    TFrmMain& main_;
};

TEST_F(ShownWindow, MagazineMakeShowsItsProgressUpToTheLastPage) {
    Menu("2");
    main_->Btn_Mag_Edit->click();
    for (int i = 0; i < 3; ++i) flow_->Btn_AddPage->click();
    main_->Btn_Next->click();
    FillMakePage(QStringLiteral("Steps"));
    saveAnswer_ = FolderOf(dir_) + "Steps.QBK";
    PaintedCounts painted(*main_);
    Make();
    ASSERT_TRUE(QFileInfo::exists(saveAnswer_)) << messages_.join('|').toStdString();
    // Three content spreads and the two covers, each painted as it comes.
    painted.counts.removeDuplicates();
    // Several paints of the same count are merged beforehand, and the order is kept. A step that
    // was set but not painted would be missing here.
    EXPECT_EQ(painted.counts, (QStringList{"1 / 5", "2 / 5", "3 / 5", "4 / 5", "5 / 5"}));
    EXPECT_TRUE(main_->PageBuildQBKFile->Panel_DoQBKProgress->isHidden());
}

TEST_F(ShownWindow, ReturnToTheMenuResetsEveryPage) {
    Menu("2");
    // The music preview plays a chosen row.
    main_->Folders.MusicDir = app_ + "music/";
    WriteFile(main_->Folders.MusicDir + "song.mp3", "placeholder");
    maker::TPageBackgroundSet* background = main_->PageBackgroundSet;
    background->FillMusicList(main_->Folders.MusicDir, 1);
    background->Music_ListClick(1);
    // Playing may not be possible on a machine without sound, so the state is noted and the stop
    // is checked further down just when the music did play.
    const bool played = background->MediaPlayer1()->PlaybackState() == maker::SoundPlayer::State::Playing;
    // A picture in the library and its mirror beside the editor.
    maker_test::WritePicture(app_ + "lib.bmp", 60, 40);
    maker::TPagePictureStoreHouse* store = main_->PagePictureStore;
    store->SelectFile(app_ + "lib.bmp");
    // One press fills the library and its copy beside the editor, so both lists must hold the
    // picture now and both must be empty after the return.
    store->Btn_AddPicToLibraryClick();
    maker::TQBKImageList* magLib = main_->PageEditQBKFile->TxtPageMagPicture->QBKImageList_MagLib;
    ASSERT_EQ(store->QBKImageList_Tag->Count(), 1);
    ASSERT_EQ(magLib->Count(), 1);
    main_->Btn_Mag_Edit->click();
    QTest::mouseClick(flow_->Btn_AddPage, Qt::LeftButton);
    ASSERT_EQ(Buttons(), Able(true, false));
    maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
    // From here on every page gets a value other than its default, so the checks after the return
    // can tell a reset from something that was never touched.
    build->Edit_BookName->setText(QStringLiteral("Book"));
    build->Memo1->setPlainText(QStringLiteral("memo"));
    build->Panel_DoQBKProgress->show();
    // Two different font records get values other than 0, and both must be back at 0 afterwards.
    main_->MagTextBoxFont.FontStyle = 3;
    main_->CoverTextFont.FontAlign = 2;
    WriteFile(main_->Folders.Tmp1Dir + "left.jpg", "x");
    WriteFile(main_->Folders.Tmp2Dir + "left.txt", "x");

    main_->suiImageButton67->click();
    EXPECT_EQ(main_->CurrentProject, nullptr);
    EXPECT_EQ(Page(), 0);
    if (played) {
        EXPECT_EQ(background->MediaPlayer1()->PlaybackState(), maker::SoundPlayer::State::Stopped);
    }
    EXPECT_EQ(store->QBKImageList_Tag->Count(), 0);
    EXPECT_EQ(magLib->Count(), 0);
    EXPECT_TRUE(build->Edit_BookName->text().isEmpty());
    EXPECT_TRUE(build->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(build->Panel_DoQBKProgress->isHidden());
    EXPECT_TRUE(main_->Panel_PageControl->isHidden());
    EXPECT_TRUE(flow_->StripButtons().empty());
    EXPECT_FALSE(flow_->Btn_Undo->isEnabled());
    EXPECT_EQ(main_->MagTextBoxFont.FontStyle, 0);
    EXPECT_EQ(main_->CoverTextFont.FontAlign, 0);
    for (const QString& folder : {main_->Folders.Tmp1Dir, main_->Folders.Tmp2Dir}) {
        // The folders stay and lose just their content, because the next project works in them
        // again.
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
    }
}

}  // namespace
