/*
 * Builds the magazine's text-box page and routes its edits into one shared record,
 * Main().MagTextBoxFont. The font combos, style buttons and font colour panel are handed to
 * ConnectTextBoxTools with two callbacks, one giving pointers into that record and one giving the
 * editor. The background and frame panels take their own path through BoxColorClick, which changes
 * the record first and then passes both colours to the editor. With no editor the record still
 * takes the chosen colour.
 */
#include "txt_page_textbox.h"

#include <QComboBox>

#include "frm_main.h"
#include "lang_text.h"
#include "media/qbk_image_list.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "text_box_tools.h"
#include "widgets.h"

namespace maker {

TTxtPageTextBox::TTxtPageTextBox(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_TextBox", parent) {
    AddLabel("Main_Lab_Font", "Main_Lab_Font", QStringLiteral("字体"), 6, 4, 40);
    Cmb_FontName = Named(new QComboBox(this), "Cmb_FontName");
    Cmb_FontName->setGeometry(46, 3, 100, 24);
    SetTag(Cmb_FontName, 0);
    AddLabel("Main_Lab_Size", "Main_Lab_Size", QStringLiteral("大小"), 6, 32, 40);
    Cmb_SetFontSize = Named(new QComboBox(this), "Cmb_SetFontSize");
    Cmb_SetFontSize->setGeometry(46, 31, 54, 24);
    SetTag(Cmb_SetFontSize, 1);
    Panel_Color1 = Named(new TColorPanel(this), "Panel_Color1");
    Panel_Color1->setGeometry(106, 33, 38, 20);
    StyleButtons = CreateStyleButtons(this, QStringLiteral("Btn_TextBox_"), 6, 60);
    AddLabel("Main_Lab_BackColor", "Main_Lab_BackColor", QStringLiteral("背景"), 6, 88, 40);
    Panel_Color2 = Named(new TColorPanel(this), "Panel_Color2");
    Panel_Color2->setGeometry(46, 88, 26, 20);
    // Only the panel is set here; MagTextBoxFont.BkColor is not touched by this line.
    Panel_Color2->SetColor(0x00FFFFFF);
    SetTag(Panel_Color2, 0);
    AddLabel("Main_Lab_BorderColor", "Main_Lab_BorderColor", QStringLiteral("边框"), 76, 88, 44);
    Panel_Color3 = Named(new TColorPanel(this), "Panel_Color3");
    Panel_Color3->setGeometry(120, 88, 26, 20);
    SetTag(Panel_Color3, 1);
    auto* heading = Named(new TImage(this), "Image_TxtSelectInput2", QStringLiteral("TxtSelectInput-2.jpg"));
    heading->setGeometry(0, 118, 150, 28);
    QBKImageList_SelectInput = Named(new TQBKImageList(this), "QBKImageList_SelectInput");
    QBKImageList_SelectInput->Configure(1, 6, 75, 60, 5, 5);
    QBKImageList_SelectInput->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QBKImageList_SelectInput->move(25, 150);
    QBKImageList_SelectInput->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    AddListArrows(QBKImageList_SelectInput, "Btn_SelectInputArrowLeft", "Btn_SelectInputArrowRight",
                  50, 547);
    // How a template gets onto the page, under the list and as its tool tip.
    const QString hint = LangText(QStringLiteral("Main_Lab_TemplateHint"),
                                  QStringLiteral("把模板拖到页面上，或双击模板放到页面中间"));
    QBKImageList_SelectInput->setToolTip(hint);
    Lab_TemplateHint = AddLabel("Lab_TemplateHint", "Main_Lab_TemplateHint", hint, 6, 574, 138);
    Lab_TemplateHint->setWordWrap(true);
    Lab_TemplateHint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Lab_TemplateHint->setFixedHeight(52);

    // Target and editor are passed as callbacks, so Main() is asked when they are called and not
    // while the page is being built.
    ConnectTextBoxTools(
        this, Cmb_FontName, Cmb_SetFontSize, StyleButtons, Panel_Color1,
        [this] {
            // The pointers lead straight into Main's record, so a write through them changes it
            // without copying back.
            TMagDocFont& f = Main().MagTextBoxFont;
            return TTextBoxToolTarget{&f.FontName, &f.FontSize, &f.FontColor, &f.FontStyle, &f.FontAlign};
        },
        [this] { return Main().Editor(); });
    connect(Panel_Color2, &TColorPanel::Clicked, this, [this] { BoxColorClick(0); });
    connect(Panel_Color3, &TColorPanel::Clicked, this, [this] { BoxColorClick(1); });
}

// ChoosePanelColor gets the panel together with the address of the matching colour field; false
// ends the call before the editor is touched. Each tag other than 0 selects the frame.
void TTxtPageTextBox::BoxColorClick(int tag) {
    TMagDocFont& f = Main().MagTextBoxFont;
    if (!ChoosePanelColor(tag == 0 ? Panel_Color2 : Panel_Color3, tag == 0 ? &f.BkColor : &f.FrmColor))
        return;
    if (platform::TQBKMakerCtl* editor = Main().Editor())
        editor->SetCurTextboxColor(static_cast<std::int32_t>(f.FrmColor),
                                   static_cast<std::int32_t>(f.BkColor));
}

}  // namespace maker
