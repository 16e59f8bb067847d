/*
 * Builds the side page for text import and cover editing, whose lower part is a stack of two tool
 * sets: cover pictures, and the font and frames of cover text boxes. Two tab buttons carry the
 * stack index as their tag, and CoverToolsClick turns the stack by it. A picture file picked with
 * the browse button goes to the QBK edit page, while the text tools work on the cover font kept in
 * the main window. The editor is looked up at the moment of use, so the page stores no pointer to
 * it.
 */
#include "txt_page_import.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "dialogs.h"
#include "frm_main.h"
#include "lang_text.h"
#include "media/qbk_image_list.h"
#include "page_edit_qbk.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "text_box_tools.h"
#include "widgets.h"

namespace maker {

TTxtPageImport::TTxtPageImport(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Import", parent) {
    auto* back = Named(new TImage(this), "Image_TxtTools", QStringLiteral("TxtTools.bmp"));
    back->setGeometry(0, 0, 150, 630);
    suiImageButton18 = AddButton("suiImageButton18", "ImportTxt", QStringLiteral("导入文本"), QRect(5, 34, 140, 30));
    suiImageButton19 = AddButton("suiImageButton19", "EditCover", QStringLiteral("编辑封面"), QRect(5, 68, 140, 30));
    // The two tabs adjoin: the first runs from 5 to 75 and the second starts at 75. Their tags are
    // the values that CoverToolsClick receives.
    suiImageButton22 = AddButton("suiImageButton22", "TextPicTools", QStringLiteral("图片"), QRect(5, 100, 70, 24));
    SetTag(suiImageButton22, 0);
    suiImageButton23 = AddButton("suiImageButton23", "TextCharTools", QStringLiteral("文字"), QRect(75, 100, 70, 24));
    SetTag(suiImageButton23, 1);

    Notebook2 = Named(new QStackedWidget(this), "Notebook2");
    // The stack begins just under the tabs, which end at 124, and its 504 pixels reach the bottom
    // of the 630-pixel background. Positions inside its pages count from the stack's own top.
    Notebook2->setGeometry(0, 126, 150, 504);
    // Page "Picture": the cover pictures, and a picture file of the author's.
    auto* pictures = Named(new QWidget, "Notebook2_Picture");
    QBKImageList_Edit = Named(new TQBKImageList(pictures), "QBKImageList_Edit");
    QBKImageList_Edit->Configure(2, 9, 56, 45, 5, 5);
    QBKImageList_Edit->move(-1, 0);
    QBKImageList_Edit->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    AddListArrows(QBKImageList_Edit, "Btn_EditArrowLeft", "Btn_EditArrowRight", 4, 458, pictures);
    Btn_CoverBrowse = Named(new TsuiImageButton(pictures), "Btn_CoverBrowse", QStringLiteral("SystemSet_Broswer"));
    Btn_CoverBrowse->setText(QStringLiteral("浏览..."));
    Btn_CoverBrowse->SetHint(QStringLiteral("浏览..."));
    Btn_CoverBrowse->setGeometry(76, 458, 70, 24);
    Edit_CoverPicture = Named(new QLineEdit(pictures), "Edit_CoverPicture");
    Edit_CoverPicture->setGeometry(4, 484, 142, 20);
    // Read-only because the field just reports the file picked in Btn_CoverBrowseClick; a typed
    // path would not reach the cover.
    Edit_CoverPicture->setReadOnly(true);

    // Page "Txt": the font of cover text boxes and their frames.
    auto* texts = Named(new QWidget, "Notebook2_Txt");
    // The captions are children of the text tools page, not of this page, so they show and hide
    // with it when the stack turns.
    const auto label = [texts](const char* name, const char* keyword, const QString& caption, int left, int top) {
        auto* l = Named(new QLabel(caption, texts), name, QLatin1String(keyword));
        l->setGeometry(left, top, 40, 22);
    };
    label("Lab_Cover_Font", "Main_Lab_Font", QStringLiteral("字体"), 4, 2);
    Cmb_FontNamex = Named(new QComboBox(texts), "Cmb_FontNamex");
    Cmb_FontNamex->setGeometry(44, 2, 102, 22);
    SetTag(Cmb_FontNamex, 0);
    label("Lab_Cover_Size", "Main_Lab_Size", QStringLiteral("大小"), 4, 28);
    Cmb_FontSizeX = Named(new QComboBox(texts), "Cmb_FontSizeX");
    Cmb_FontSizeX->setGeometry(44, 28, 54, 22);
    SetTag(Cmb_FontSizeX, 1);
    Panel_SetColor = Named(new TColorPanel(texts), "Panel_SetColor");
    Panel_SetColor->setGeometry(106, 29, 40, 20);
    StyleButtons = CreateStyleButtons(texts, QStringLiteral("Btn_Cover_"), 6, 54);
    QBKImageList_CoverInputBox = Named(new TQBKImageList(texts), "QBKImageList_CoverInputBox");
    QBKImageList_CoverInputBox->Configure(1, 6, 75, 60, 5, 5);
    QBKImageList_CoverInputBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QBKImageList_CoverInputBox->move(16, 82);
    QBKImageList_CoverInputBox->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    AddListArrows(QBKImageList_CoverInputBox, "Btn_CoverInputArrowLeft", "Btn_CoverInputArrowRight",
                  40, 478, texts);
    // How a template gets onto the cover (no room for a caption under this list).
    QBKImageList_CoverInputBox->setToolTip(LangText(QStringLiteral("Main_Lab_TemplateHint"),
                                                    QStringLiteral("把模板拖到页面上，或双击模板放到页面中间")));
    // The order of these two calls sets the indexes that CoverToolsClick relies on: pictures 0,
    // texts 1. Both widgets were created without a parent, and the stack takes ownership of them
    // here.
    Notebook2->addWidget(pictures);
    Notebook2->addWidget(texts);

    // Page 0 is where the cover is edited. Without an editor the click does nothing.
    connect(suiImageButton19, &QAbstractButton::clicked, this, [this] {
        if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->GotoPage(0);
    });
    // Both tabs share one handler, and the tag is read at the click, so it decides the stack page
    // rather than the button's place in this loop.
    for (TsuiImageButton* tab : {suiImageButton22, suiImageButton23})
        connect(tab, &QAbstractButton::clicked, this, [this, tab] { CoverToolsClick(TagOf(tab)); });
    connect(Btn_CoverBrowse, &QAbstractButton::clicked, this, &TTxtPageImport::Btn_CoverBrowseClick);
    // The target is built anew on each call and holds the addresses of the fields of
    // CoverTextFont, not copies, so the tools and the main window share one set of values. The
    // last function likewise asks for the current editor each time and can return null.
    ConnectTextBoxTools(
        this, Cmb_FontNamex, Cmb_FontSizeX, StyleButtons, Panel_SetColor,
        [this] {
            TTextDocCoverFont& f = Main().CoverTextFont;
            return TTextBoxToolTarget{&f.FontName, &f.FontSize, &f.FontColor, &f.FontStyle, &f.FontAlign};
        },
        [this] { return Main().Editor(); });
}

void TTxtPageImport::CoverToolsClick(int tag) {
    // Any tag other than 1 selects the pictures page, so an unexpected value cannot give an index
    // outside the stack.
    Notebook2->setCurrentIndex(tag == 1 ? 1 : 0);
    Main().PageEditQBKFile->HideDragImages();
}

void TTxtPageImport::Btn_CoverBrowseClick() {
    const QString file = OpenFileDialog(this, QStringLiteral("(Jpg,Jpeg,Bmp,Gif,Png)|*.jpg;*.jpeg;*.bmp;*.gif;*.png"), FileKind::Picture);
    // An empty name means that no file was chosen; the field and the cover then stay as they were.
    if (file.isEmpty()) return;
    Edit_CoverPicture->setText(file);
    Main().PageEditQBKFile->AddCoverPicture(file);
}

}  // namespace maker
