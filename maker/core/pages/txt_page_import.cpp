#include "txt_page_import.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

#include "widgets.h"

namespace maker {

TTxtPageImport::TTxtPageImport(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Import", parent) {
    auto* back = Named(new TImage(this), "Image_TxtTools", QStringLiteral("TxtTools.bmp"));
    back->setGeometry(0, 0, 150, 630);
    suiImageButton18 = AddButton("suiImageButton18", "ImportTxt", QStringLiteral("导入文本"), QRect(5, 34, 140, 30));
    suiImageButton19 = AddButton("suiImageButton19", "EditCover", QStringLiteral("编辑封面"), QRect(5, 68, 140, 30));
    suiImageButton22 = AddButton("suiImageButton22", "TextPicTools", QStringLiteral("图片"), QRect(5, 104, 70, 24));
    SetTag(suiImageButton22, 0);
    suiImageButton23 = AddButton("suiImageButton23", "TextCharTools", QStringLiteral("文字"), QRect(75, 104, 70, 24));
    SetTag(suiImageButton23, 1);

    Notebook2 = Named(new QStackedWidget(this), "Notebook2");
    Notebook2->setGeometry(0, 130, 150, 500);
    auto* pictures = Named(new QWidget, "Notebook2_Picture");
    QBKImageList_Edit = Named(new QWidget(pictures), "QBKImageList_Edit");
    QBKImageList_Edit->setGeometry(-1, 1, 150, 470);
    auto* texts = Named(new QWidget, "Notebook2_Txt");
    const auto label = [texts](const char* name, const char* keyword, const QString& caption, int top) {
        auto* l = Named(new QLabel(caption, texts), name, QLatin1String(keyword));
        l->setGeometry(6, top, 128, 20);
    };
    label("Lab_Cover_Font", "Main_Lab_Font", QStringLiteral("字体"), 4);
    Cmb_FontNamex = Named(new QComboBox(texts), "Cmb_FontNamex");
    Cmb_FontNamex->setGeometry(6, 26, 128, 24);
    label("Lab_Cover_Size", "Main_Lab_Size", QStringLiteral("大小"), 54);
    Cmb_FontSizeX = Named(new QComboBox(texts), "Cmb_FontSizeX");
    Cmb_FontSizeX->setGeometry(6, 76, 60, 24);
    label("Lab_Cover_Color", "Main_Lab_Color", QStringLiteral("颜色"), 104);
    Panel_SetColor = Named(new TColorPanel(texts), "Panel_SetColor");
    Panel_SetColor->setGeometry(6, 126, 40, 20);
    auto* templates = Named(new TImage(texts), "Image_TxtSelectInput1", QStringLiteral("TxtSelectInput-1.jpg"));
    templates->setGeometry(0, 130, 150, 28);
    QBKImageList_CoverInputBox = Named(new QWidget(texts), "QBKImageList_CoverInputBox");
    QBKImageList_CoverInputBox->setGeometry(16, 137, 120, 360);
    Notebook2->addWidget(pictures);
    Notebook2->addWidget(texts);
}

}  // namespace maker
