// Notebook_TxtPage page 8: "杂志-文本框", the magazine's text boxes: the frame templates dragged
// onto the pages and the font, style and colours of the selected text box.
#pragma once

#include <array>

#include "maker_page.h"

class QComboBox;
class QLabel;

namespace maker {

class TColorPanel;
class TQBKImageList;

class TTxtPageTextBox : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageTextBox(TFrmMain& main, QWidget* parent = nullptr);

    QComboBox* Cmb_FontName;     // tag 0
    QComboBox* Cmb_SetFontSize;  // tag 1
    std::array<TsuiImageButton*, 6> StyleButtons;  // by tag - 1: xhx, xtz, chuti, rdq, zzdq, ydq
    TColorPanel* Panel_Color1;  // font colour
    TColorPanel* Panel_Color2;  // text-box background, tag 0
    TColorPanel* Panel_Color3;  // text-box frame, tag 1
    TQBKImageList* QBKImageList_SelectInput;
    QLabel* Lab_TemplateHint;  // how a template gets onto the page

    // The background (tag 0) or frame (tag 1) colour dialog; on OK the selected text box takes
    // both colours of MagTextBoxFont.
    void BoxColorClick(int tag);
};

}  // namespace maker
