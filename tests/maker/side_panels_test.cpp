// The side panels of the editing page with the real main window and page editor control: the
// floating tool bar, the drops of the thumbnail lists onto the pages, the text-box templates, the
// text-box tools, the layer and link tools, the seal sorts and the one-click magazine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <array>

#include "editing_window.h"
#include "input_box.h"
#include "media/qbk_image_list.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/text_box_tools.h"
#include "pages/txt_page_import.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/txt_page_seal.h"
#include "pages/txt_page_textbox.h"
#include "pages/txt_page_tools.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TQBKImageList;
using maker_test::FolderOf;
using maker_test::Near;
using maker_test::WriteFile;
using maker_test::WriteGif;
using maker_test::WritePicture;

constexpr QRgb kSeal = qRgb(255, 0, 0);
constexpr QRgb kSealTwo = qRgb(0, 0, 255);
constexpr QRgb kCover = qRgb(0, 200, 0);
constexpr QRgb kFrame = qRgb(0xDD, 0xDD, 0xDC);  // a text-box frame picture in the background key colour
constexpr std::uint32_t kBoxBack = 0x00C0FFFF;     // a text-box background (Windows colour value)
constexpr QRgb kBoxBackRgb = qRgb(0xFF, 0xFF, 0xC0);

TEST(InputBoxTemplates, SectionOrderMissingPicturesAndFallBack) {
    testing_support::ScratchDir dir;
    const QString folder = FolderOf(dir);
    WritePicture(folder + "b.bmp", 10, 10);
    WritePicture(folder + "a.bmp", 10, 10);
    WriteFile(folder + "inputbox.ini",
              "[Second]\nfile=b.bmp\nLeft=5\nTop=6\nWidth=70\nHeight=30\n"
              "[Gone]\nfile=missing.bmp\nLeft=1\n"
              "[First]\nfile=a.bmp\n");
    const std::vector<maker::TInputBox> templates = maker::ReadInputBoxTemplates(folder);
    ASSERT_EQ(templates.size(), 2U);
    EXPECT_EQ(templates[0].file, folder + "b.bmp");
    EXPECT_EQ((std::array{templates[0].Left, templates[0].Top, templates[0].Width, templates[0].Height}),
              (std::array{5, 6, 70, 30}));
    EXPECT_EQ(templates[1].file, folder + "a.bmp");  // the defaults
    EXPECT_EQ((std::array{templates[1].Left, templates[1].Top, templates[1].Width, templates[1].Height}),
              (std::array{20, 20, 60, 20}));
    struct Case {
        int index;
        std::array<int, 4> area;
    };
    for (const Case& c : {Case{1, {5, 6, 70, 30}}, Case{2, {20, 20, 60, 20}}, Case{0, {20, 10, 40, 20}},
                          Case{3, {20, 10, 40, 20}}, Case{-1, {20, 10, 40, 20}}}) {
        const maker::TInputBox t = maker::TemplateOf(templates, c.index);
        EXPECT_EQ((std::array{t.Left, t.Top, t.Width, t.Height}), c.area) << c.index;
    }
    EXPECT_TRUE(maker::ReadInputBoxTemplates(folder + "none/").empty());
}

TEST(StyleButtons, BitsAndAlignment) {
    struct Case {
        int tag, style, align, wantStyle, wantAlign;
    };
    for (const Case& c : {Case{1, 0, 0, 4, 0}, Case{1, 5, 2, 1, 2}, Case{2, 5, 0, 6, 0}, Case{2, 6, 0, 4, 0},
                          Case{2, 1, 1, 2, 1}, Case{3, 6, 0, 7, 0}, Case{3, 7, 0, 6, 0},
                          Case{4, 3, 2, 3, 0}, Case{5, 3, 0, 3, 1}, Case{6, 3, 1, 3, 2}, Case{7, 3, 1, 3, 1}}) {
        std::int32_t style = c.style, align = c.align;
        maker::ApplyStyleButton(c.tag, style, align);
        EXPECT_EQ(style, c.wantStyle) << c.tag << " from " << c.style;
        EXPECT_EQ(align, c.wantAlign) << c.tag;
    }
}

TEST(OneClickMagazine, ProgressRoundsHalvesToEven) {
    struct Case {
        int done, count, percent;
    };
    for (const Case& c : {Case{1, 8, 12}, Case{3, 8, 38}, Case{5, 8, 62}, Case{1, 40, 2}, Case{3, 40, 8},
                          Case{1, 3, 33}, Case{2, 3, 67}, Case{5, 5, 100}, Case{1, 200, 0}, Case{3, 200, 2}})
        EXPECT_EQ(maker::TTxtPageMagPicture::ProgressOf(c.done, c.count), c.percent)
            << c.done << "/" << c.count;
}

class SidePanels : public maker_test::EditingWindow {
protected:
    SidePanels() {
        WriteGif(Resources() + "Seal/1/a.gif", QColor(kSeal));
        WriteGif(Resources() + "Seal/1/b.gif", QColor(kSeal));
        WriteGif(Resources() + "Seal/2/c.gif", QColor(kSealTwo));
        WritePicture(Resources() + "Seal/3/not_a_seal.bmp", 10, 10);
        WritePicture(Resources() + "Cover/green.bmp", 44, 63, QColor(kCover));
        WritePicture(Resources() + "InputBox/white.bmp", 100, 100, QColor(kFrame));
        WriteFile(Resources() + "InputBox/inputbox.ini",
                  "[Box1]\nfile=white.bmp\nLeft=50\nTop=50\nWidth=44\nHeight=44\n");
        Start();
    }

    maker::TPageEditQBKFile* Edit() { return main_->PageEditQBKFile; }
    TQBKImageList* Seals() { return Edit()->TxtPageSeal->QBKImageList_Seal; }
    // A magazine on its editing step with one content page shown.
    void MagazinePage() {
        Menu("2");
        main_->Btn_Mag_Edit->click();
        main_->Workflow->Btn_AddPage->click();
        ASSERT_EQ(Editor().GetCurPage(), 2);
    }
    QColor At(const QImage& spread, int x, int y) { return spread.pixelColor(x, y); }
};

TEST_F(SidePanels, SealLandsAtTheCursorMinusTheGrabPoint) {
    MagazinePage();
    ASSERT_EQ(Seals()->Count(), 2);  // sort 1 came with the magazine
    const QImage before = Spread();
    // Released outside the editor: nothing.
    QCursor::setPos(main_->mapToGlobal(QPoint(5, 5)));
    emit Seals()->OnImgDropEnd(true, Seals()->Item(1), 20, 30);
    EXPECT_EQ(Spread(), before);

    DropAt(Seals(), 1, QPoint(300, 200), QPoint(30, 20));
    const QImage after = Spread();
    // The seal covers (270, 180) to (370, 280).
    for (const QPoint inside : {QPoint(285, 195), QPoint(355, 265), QPoint(320, 230)})
        EXPECT_TRUE(Near(At(after, inside.x(), inside.y()), QColor(kSeal))) << inside.x() << "," << inside.y();
    for (const QPoint outside : {QPoint(265, 230), QPoint(320, 175), QPoint(376, 230), QPoint(320, 286)})
        EXPECT_FALSE(Near(At(after, outside.x(), outside.y()), QColor(kSeal))) << outside.x() << "," << outside.y();
    // The seal is the selection: the editor removes it.
    EXPECT_EQ(Editor().RemoveCurTag(), 1);
}

// A landscape picture pulled from the library became a 100 × 100 square; a picture turned in
// the library must be placed turned, and a double-click places it too (it did nothing).
TEST_F(SidePanels, LibraryPicturesKeepTheirProportionsAndStayOnTheirPage) {
    MagazinePage();
    const QString wide = FolderOf(dir_) + "wide.bmp";
    WritePicture(wide, 160, 90, Qt::red);
    main_->PagePictureStore->SelectFile(wide);
    main_->PagePictureStore->Btn_AddPicToLibraryClick();
    TQBKImageList* library = Edit()->TxtPageMagPicture->QBKImageList_MagLib;
    ASSERT_EQ(library->Count(), 1);
    ASSERT_EQ(library->Item(1)->size(), QSize(56, 45));
    // The picture's place: red inside each edge, no red just outside it. Edges are drawn
    // smoothed, and the spine's shading lightens the last pixels left of it.
    const auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 120 && c.blue() < 120; };
    const auto expectPlace = [this, &reddish](const QRect& place) {
        const QImage spread = Spread();
        const QPoint c = place.center();
        for (const QPoint in : {QPoint(place.left() + 3, c.y()), QPoint(place.right() - 3, c.y()),
                                QPoint(c.x(), place.top() + 3), QPoint(c.x(), place.bottom() - 3)})
            if (in.x() < 380 || in.x() > 460) {
                EXPECT_TRUE(reddish(At(spread, in.x(), in.y()))) << "inside " << in.x() << "," << in.y();
            }
        for (const QPoint out : {QPoint(place.left() - 4, c.y()), QPoint(place.right() + 5, c.y()),
                                 QPoint(c.x(), place.top() - 4), QPoint(c.x(), place.bottom() + 5)})
            if (QRect(0, 0, 880, 630).contains(out)) {
                EXPECT_FALSE(reddish(At(spread, out.x(), out.y()))) << "outside " << out.x() << "," << out.y();
            }
    };
    struct Case {
        const char* name;
        QPoint cursor, grab;
        QRect place;  // 160 × 90 fits 100 × 56, centred on the dragged thumbnail
    } cases[] = {
        {"on the page", QPoint(300, 200), QPoint(10, 10), QRect(268, 184, 100, 56)},
        {"over the spine: kept on the left page", QPoint(430, 400), QPoint(28, 22), QRect(340, 372, 100, 56)},
        {"past the corner: kept on the right page", QPoint(870, 620), QPoint(28, 22), QRect(780, 574, 100, 56)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library->SelectImg(1);
        DropAt(library, 1, c.cursor, c.grab);
        expectPlace(c.place);
        EXPECT_EQ(Editor().RemoveCurTag(), 1);
    }

    // Turned right on the Pictures page, then double-clicked: upright 56 × 100 in the middle of
    // the left page.
    main_->PagePictureStore->QBKImageList_Tag->SelectImg(1);
    main_->PagePictureStore->RotateClick(1);
    library->SelectNone();
    // The floating image covers the thumbnail under the pointer: the double-click reaches it.
    Edit()->Notebook_TxtPage->setCurrentIndex(3);  // the library beside the editor
    QTest::mouseMove(library->Item(1), QPoint(20, 20));
    ASSERT_NE(library->FloatingImage(), nullptr);
    ASSERT_TRUE(library->FloatingPanel()->isVisible());
    QCursor::setPos(library->FloatingImage()->mapToGlobal(QPoint(20, 20)));
    QTest::mouseDClick(library->FloatingImage(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(library->CurrentIndex(), 1);
    expectPlace(QRect(192, 265, 56, 100));
    EXPECT_EQ(Editor().RemoveCurTag(), 1);
    EXPECT_EQ(Editor().RemoveCurTag(), 0) << "one double-click, one picture";
}

TEST_F(SidePanels, CoverPicturesFillThePageOfTheCoverSpread) {
    MagazinePage();
    TQBKImageList* covers = Edit()->TxtPageImport->QBKImageList_Edit;
    ASSERT_EQ(covers->Count(), 1);
    struct Case {
        int page;
        bool leftGreen, rightGreen;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}}) {
        ASSERT_EQ(Editor().GotoPage(c.page), c.page);
        const QImage before = Spread();
        DropAt(covers, 1, QPoint(500, 300), QPoint(10, 10));
        const QImage after = Spread();
        EXPECT_EQ(Near(At(after, 220, 315), QColor(kCover), 8), c.leftGreen) << c.page;
        EXPECT_EQ(Near(At(after, 660, 315), QColor(kCover), 8), c.rightGreen) << c.page;
        if (c.page == 2) {
            EXPECT_EQ(after, before);
        }
    }
    // The browse button puts a picture file on the cover spread as well.
    openAnswer_ = Resources() + "Cover/green.bmp";
    ASSERT_EQ(Editor().GotoPage(1), 1);
    Editor().RemoveCurTag();
    Edit()->TxtPageImport->Btn_CoverBrowse->click();
    EXPECT_EQ(Edit()->TxtPageImport->Edit_CoverPicture->text(), openAnswer_);
    EXPECT_TRUE(Near(At(Spread(), 220, 315), QColor(kCover), 8));
    Edit()->TxtPageImport->suiImageButton19->click();  // "EditCover"
    EXPECT_EQ(Editor().GetCurPage(), 0);
}

TEST_F(SidePanels, TextBoxDropsTakeTheirTemplateOrTheFallBack) {
    MagazinePage();
    TQBKImageList* boxes = Edit()->TxtPageTextBox->QBKImageList_SelectInput;
    ASSERT_EQ(boxes->Count(), 1);
    ASSERT_EQ(main_->InputBoxTemplates.size(), 1U);
    ASSERT_EQ(Edit()->TxtPageImport->QBKImageList_CoverInputBox->Count(), 1);
    // A thumbnail without a template of its own.
    ASSERT_EQ(boxes->AddImg(Resources() + "InputBox/white.bmp", false), 1);
    main_->MagTextBoxFont.FontColor = 0;
    main_->MagTextBoxFont.FontSize = 12;
    main_->MagTextBoxFont.BkColor = kBoxBack;
    struct Case {
        int index;
        QPoint corner;
        QRect area;  // where typed text may appear
    };
    for (const Case& c : {Case{1, QPoint(100, 100), QRect(150, 150, 44, 44)},
                          Case{2, QPoint(500, 300), QRect(520, 310, 40, 20)}}) {
        DropAt(boxes, c.index, c.corner + QPoint(7, 9), QPoint(7, 9));
        // The frame's background key colour took the panel's background colour.
        ASSERT_TRUE(Near(Spread().pixelColor(c.corner + QPoint(50, 50)), QColor(kBoxBackRgb), 8)) << c.index;
        TypeInto(c.area.center(), QStringLiteral("Wi"));
        const QImage spread = Spread();
        QRect ink;
        for (int y = c.corner.y() + 3; y < c.corner.y() + 97; ++y)
            for (int x = c.corner.x() + 3; x < c.corner.x() + 97; ++x)
                if (qGray(spread.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
        EXPECT_FALSE(ink.isEmpty()) << c.index;
        EXPECT_TRUE(c.area.adjusted(-2, -2, 2, 2).contains(ink)) << c.index << ": ink at " << ink.x() << ","
                                                                 << ink.y() << " " << ink.width() << "x"
                                                                 << ink.height();
    }
}

// Templates could only be dragged and nothing said so: both lists say how, and a double-click
// places the template in the middle of the current page as a drop there would (a cover's
// template on the cover spread only).
TEST_F(SidePanels, TextBoxTemplatesSayHowAndADoubleClickPlacesThem) {
    MagazinePage();
    TQBKImageList* boxes = Edit()->TxtPageTextBox->QBKImageList_SelectInput;
    TQBKImageList* covers = Edit()->TxtPageImport->QBKImageList_CoverInputBox;
    const QString hint = Edit()->TxtPageTextBox->Lab_TemplateHint->text();
    EXPECT_TRUE(hint.contains(QStringLiteral("双击"))) << hint.toStdString();
    EXPECT_EQ(boxes->toolTip(), hint);
    EXPECT_EQ(covers->toolTip(), hint);

    main_->MagTextBoxFont.BkColor = kBoxBack;
    struct Case {
        const char* name;
        TQBKImageList* list;
        int page;
        bool placed;
    };
    for (const Case& c : {Case{"magazine page", boxes, 2, true}, Case{"cover", covers, 0, true},
                          Case{"cover template on a content page", covers, 2, false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Editor().GotoPage(c.page), c.page);
        emit c.list->OnImgDblClick(1);
        if (c.list == boxes)  // the box's ground in the middle of the left page
            EXPECT_TRUE(Near(Spread().pixelColor(220, 315), QColor(kBoxBackRgb), 8));
        EXPECT_EQ(Editor().RemoveCurTag(), c.placed ? 1 : 0);
        EXPECT_EQ(Editor().RemoveCurTag(), 0) << "one double-click, one box";
        // Where it cannot go the author is told where it can.
        EXPECT_EQ(messages_.filter(QStringLiteral("封面")).size(), c.placed ? 0 : 1) << messages_.join('|').toStdString();
        messages_.clear();
    }
}

TEST_F(SidePanels, StyleButtonsAndColoursOfBothTextBoxPages) {
    MagazinePage();
    maker::TTxtPageTextBox* page = Edit()->TxtPageTextBox;
    maker::TTxtPageImport* cover = Edit()->TxtPageImport;
    struct Case {
        std::array<maker::TsuiImageButton*, 6> buttons;
        std::int32_t* style;
    };
    for (const Case& c : {Case{page->StyleButtons, &main_->MagTextBoxFont.FontStyle},
                          Case{cover->StyleButtons, &main_->CoverTextFont.FontStyle}}) {
        *c.style = 5;
        c.buttons[1]->click();  // italic
        EXPECT_EQ(*c.style, 6);
        c.buttons[1]->click();
        EXPECT_EQ(*c.style, 4);
    }
    // A text box with typed text, selected again after typing.
    main_->MagTextBoxFont.FontColor = 0;
    main_->MagTextBoxFont.FontSize = 16;
    main_->MagTextBoxFont.FontStyle = 0;
    main_->MagTextBoxFont.BkColor = kBoxBack;
    DropAt(page->QBKImageList_SelectInput, 1, QPoint(100, 100), QPoint(0, 0));
    TypeInto(QPoint(170, 170), QStringLiteral("HH"));
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(110, 110));
    const auto ink = [this](auto&& is) {
        const QImage spread = Spread();
        int count = 0;
        for (int y = 150; y < 194; ++y)
            for (int x = 150; x < 194; ++x) count += is(spread.pixelColor(x, y)) ? 1 : 0;
        return count;
    };
    const auto dark = [](QColor c) { return qGray(c.rgb()) < 100; };
    const auto red = [](QColor c) { return c.red() > 160 && c.green() < 90 && c.blue() < 90; };
    const int thin = ink(dark);
    ASSERT_GT(thin, 0);
    page->StyleButtons[2]->click();  // bold: the selected text box follows
    EXPECT_EQ(main_->MagTextBoxFont.FontStyle, 1);
    EXPECT_GT(ink(dark), thin);
    // The font colour panel: a cancelled dialog changes nothing.
    const std::uint32_t font = main_->MagTextBoxFont.FontColor;
    colorAnswer_.reset();
    emit page->Panel_Color1->Clicked();
    EXPECT_EQ(main_->MagTextBoxFont.FontColor, font);
    EXPECT_EQ(ink(red), 0);
    colorAnswer_ = 0x000000FF;
    emit page->Panel_Color1->Clicked();
    EXPECT_EQ(main_->MagTextBoxFont.FontColor, 0x000000FFU);
    EXPECT_EQ(page->Panel_Color1->Color(), 0x000000FFU);
    EXPECT_GT(ink(red), 0);
    // Background and frame colours recolour the selected text box.
    EXPECT_TRUE(Near(At(Spread(), 110, 110), QColor(kBoxBackRgb), 8));
    colorAnswer_ = 0x00FF0000;  // blue
    emit page->Panel_Color2->Clicked();
    EXPECT_EQ(main_->MagTextBoxFont.BkColor, 0x00FF0000U);
    EXPECT_TRUE(Near(At(Spread(), 110, 110), QColor(Qt::blue), 8));
    colorAnswer_ = 0x0000FF00;
    emit page->Panel_Color3->Clicked();
    EXPECT_EQ(main_->MagTextBoxFont.FrmColor, 0x0000FF00U);
    EXPECT_EQ(colorDialogs_, 4);
    // Cover font colour.
    colorAnswer_ = 0x00123456;
    emit cover->Panel_SetColor->Clicked();
    EXPECT_EQ(main_->CoverTextFont.FontColor, 0x00123456U);
    // Size box: the chosen size goes into the record.
    const int index = page->Cmb_SetFontSize->findText(QStringLiteral("28"));
    ASSERT_GE(index, 0);
    page->Cmb_SetFontSize->setCurrentIndex(index);
    emit page->Cmb_SetFontSize->activated(index);
    EXPECT_EQ(main_->MagTextBoxFont.FontSize, 28);
}

TEST_F(SidePanels, FloatingToolBarShowsPagesAndSetsTheMode) {
    MagazinePage();
    QWidget* tools = Edit()->Panel_SelectTools;
    ASSERT_TRUE(tools->isVisible());
    int stops = 0;
    Edit()->StopAudioRecording = [&stops] { ++stops; };
    struct Case {
        int tag, page, mode, stops;
    };
    for (const Case& c : {Case{0, 3, 1, 1}, Case{1, 8, 3, 2}, Case{2, 4, 2, 3}, Case{3, 5, 1, 4},
                          Case{4, 6, 1, 4}, Case{5, 7, 1, 5}}) {
        // A floating image left over a list goes away with any button.
        if (QFrame* floating = Seals()->FloatingPanel()) floating->show();
        Edit()->Btn_SelectTools[c.tag]->click();
        EXPECT_EQ(Edit()->Notebook_TxtPage->currentIndex(), c.page) << c.tag;
        EXPECT_EQ(Editor().MakeMode(), c.mode) << c.tag;
        EXPECT_EQ(stops, c.stops) << c.tag;
        ASSERT_NE(Seals()->FloatingPanel(), nullptr);
        EXPECT_FALSE(Seals()->FloatingPanel()->isVisible()) << c.tag;
    }
    // The background moves the bar.
    const QPoint start = tools->pos();
    QWidget* grip = Edit()->Image_ToolsBar;
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(8, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(48, 30), grip->mapToGlobal(QPointF(48, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(48, 30));
    EXPECT_EQ(tools->pos(), start + QPoint(40, 20));
}

TEST_F(SidePanels, SealSortsAndTheLocalSeal) {
    maker::TTxtPageSeal* page = Edit()->TxtPageSeal;
    ASSERT_EQ(page->Cmb_SealSort->count(), 5);
    EXPECT_EQ(page->Cmb_SealSort->itemText(0), QStringLiteral("配件"));
    EXPECT_EQ(page->Cmb_SealSort->itemText(4), QStringLiteral("像框"));
    const auto paths = [this] {
        QStringList list;
        for (int i = 1; i <= Seals()->Count(); ++i) list << QFileInfo(Seals()->Item(i)->SourcePath()).fileName();
        return list;
    };
    struct Case {
        int sort;
        QStringList seals;
    };
    for (const Case& c : {Case{2, {"c.gif"}}, Case{1, {"a.gif", "b.gif"}}, Case{3, {"a.gif", "b.gif"}},
                          Case{5, {"a.gif", "b.gif"}}, Case{2, {"c.gif"}}}) {
        page->Cmb_SealSort->setCurrentIndex(c.sort - 1);
        emit page->Cmb_SealSort->activated(c.sort - 1);
        EXPECT_EQ(paths(), c.seals) << c.sort;
    }
    EXPECT_EQ(Seals()->CurrentIndex(), 1);  // the last one added ends selected
    // A picture of the author's joins the seals, selected and ready to be dragged.
    openAnswer_ = Resources() + "Seal/1/a.gif";
    page->Btn_LocalsealClick();
    EXPECT_EQ(page->Edit_Localseal->text(), openAnswer_);
    EXPECT_EQ(paths(), (QStringList{"c.gif", "a.gif"}));
    EXPECT_EQ(Seals()->CurrentIndex(), 2);
    openAnswer_.clear();
    page->Btn_LocalsealClick();
    EXPECT_EQ(Seals()->Count(), 2);
    // A file that does not decode is refused with a word and the field keeps the picture taken
    // before (it named the refused file).
    const QString taken = page->Edit_Localseal->text();
    openAnswer_ = FolderOf(dir_) + "broken.jpg";
    WriteFile(openAnswer_, "not a picture");
    messages_.clear();
    page->Btn_LocalsealClick();
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(Seals()->Count(), 2);
    EXPECT_EQ(page->Edit_Localseal->text(), taken);
}

TEST_F(SidePanels, LayerButtonsReorderTheSelection) {
    MagazinePage();
    const QString red = FolderOf(dir_) + "red.bmp", blue = FolderOf(dir_) + "blue.bmp";
    WritePicture(red, 20, 20, Qt::red);
    WritePicture(blue, 20, 20, Qt::blue);
    Editor().AddImage(red, 100, 100, 100, 100, 0);
    Editor().AddImage(blue, 150, 150, 100, 100, 0);  // selected, on top
    maker::TTxtPageTools* tools = Edit()->TxtPageTools;
    struct Case {
        maker::TsuiImageButton* button;
        QColor top;
    };
    for (const Case& c : {Case{tools->Btn_SetToBottom, Qt::red}, Case{tools->Btn_MoveLayerUP, Qt::blue},
                          Case{tools->Btn_MoveLayerDown, Qt::red}, Case{tools->Btn_SetToTop, Qt::blue}}) {
        c.button->click();
        EXPECT_TRUE(Near(At(Spread(), 175, 175), c.top)) << c.button->objectName().toStdString();
    }
    tools->Btn_Delete->click();
    EXPECT_TRUE(Near(At(Spread(), 175, 175), Qt::red));
}

TEST_F(SidePanels, LinkBox) {
    MagazinePage();
    QLineEdit* link = Edit()->TxtPageTools->Edit_HttpLnk;
    link->setText(QStringLiteral("   "));
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(messages_, QStringList{"NULL LINK"});
    // Nothing selected: the editor refuses and the link stays.
    link->setText(QStringLiteral("http://example.org/a"));
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(link->text(), QStringLiteral("http://example.org/a"));
    // A selected picture takes it and the box empties.
    const QString red = FolderOf(dir_) + "red.bmp";
    WritePicture(red, 20, 20, Qt::red);
    ASSERT_EQ(Editor().AddImage(red, 100, 100, 100, 100, 0), 1);
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_TRUE(link->text().isEmpty());
    EXPECT_EQ(messages_.size(), 1);
    // In link mode a press on the picture fills the box with its link; on empty page area empties it.
    Editor().SetMakeMode(2);
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(150, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(link->text(), QStringLiteral("http://example.org/a"));
    QTest::mouseClick(Control(), Qt::LeftButton, {}, QPoint(600, 500));
    QCoreApplication::processEvents();
    EXPECT_TRUE(link->text().isEmpty());
}

TEST_F(SidePanels, OneClickMagazinePlacesPicturesLeftThenRightWithoutGaps) {
    MagazinePage();
    maker::TTxtPageMagPicture* page = Edit()->TxtPageMagPicture;
    page->Btn_SoonDoMagazine->click();
    EXPECT_EQ(messages_, QStringList{"无图片文件"});
    const std::array<QColor, 5> colors{QColor(Qt::red), QColor(Qt::blue), QColor(Qt::yellow),
                                       QColor(Qt::magenta), QColor(Qt::cyan)};
    struct Case {
        std::vector<int> pictures;  // colour indices; -1 a picture whose file is gone
        std::vector<std::pair<int, int>> spreads;  // left and right colour index per new page
    };
    // A picture whose file is gone leaves no empty page and puts nothing over another.
    for (const Case& c : {Case{{0, 1, 2, 3, 4}, {{0, 1}, {2, 3}, {4, -1}}},
                          Case{{0, -1, 2}, {{0, 2}}},
                          Case{{0, 1, -1, 3, 4}, {{0, 1}, {3, 4}}}}) {
        main_->suiImageButton67->click();  // a new magazine: empty library, empty strip
        Menu("2");
        main_->Btn_Mag_Edit->click();
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            const QString file = FolderOf(dir_) + QStringLiteral("p%1.bmp").arg(i);
            WritePicture(file, 40, 60, c.pictures[i] < 0 ? Qt::gray : colors[c.pictures[i]]);
            main_->PagePictureStore->SelectFile(file);
            main_->PagePictureStore->Btn_AddPicToLibraryClick();
            if (c.pictures[i] < 0) QFile::remove(file);
        }
        ASSERT_EQ(page->QBKImageList_MagLib->Count(), static_cast<int>(c.pictures.size()));
        const int total = Editor().GetTotalPage();
        page->Btn_SoonDoMagazine->click();
        EXPECT_FALSE(main_->Building);
        EXPECT_FALSE(page->AllImportProgress_Mag->isVisible());
        EXPECT_EQ(page->AllImportProgress_Mag->value(), 100);
        ASSERT_EQ(Editor().GetTotalPage(), total + static_cast<int>(c.spreads.size()));
        EXPECT_EQ(main_->Workflow->StripButtons().size(), c.spreads.size());
        for (std::size_t s = 0; s < c.spreads.size(); ++s) {
            Editor().GotoPage(total + static_cast<int>(s));
            const QImage spread = Spread();
            for (const auto& [x, index] : {std::pair{220, c.spreads[s].first}, std::pair{660, c.spreads[s].second}})
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(Near(At(spread, x, 315), colors[k], 8), k == index)
                        << "spread " << s << " x " << x << " colour " << k;
        }
        // Undo was off after the composition; one Undo takes all of it back, one Redo brings it.
        ASSERT_TRUE(main_->Workflow->Btn_Undo->isEnabled());
        main_->Workflow->Btn_Undo->click();
        EXPECT_EQ(Editor().GetTotalPage(), total);
        EXPECT_TRUE(main_->Workflow->StripButtons().empty());
        EXPECT_FALSE(main_->Workflow->Btn_Undo->isEnabled());
        main_->Workflow->Btn_Redo->click();
        EXPECT_EQ(Editor().GetTotalPage(), total + static_cast<int>(c.spreads.size()));
    }
}

// Pictures of the one-click magazine keep their shape: as large as the page takes, centred,
// a turned picture by its turned shape; the page around them stays free.
TEST_F(SidePanels, OneClickMagazineKeepsEachPicturesShape) {
    MagazinePage();
    main_->suiImageButton67->click();
    Menu("2");
    main_->Btn_Mag_Edit->click();
    struct Picture {
        const char* name;
        int width, height, turn;
        QColor color;
    };
    const Picture pictures[] = {{"portrait", 40, 80, 0, Qt::red},
                                {"landscape", 80, 40, 0, Qt::blue},
                                {"portrait turned", 40, 80, 90, Qt::yellow}};
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        const QString file = FolderOf(dir_) + QStringLiteral("shape%1.bmp").arg(i);
        WritePicture(file, pictures[i].width, pictures[i].height, pictures[i].color);
        main_->PagePictureStore->SelectFile(file);
        main_->PagePictureStore->Btn_AddPicToLibraryClick();
        if (pictures[i].turn != 0) ASSERT_EQ(main_->CurrentProject->RotatePicture(static_cast<int>(i), pictures[i].turn), 90);
    }
    const int total = Editor().GetTotalPage();
    Edit()->TxtPageMagPicture->Btn_SoonDoMagazine->click();
    ASSERT_EQ(Editor().GetTotalPage(), total + 2);
    struct Probe {
        int spread, x, y;
        const Picture& picture;
        bool covered;
    };
    // Portrait on the left page: 315 × 630 from x 62; landscape on the right: 440 × 220 from
    // y 205; the turned portrait shows 440 × 220 on the left page of the next spread.
    const Probe probes[] = {{0, 220, 315, pictures[0], true},  {0, 220, 8, pictures[0], true},
                            {0, 30, 315, pictures[0], false},  {0, 410, 315, pictures[0], false},
                            {0, 660, 315, pictures[1], true},  {0, 875, 315, pictures[1], true},
                            {0, 660, 150, pictures[1], false}, {0, 660, 480, pictures[1], false},
                            {1, 220, 315, pictures[2], true},  {1, 8, 315, pictures[2], true},
                            {1, 220, 150, pictures[2], false}, {1, 220, 480, pictures[2], false}};
    for (int spreadIndex = 0; spreadIndex < 2; ++spreadIndex) {
        Editor().GotoPage(total + spreadIndex);
        const QImage spread = Spread();
        for (const Probe& p : probes) {
            if (p.spread != spreadIndex) continue;
            EXPECT_EQ(Near(At(spread, p.x, p.y), p.picture.color), p.covered)
                << p.picture.name << " at " << p.x << "," << p.y;
        }
    }
}

}  // namespace
