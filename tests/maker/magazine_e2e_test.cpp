// A magazine made the way an author makes one: the menu movie's command, the steps with Next
// and Prior, a picture library of five pictures, a picture dragged onto a page, a seal, a text
// box with typed text, the one-click magazine, the make page, and the book in the reader's book
// folder read back with the container library.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>

#include "book_reader.h"
#include "editing_window.h"
#include "media/qbk_image_list.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/page_select_type.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/txt_page_seal.h"
#include "pages/txt_page_textbox.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "tbook_type.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker_test::FolderOf;
using maker_test::Near;
using maker_test::ProgramBinDir;

std::u16string Wide(const QString& text) { return text.toStdU16String(); }

// What a reader program sees of a book, through the container library's exports.
class Book : public maker_test::BookReader {
public:
    explicit Book(QString path) : BookReader(ProgramBinDir() + "libOmbrevix.so", std::move(path)) {}
    // The page pictures in book order, as the reader unpacks them.
    std::vector<QImage> Pages(const QString& folder) const {
        std::vector<QImage> pages;
        for (const QString& page : UnpackPages(folder)) pages.push_back(page.isEmpty() ? QImage() : QImage(page));
        return pages;
    }
};

class MagazineEndToEnd : public maker_test::EditingWindow {};

TEST_F(MagazineEndToEnd, MadeThroughTheWindowAndReadBack) {
    Book reader(QString{});
    ASSERT_TRUE(reader.Loaded());
    // The program folder: categories, a background, a seal and a text-box template.
    for (const char* file : {"BookSort_GB.ini", "BookSort_Big.ini", "BookSort_En.ini"})
        QFile::copy(ProgramBinDir() + file, app_ + file);
    QImage background(880, 630, QImage::Format_RGB32);
    background.fill(QColor(240, 240, 230));
    QDir().mkpath(Resources() + "background");
    ASSERT_TRUE(background.save(Resources() + "background/paper.jpg", "JPEG"));
    maker_test::WriteGif(Resources() + "Seal/1/stamp.gif", QColor(0, 160, 0));
    maker_test::WritePicture(Resources() + "InputBox/frame.bmp", 100, 100, Qt::white);
    maker_test::WriteFile(Resources() + "InputBox/inputbox.ini",
                          "[Box]\nfile=frame.bmp\nLeft=10\nTop=10\nWidth=80\nHeight=80\n");
    // Five pictures in the library, in name order.
    const QString library = FolderOf(dir_) + "library/";
    const std::array<QColor, 5> colors{QColor(Qt::red), QColor(Qt::blue), QColor(Qt::yellow),
                                       QColor(Qt::magenta), QColor(Qt::cyan)};
    for (int i = 0; i < 5; ++i)
        maker_test::WritePicture(library + QStringLiteral("%1.bmp").arg(i), 88, 126, colors[i]);
    // The reader program is registered: books go into its book folder.
    const QString readerDir = FolderOf(dir_) + "reader/Reader/QBK/";
    QDir().mkpath(readerDir);
    Start();
    main_->Registry().SetString(platform::RegistryRoot::CurrentUser, u"Software\\Ombrevix\\Tolvo\\Reader",
                                u"Path", Wide(FolderOf(dir_) + "reader/QBKReader"));

    // The menu movie asks for a magazine: step 1, the background.
    emit main_->PageSelectType->Main_Flash->FSCommand(QStringLiteral("qbk"), QStringLiteral("2"));
    ASSERT_EQ(main_->ProjectKind(), maker::TQBK::kMagazine);
    EXPECT_EQ(main_->PageControl->currentIndex(), 1);
    EXPECT_EQ(main_->CurrentProject->Background(), Resources() + "background/paper.jpg");
    main_->Btn_Next->click();  // step 2: the picture library
    ASSERT_EQ(main_->PageControl->currentIndex(), 2);
    main_->PagePictureStore->SelectFile(QDir::cleanPath(library));
    main_->PagePictureStore->Btn_AddPicToLibraryClick();
    ASSERT_EQ(main_->CurrentProject->Pictures().size(), 5U);
    main_->Btn_Next->click();  // step 3: the editing page
    main_->Btn_Prior->click();
    EXPECT_EQ(main_->PageControl->currentIndex(), 2);
    main_->Btn_Next->click();
    ASSERT_EQ(main_->PageControl->currentIndex(), 3);
    maker::TPageEditQBKFile* edit = main_->PageEditQBKFile;
    EXPECT_TRUE(edit->Panel_SelectTools->isVisible());

    // A page of its own: the first picture dragged from the library's mirror, a seal, a text box.
    main_->Workflow->Btn_AddPage->click();
    ASSERT_EQ(Editor().GetCurPage(), 2);
    maker::TQBKImageList* mirror = edit->TxtPageMagPicture->QBKImageList_MagLib;
    mirror->SelectImg(1);
    DropAt(mirror, 1, QPoint(60, 70), QPoint(10, 20));  // 100 × 100 at (50, 50)
    edit->Btn_SelectTools[3]->click();                 // the seals
    EXPECT_EQ(edit->Notebook_TxtPage->currentIndex(), 5);
    DropAt(edit->TxtPageSeal->QBKImageList_Seal, 1, QPoint(320, 80), QPoint(20, 30));  // at (300, 50)
    edit->Btn_SelectTools[1]->click();  // the text boxes
    main_->MagTextBoxFont.FontColor = 0;
    main_->MagTextBoxFont.FontSize = 16;
    DropAt(edit->TxtPageTextBox->QBKImageList_SelectInput, 1, QPoint(500, 400), QPoint(0, 0));
    TypeInto(QPoint(550, 450), QStringLiteral("Hi"));

    // The one-click magazine: three more spreads.
    edit->Btn_SelectTools[0]->click();
    edit->TxtPageMagPicture->Btn_SoonDoMagazine->click();
    ASSERT_EQ(Editor().GetTotalPage(), 6);

    // Step 4: the make page.
    const QString music = FolderOf(dir_) + "tune.mp3";
    maker_test::WriteFile(music, std::string("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + std::string(4096, '\x55'));
    main_->CurrentProject->SetMusic(music);
    main_->Btn_Next->click();
    ASSERT_EQ(main_->PageControl->currentIndex(), 4);
    maker::TPageBuildQBKFile* build = main_->PageBuildQBKFile;
    build->Edit_BookName->setText(QStringLiteral("Colours"));
    build->Edit_AuthorName->setText(QStringLiteral("Mei"));
    ASSERT_GT(build->Cmb_Sortone->count(), 1);
    build->Cmb_Sortone->setCurrentIndex(1);
    ASSERT_GT(build->Cmb_SortTwo->count(), 1);
    build->Cmb_SortTwo->setCurrentIndex(1);
    const maker::TBookType categories = maker::TBookType::ForSystemLanguage(app_);
    const int category = categories.SecondLevelId(1, 1);
    ASSERT_GT(category, 0);
    build->suiImageButton16->click();
    const QString path = readerDir + "Colours.QBK";
    ASSERT_TRUE(QFileInfo::exists(path)) << messages_.join('|').toStdString();
    EXPECT_NE(main_->CurrentProject, nullptr);  // still on the made project
    EXPECT_EQ(main_->PageControl->currentIndex(), 4);

    // Read back.
    Book book(path);
    EXPECT_EQ(book.IntOut("GetMatType"), 2);
    EXPECT_EQ(book.TextOut("GetBookName"), "Colours");
    EXPECT_EQ(book.TextOut("GetAutorName"), "Mei");
    EXPECT_EQ(book.IntOut("GetBookType"), category);
    EXPECT_EQ(book.Call<int (*)(const char16_t*)>("GetMusicType"), 1);
    const QString out = FolderOf(dir_) + "out/";
    QDir().mkpath(out);
    EXPECT_EQ(book.Extract("GetCoverImage", out + "cover.jpg"), 1);
    EXPECT_FALSE(QImage(out + "cover.jpg").isNull());
    const std::vector<QImage> pages = book.Pages(out + "pages/");
    // Four content spreads of two pages each.
    ASSERT_EQ(pages.size(), 8U);
    for (const QImage& page : pages) ASSERT_EQ(page.size(), QSize(440, 630));
    // The first spread: the dragged picture, the seal and the typed text on the left page.
    EXPECT_TRUE(Near(pages[0].pixelColor(100, 100), colors[0]));
    EXPECT_TRUE(Near(pages[0].pixelColor(350, 100), QColor(0, 160, 0)));
    EXPECT_TRUE(Near(pages[1].pixelColor(200, 300), QColor(240, 240, 230)));
    int ink = 0;
    for (int y = 412; y < 488; ++y)
        for (int x = 72; x < 148; ++x) ink += qGray(pages[1].pixel(x, y)) < 100;
    EXPECT_GT(ink, 10);  // the text box sits on the right page at (60, 400)
    // Then the five pictures, two to a spread, the last right page showing the background.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(pages[2 + i].pixelColor(220, 315), colors[i])) << "page " << 2 + i;
    EXPECT_TRUE(Near(pages[7].pixelColor(220, 315), QColor(240, 240, 230)));
}

}  // namespace
