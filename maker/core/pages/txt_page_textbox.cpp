#include "txt_page_textbox.h"

#include <QComboBox>

#include "widgets.h"

namespace maker {

TTxtPageTextBox::TTxtPageTextBox(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_TextBox", parent) {
    AddLabel("Main_Lab_Font", "Main_Lab_Font", QStringLiteral("字体"), 6, 10);
    Cmb_FontName = Named(new QComboBox(this), "Cmb_FontName");
    Cmb_FontName->setGeometry(6, 32, 128, 24);
    AddLabel("Main_Lab_Size", "Main_Lab_Size", QStringLiteral("大小"), 6, 62);
    Cmb_SetFontSize = Named(new QComboBox(this), "Cmb_SetFontSize");
    Cmb_SetFontSize->setGeometry(6, 84, 60, 24);
    AddLabel("Main_Lab_Color", "Main_Lab_Color", QStringLiteral("颜色"), 6, 114);
    Panel_Color1 = Named(new TColorPanel(this), "Panel_Color1");
    Panel_Color1->setGeometry(6, 136, 40, 20);
    Panel_Color2 = Named(new TColorPanel(this), "Panel_Color2");
    Panel_Color2->setGeometry(6, 186, 40, 20);
    Panel_Color2->SetColor(0x00FFFFFF);
    AddLabel("Main_Lab_BorderColor", "Main_Lab_BorderColor", QStringLiteral("边框"), 6, 214);
    Panel_Color3 = Named(new TColorPanel(this), "Panel_Color3");
    Panel_Color3->setGeometry(6, 236, 40, 20);
}

}  // namespace maker
