/*
 * Builds the side page that holds a text book's attributes: five captioned controls stacked from
 * top to bottom, then the choice of text direction and a preview button. All the work is in the
 * constructor, which creates, places and tags the controls but fills no combo box and connects no
 * signal.
 */
#include "txt_page_font.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "color_box.h"
#include "widgets.h"

namespace maker {

TTxtPageFont::TTxtPageFont(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Font", parent) {
    auto* tools = Named(new TImage(this), "Image_TextDocFontTools", QStringLiteral("TextDocFontTools.bmp"));
    tools->setGeometry(0, 0, 150, 630);
    int top = 34;
    // Each call places one caption with its control 22 pixels below it and then moves top down by
    // 54, so the order of the calls is the order on the page. The first caption sits at 34 with
    // its control at 56, the second at 88 and 110.
    const auto row = [&](const char* labelName, const char* keyword, const QString& caption,
                         QWidget* control, int tag) {
        AddLabel(labelName, keyword, caption, 8, top, 134);
        control->setGeometry(8, top + 22, 134, 24);
        SetTag(control, tag);
        top += 54;
    };
    Cmb_FontNamea = Named(new QComboBox(this), "Cmb_FontNamea");
    row("Main_Lab_SetFontName", "Main_Lab_SetFontName", QStringLiteral("选择字体"), Cmb_FontNamea, 0);
    Cmb_FontSizea = Named(new QComboBox(this), "Cmb_FontSizea");
    row("Main_Lab_SetFontSize", "Main_Lab_SetFontSize", QStringLiteral("字体大小"), Cmb_FontSizea, 1);
    Cmb_LindeSpace = Named(new QComboBox(this), "Cmb_LindeSpace");
    row("Main_Lab_LineSpace", "Main_Lab_LineSpace", QStringLiteral("行间距"), Cmb_LindeSpace, 2);
    suiColorBox1 = Named(new TColorBox(this), "suiColorBox1");
    row("Main_Lab_FontColor", "Main_Lab_FontColor", QStringLiteral("字体颜色"), suiColorBox1, 3);
    Cmb_CharSpace = Named(new QComboBox(this), "Cmb_CharSpace");
    row("Main_Lab_CharSpace", "Main_Lab_CharSpace", QStringLiteral("字间距"), Cmb_CharSpace, 4);

    rg_dispmode = Named(new QGroupBox(QStringLiteral("排列方式"), this), "rg_dispmode",
                        QStringLiteral("Main_SetDisMode_Caption"));
    // After five rows top is 34 + 5 * 54 = 304, so the box covers 304 to 380 and the button below
    // it starts at 392. Another row would push both down by 54.
    rg_dispmode->setGeometry(8, top, 134, 76);
    auto* layout = new QVBoxLayout(rg_dispmode);
    rg_dispmode_Heng = Named(new QRadioButton(QStringLiteral("横排"), rg_dispmode), "rg_dispmode_Heng");
    rg_dispmode_Shu = Named(new QRadioButton(QStringLiteral("竖排"), rg_dispmode), "rg_dispmode_Shu");
    layout->addWidget(rg_dispmode_Heng);
    layout->addWidget(rg_dispmode_Shu);
    // Radio buttons with the same parent exclude each other in Qt, so checking one here means that
    // a direction is selected from the start.
    rg_dispmode_Heng->setChecked(true);
    suiImageButton17 = AddButton("suiImageButton17", "TxtPreview", QStringLiteral("预览"),
                                 QRect(10, top + 88, 130, 30));
}

}  // namespace maker
