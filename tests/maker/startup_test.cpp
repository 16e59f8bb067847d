// The main window's start-up, its window-level handlers and the editor's notifications.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <cstdlib>
#include <cstring>

#include "dialogs.h"
#include "editor_notifications.h"
#include "font_lists.h"
#include "frm_main.h"
#include "lang_text.h"
#include "maker_app_fixtures.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_select_type.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_import.h"
#include "media/qbk_image_list.h"
#include "platform/profile.h"
#include "platform/qt/flash_player.h"
#include "tqbk.h"
#include "widgets.h"

namespace {

using maker::TFrmMain;
using maker_test::FolderOf;
using maker_test::ReadFile;
using maker_test::WriteFile;
using testing_support::ScopedEnv;

// Starts the main window on a scratch program folder and a scratch user folder, then checks what
// start-up read, wrote and put into the controls. The window takes its files in while it is
// constructed, so a test writes them before calling Start(). Notification tests build a heap
// block, post it to the window through Deliver() and compare records, controls and the count of
// released blocks. The last two tests need no window: they call the block reader and the font
// choice directly.
class MainWindow : public testing::Test {
protected:
    // In POSIX, LC_ALL and LC_MESSAGES take precedence over LANG, so they get no value here;
    // otherwise the machine's own locale could decide the system language and the tests that
    // expect 2052 would fail.
    MainWindow() : lang_("LANG", "zh_CN.UTF-8"), all_("LC_ALL", std::nullopt),
                   messages_("LC_MESSAGES", std::nullopt), engine_("QBK_FLASH_ENGINE", "off") {
        // Both paths end in a slash because the tests append file names to them directly.
        app_ = FolderOf(dir_) + "app/";
        user_ = FolderOf(dir_) + "user/";
        // Only the program folder is made here; the user folder is left to whatever first writes
        // into it.
        QDir().mkpath(app_);
    }

    // Makes a new window over the same folders on each call, so a test can change a file and start
    // again. The writable answer is handed over as an option, which lets the read-only case run
    // without changing any permissions on disk.
    std::unique_ptr<TFrmMain> Start(std::optional<bool> writable = true) {
        maker::TStartOptions options;
        options.AppDir = app_;
        options.AppDirWritable = writable;
        options.UserDataDir = user_;
        options.RegistryDir = FolderOf(dir_) + "registry";
        options.ProgramPath = app_ + "QBKMaker";
        return std::make_unique<TFrmMain>(options);
    }

    // Declared first, so it is destroyed last: the paths and environment guards below go before
    // it. Windows are locals of the test bodies and are gone earlier still.
    testing_support::ScratchDir dir_;
    ScopedEnv lang_;
    ScopedEnv all_;
    ScopedEnv messages_;
    ScopedEnv engine_;  // the menu movie's poster: no web engine in these tests
    QString app_;
    QString user_;
};

// LANG gives 2052 (Simplified Chinese). Language.sys then switches language file, skins and menu
// movie to 1033 (US English), while the help address stays with the system language.
TEST_F(MainWindow, LanguageSysChoosesTheInterfaceWhileTheSystemLanguageKeepsTheRest) {
    WriteFile(app_ + "config.ini", "[help]\nURL_GB=http://gb.example/\nURL_En=http://en.example/\n");
    // Empty movies are enough, as only the chosen path is compared.
    WriteFile(app_ + "main_r_GB.swf", "");
    WriteFile(app_ + "main_r_En.swf", "");
    {
        // The inner block ends this window's life before Language.sys is written and the next
        // window starts.
        auto main = Start();
        EXPECT_EQ(main->LanguageId, 2052);
        EXPECT_EQ(main->Folders.LanguageFile, app_ + "QBK_GB.RES");
        EXPECT_EQ(maker::ButtonSkinDir(), app_ + "Img_Button_GB/");
        EXPECT_EQ(main->PageSelectType->Main_Flash->Movie(), app_ + "main_r_GB.swf");
        EXPECT_EQ(main->Settings.HelpUrl, "http://gb.example/");
    }
    WriteFile(app_ + "Language.sys", "[Language]\nLangID=1033\n");
    {
        auto main = Start();
        EXPECT_EQ(main->LanguageId, 1033);
        EXPECT_EQ(main->Folders.LanguageFile, app_ + "QBK_En.RES");
        EXPECT_EQ(maker::BackSkinDir(), app_ + "Img_Back_En/");
        EXPECT_EQ(main->PageSelectType->Main_Flash->Movie(), app_ + "main_r_En.swf");
        EXPECT_EQ(main->Settings.HelpUrl, "http://gb.example/");  // still the system's language
    }
    // An identifier that is not a number counts as no choice, so the system's 2052 is used again.
    WriteFile(app_ + "Language.sys", "[Language]\nLangID=tw\n");
    EXPECT_EQ(Start()->LanguageId, 2052);
}

// Texts a page sets as it is made come in the interface language too, not in the fall-back one.
TEST_F(MainWindow, PagesMadeWithTheWindowTakeTheInterfaceLanguage) {
    WriteFile(app_ + "QBK_En.RES", "Main_Btn_SaveRecording=Save recording as...\n"
                                   "Main_Lab_TemplateHint=Drag a template onto the page\n");
    WriteFile(app_ + "Language.sys", "[Language]\nLangID=1033\n");
    auto main = Start();
    ASSERT_EQ(main->LanguageId, 1033);
    EXPECT_EQ(main->PageEditQBKFile->TxtPageAudio->Btn_SaveRecording->text(), "Save recording as...");
    EXPECT_EQ(main->PageEditQBKFile->TxtPageImport->QBKImageList_CoverInputBox->toolTip(),
              "Drag a template onto the page");
}

// Starts with no config.ini at all. Each fall-back folder is checked in three places: the window's
// record, the disk and the file written back.
TEST_F(MainWindow, FirstStartMakesTheFallBackFoldersAndWritesThemBack) {
    auto main = Start();
    EXPECT_EQ(main->Folders.DraftDir, app_ + "DraftPath/");
    EXPECT_EQ(main->Folders.OutputDir, app_ + "QBKOUTPath/");
    EXPECT_TRUE(QFileInfo(main->Folders.DraftDir).isDir());
    EXPECT_TRUE(QFileInfo(main->Folders.OutputDir).isDir());
    // Opened after the start, so it reads what the window saved and not what it holds in memory.
    const platform::ProfileFile config((app_ + "config.ini").toStdString());
    EXPECT_EQ(config.ReadString(u"System", u"DraftSavePath"), (app_ + "DraftPath/").toStdU16String());
    EXPECT_EQ(config.ReadString(u"System", u"QBKOUTPath"), (app_ + "QBKOUTPath/").toStdU16String());
    // The defaults of the other settings.
    EXPECT_EQ(main->Settings.MusicFormat, 1);
    EXPECT_EQ(main->Settings.AudioFormat, "(*.mp3)|*.mp3");
    EXPECT_EQ(main->Settings.MargB, 30);
    EXPECT_EQ(main->PageControl->currentIndex(), 0);
}

TEST_F(MainWindow, ConfiguredFoldersAndSettingsAreTakenAndOtherLinesKept) {
    const QString drafts = FolderOf(dir_) + "drafts";
    QDir().mkpath(drafts);
    // Section and key in lower case must still be found. The existing drafts folder is taken and
    // gains its final slash; the output folder does not exist, so the fall-back replaces it in the
    // file too; the size "x" is no number and yields the default 15.
    WriteFile(app_ + "config.ini",
              "; kept\n[system]\ndraftsavepath=" + drafts.toStdString() +
                  "\nQBKOUTPath=/no/such/folder\n[PageMargin]\nMargL=7\n[Tag]\nMediafileSize=x\n");
    auto main = Start();
    EXPECT_EQ(main->Folders.DraftDir, drafts + "/");
    EXPECT_EQ(main->Folders.OutputDir, app_ + "QBKOUTPath/");
    EXPECT_EQ(main->Settings.MargL, 7);
    EXPECT_EQ(main->Settings.MediafileSize, 15);
    const std::string written = ReadFile(app_ + "config.ini");
    // rfind with position 0 can only match at the very start, so this means "begins with": the
    // comment line is still the first one.
    EXPECT_EQ(written.rfind("; kept\n", 0), 0u);
    EXPECT_NE(written.find("QBKOUTPath=" + (app_ + "QBKOUTPath/").toStdString()), std::string::npos);
}

TEST_F(MainWindow, ScratchFoldersAreEmptiedAtStart) {
    // One file lies in a nested folder, so emptying has to go below the top level; the scratch
    // folders themselves must remain.
    WriteFile(app_ + "QBKCache/Tmp1/old/left.txt", "x");
    WriteFile(app_ + "QBKCache/Tmp2/QBKCover.jpg", "x");
    auto main = Start();
    // Hidden is named because QDir::isEmpty leaves hidden entries out by default, and a leftover
    // one would go unnoticed.
    EXPECT_TRUE(QDir(main->Folders.Tmp1Dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(main->Folders.Tmp2Dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFileInfo(main->Folders.Tmp1Dir).isDir());
}

TEST_F(MainWindow, ReadOnlyProgramFolderWritesUnderTheUsersDataFolder) {
    // MargR stands only in the program folder's file and AutoStart in both, with different values,
    // so the two checks below show the fall-through and the precedence separately.
    WriteFile(app_ + "config.ini", "[PageMargin]\nMargR=9\n[System]\nAutoStart=1\n");
    WriteFile(user_ + "config.ini", "[System]\nAutoStart=0\n");
    auto main = Start(false);
    EXPECT_EQ(main->Folders.CacheDir, user_ + "QBKCache/");
    EXPECT_TRUE(QFileInfo(user_ + "QBKCache/Tmp1").isDir());
    EXPECT_EQ(main->Folders.DraftDir, user_ + "DraftPath/");
    EXPECT_EQ(main->Settings.MargR, 9);          // from the program folder's file
    EXPECT_FALSE(main->Settings.AutoStart);      // the user's file wins where it has the key
    // Byte for byte as written above: the settings are saved to the user's file only.
    EXPECT_EQ(ReadFile(app_ + "config.ini"), "[PageMargin]\nMargR=9\n[System]\nAutoStart=1\n");
    EXPECT_NE(ReadFile(user_ + "config.ini").find("DraftSavePath="), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(app_ + "QBKCache"));
}

TEST_F(MainWindow, CloseAsksAndCancelKeepsTheWindow) {
    auto main = Start();
    main->show();
    int asked = 0;
    int answer = 2;
    QString question;
    // The handler answers in place of a person, so no dialog waits for input. It captures this
    // test's locals by reference and must therefore be replaced by the previous one before they go
    // out of scope.
    auto previous = maker::SetModalAnswer([&](QDialog& dialog) {
        ++asked;
        question = dialog.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
        return answer;
    });
    // Button, Escape and cancel each ask once, which makes three. Answer 2 keeps the window and
    // answer 1 closes it.
    main->btn_closeClick();
    EXPECT_TRUE(main->isVisible());
    main->reject();  // Escape
    EXPECT_TRUE(main->isVisible());
    answer = 1;
    main->Btn_CancelClick();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(question, QStringLiteral("确定要退出程序吗？"));
    maker::SetModalAnswer(previous);
}

TEST_F(MainWindow, LogoShowsTheVersionOnlyForShiftCtrlRightRelease) {
    auto main = Start();
    main->ImageQBKLOGOMouseUp(Qt::RightButton, Qt::ShiftModifier);
    // isHidden() reads the label's own flag. The window is never shown here, so isVisible() would
    // be false in every case and prove nothing.
    EXPECT_TRUE(main->Lab_Version->isHidden());
    main->ImageQBKLOGOMouseUp(Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(main->Lab_Version->isHidden());
    // The modifiers must be exactly Shift and Ctrl; an extra Alt is refused.
    main->ImageQBKLOGOMouseUp(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(main->Lab_Version->isHidden());
    main->ImageQBKLOGOMouseUp(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(main->Lab_Version->isHidden());
    EXPECT_EQ(main->Lab_Version->text(), "600");
    // The same gesture again hides the label, so it works as a toggle.
    main->ImageQBKLOGOMouseUp(Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(main->Lab_Version->isHidden());
}

TEST_F(MainWindow, AttributeListsAndRecordsStartFromTheControls) {
    auto main = Start();
    auto* size = main->findChild<QComboBox*>("Cmb_FontSizea");
    auto* line = main->findChild<QComboBox*>("Cmb_LindeSpace");
    // ASSERT leaves the test here, before a missing control is dereferenced below.
    ASSERT_NE(size, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(size->count(), 16);
    EXPECT_EQ(size->currentText(), "16");
    EXPECT_EQ(line->count(), 17);
    EXPECT_EQ(line->currentText(), "0");
    EXPECT_EQ(main->TextDocFont.FontSize, 16);
    EXPECT_EQ(main->TextDocFont.Horizontal, 1);
    EXPECT_EQ(main->MagTextBoxFont.FontSize, 16);
    // A family is selected even where the language's own family is not installed.
    EXPECT_FALSE(main->findChild<QComboBox*>("Cmb_FontNamea")->currentText().isEmpty());
    EXPECT_EQ(main->TextDocFont.FontName, main->findChild<QComboBox*>("Cmb_FontNamex")->currentText());
    EXPECT_EQ(main->findChild<QComboBox*>("Cmb_SealSort")->currentText(), QStringLiteral("配件"));
}

// A malloc'd block as the editor posts it.
void* TagLinkBlockOf(std::int16_t kind, const std::u16string& text) {
    auto* block = static_cast<unsigned char*>(std::calloc(1, maker::kTagLinkBlockSize));
    std::memcpy(block, &kind, 2);
    std::memcpy(block + 4, text.data(), 2 * text.size());
    return block;
}

void Deliver(QObject* receiver, std::uint32_t message, void* block) {
    // The pointer travels as an integer in the first parameter. From here the block belongs to the
    // receiver, so callers neither free it nor read it again.
    platform::PostWindowMessage(receiver, message, reinterpret_cast<std::uintptr_t>(block), 0);
    // Handles the queued message at once, so the caller can check the result on its next line.
    QCoreApplication::sendPostedEvents(receiver);
}

TEST_F(MainWindow, TagLinkShowsAddressesKeepsPageLinksAndClearsWithoutBlock) {
    auto main = Start();
    auto* link = main->findChild<QLineEdit*>("Edit_HttpLnk");
    ASSERT_NE(link, nullptr);
    Deliver(main.get(), maker::WM_TAG_LINK, TagLinkBlockOf(2, u"http://example.org/"));
    EXPECT_EQ(link->text(), "http://example.org/");
    // Kind 1 carries a page link: the address shown before stays, yet the block is still released.
    Deliver(main.get(), maker::WM_TAG_LINK, TagLinkBlockOf(1, u"5"));
    EXPECT_EQ(link->text(), "http://example.org/");
    Deliver(main.get(), maker::WM_TAG_LINK, nullptr);
    EXPECT_TRUE(link->text().isEmpty());
    // Two of the three messages carried a block; the one with a null pointer adds nothing to the
    // count.
    EXPECT_EQ(main->ReleasedBlocks(), 2u);
}

// A malloc'd WM_TEXTBOX_FONT block.
void* TextBoxFontBlockOf(const std::u16string& name, std::uint32_t color, std::int16_t size,
                         std::int16_t align, std::uint32_t frame, std::uint32_t back) {
    // Name in bytes 0 to 31, colour at 32, size at 36, style at 38, alignment at 40, frame colour
    // at 44 and background at 48; bytes 42 and 43 stay zero.
    auto* block = static_cast<unsigned char*>(std::calloc(1, maker::kTextBoxFontBlockSize));
    std::memcpy(block, name.data(), 2 * name.size());
    std::memcpy(block + 32, &color, 4);
    std::memcpy(block + 36, &size, 2);
    const std::int16_t style = 1;
    std::memcpy(block + 38, &style, 2);
    std::memcpy(block + 40, &align, 2);
    std::memcpy(block + 44, &frame, 4);
    std::memcpy(block + 48, &back, 4);
    return block;
}

TEST_F(MainWindow, TextBoxFontReachesTheControlsOfTheProjectsKindAndEveryBlockIsReleased) {
    auto main = Start();
    auto* magName = main->findChild<QComboBox*>("Cmb_FontName");
    auto* magSize = main->findChild<QComboBox*>("Cmb_SetFontSize");
    auto* coverName = main->findChild<QComboBox*>("Cmb_FontNamex");
    auto* coverSize = main->findChild<QComboBox*>("Cmb_FontSizeX");
    // A family whose name fits the block's 15 units.
    QString family;
    // A name may have 15 units, 30 bytes, so that a zero unit still ends it before the colour at
    // byte 32. A longer one would come back cut and match no list entry.
    for (int i = magName->count() - 1; i >= 0 && family.isEmpty(); --i)
        if (magName->itemText(i).size() <= 15) family = magName->itemText(i);
    ASSERT_FALSE(family.isEmpty());
    // Builds a fresh block per call, since each delivery gives its block away. The three colours
    // differ, so a mix-up between them would show.
    const auto block = [&](std::int16_t size) {
        return TextBoxFontBlockOf(family.toStdU16String(), 0x0000FF, size, 0x0102, 0x00FF00, 0xFF0000);
    };

    // Without a project nothing changes, but the block is released.
    const maker::TMagDocFont before = main->MagTextBoxFont;
    Deliver(main.get(), maker::WM_TEXTBOX_FONT, block(24));
    EXPECT_EQ(main->MagTextBoxFont.FontSize, before.FontSize);

    // Kind 0 sends the block to the magazine's record and controls.
    main->CurrentProject = std::make_unique<maker::TQBK>(0, main->Folders.Tmp1Dir);
    Deliver(main.get(), maker::WM_TEXTBOX_FONT, block(24));
    EXPECT_EQ(main->MagTextBoxFont.FontSize, 24);
    EXPECT_EQ(main->MagTextBoxFont.FontAlign, 0x0102);
    EXPECT_EQ(main->MagTextBoxFont.BkColor, 0xFF0000u);
    EXPECT_EQ(main->MagTextBoxFont.FrmColor, 0x00FF00u);
    EXPECT_EQ(magSize->currentText(), "24");
    EXPECT_EQ(magName->currentText(), family);
    EXPECT_EQ(main->findChild<maker::TColorPanel*>("Panel_Color2")->Color(), 0xFF0000u);
    // A size the list does not hold leaves the list's selection.
    Deliver(main.get(), maker::WM_TEXTBOX_FONT, block(25));
    EXPECT_EQ(magSize->currentText(), "24");
    EXPECT_EQ(main->MagTextBoxFont.FontSize, 25);

    // Kind 1 sends it to the cover's record and controls instead. There an unlisted size clears
    // the selection, where the magazine's list keeps its old one.
    main->CurrentProject = std::make_unique<maker::TQBK>(1, main->Folders.Tmp1Dir);
    Deliver(main.get(), maker::WM_TEXTBOX_FONT, block(36));
    EXPECT_EQ(main->CoverTextFont.FontSize, 36);
    EXPECT_EQ(main->CoverTextFont.FontAlign, 0x02);  // the low byte
    EXPECT_EQ(coverSize->currentText(), "36");
    EXPECT_EQ(main->findChild<maker::TColorPanel*>("Panel_SetColor")->Color(), 0x0000FFu);
    Deliver(main.get(), maker::WM_TEXTBOX_FONT, block(37));
    EXPECT_EQ(coverSize->currentIndex(), -1);  // no selection when absent
    EXPECT_EQ(main->MagTextBoxFont.FontSize, 25);  // the magazine's record is left alone
    EXPECT_EQ(coverName->currentText(), family);

    main->CurrentProject = std::make_unique<maker::TQBK>(2, main->Folders.Tmp1Dir);
    Deliver(main.get(), maker::WM_TEXTBOX_FONT, block(48));
    // Kind 2 takes neither path: the cover's size is still 37 from the delivery before, not 48.
    EXPECT_EQ(main->CoverTextFont.FontSize, 37);
    // One delivery without a project, two for kind 0, two for kind 1 and one for kind 2.
    EXPECT_EQ(main->ReleasedBlocks(), 6u);
}

TEST_F(MainWindow, CategoryListsFollowTheSystemLanguagesFile) {
    // BookSort_GB.ini in GBK: one first-level category with two entries, one without.
    WriteFile(app_ + "BookSort_GB.ini",
              "[1]\nClass_one_Name=\xD0\xA1\xCB\xB5\n11=\xCE\xE4\xCF\xC0\n12=\xD1\xD4\xC7\xE9\n[2]\nClass_one_Name=B\n");
    // Both languages' files exist, so the Chinese names expected below show that the system's file
    // was chosen and decoded from GBK.
    WriteFile(app_ + "BookSort_En.ini", "[1]\nClass_one_Name=Novel\n11=Wuxia\n");
    auto main = Start();
    auto* one = main->findChild<QComboBox*>("Cmb_Sortone");
    auto* two = main->findChild<QComboBox*>("Cmb_SortTwo");
    EXPECT_EQ(one->count(), 2);
    EXPECT_EQ(one->currentText(), QStringLiteral("小说"));
    // Keys 11 and 12 of section 1, the category selected at the start.
    EXPECT_EQ(two->count(), 2);
    EXPECT_EQ(two->currentText(), QStringLiteral("武侠"));
}

TEST(TextBoxFontBlock, FieldsAtTheirOffsets) {
    unsigned char block[maker::kTextBoxFontBlockSize] = {};
    const std::u16string name = u"SimSun-ExtB-Long-Name";  // longer than the field holds
    // Copies 15 of the name's 21 units; bytes 30 and 31 stay zero and end the string, so
    // "SimSun-ExtB-Lon" is expected.
    std::memcpy(block, name.data(), 30);
    const std::uint32_t color = 0x00112233, frame = 0x00445566, back = 0x00778899;
    const std::int16_t size = 24, style = 3, align = 0x0102;
    std::memcpy(block + 32, &color, 4);
    std::memcpy(block + 36, &size, 2);
    std::memcpy(block + 38, &style, 2);
    std::memcpy(block + 40, &align, 2);
    std::memcpy(block + 44, &frame, 4);
    std::memcpy(block + 48, &back, 4);
    const maker::TextBoxFontBlock font = maker::ReadTextBoxFontBlock(block);
    EXPECT_EQ(font.FontName, QString::fromStdU16String(name.substr(0, 15)));
    EXPECT_EQ(font.FontColor, color);
    EXPECT_EQ(font.FontSize, 24);
    EXPECT_EQ(font.FontStyle, 3);
    EXPECT_EQ(font.FontAlign, 0x0102);
    EXPECT_EQ(font.FrmColor, frame);
    EXPECT_EQ(font.BkColor, back);
}

TEST(DefaultFontFamily, LanguagesOwnFamilyElseOneThatCoversItsWriting) {
    // The last argument tells whether a family covers the language's writing. This one denies it
    // for all, so any family still returned was chosen by its name.
    const auto none = [](const QString&) { return false; };
    const auto cjk = [](const QString& family) { return family.contains("Hei"); };
    const QStringList linux = {"DejaVu Sans", "Liberation Sans", "WenQuanYi Micro Hei", "Zen Hei"};
    EXPECT_EQ(maker::DefaultFontFamily(2052, {"Arial", QStringLiteral("宋体")}, none), QStringLiteral("宋体"));
    EXPECT_EQ(maker::DefaultFontFamily(2052, linux, none), "WenQuanYi Micro Hei");
    // Here the predicate accepts only names with "Hei", which rules out DejaVu Sans although it
    // comes first.
    EXPECT_EQ(maker::DefaultFontFamily(1028, {"DejaVu Sans", "Zen Hei"}, cjk), "Zen Hei");
    EXPECT_EQ(maker::DefaultFontFamily(1033, linux, none), "Liberation Sans");
    // Names match regardless of case, and the result keeps the spelling of the installed list.
    EXPECT_EQ(maker::DefaultFontFamily(1033, {"arial", "DejaVu Sans"}, none), "arial");
    // With no known name and no family that covers the writing, the result is empty rather than
    // just the first family.
    EXPECT_EQ(maker::DefaultFontFamily(2052, {"DejaVu Sans"}, none), "");
}

}  // namespace
