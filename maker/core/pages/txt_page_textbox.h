// Notebook_TxtPage page 8: the magazine's text boxes.
#pragma once

#include "maker_page.h"

class QComboBox;

namespace maker {

class TColorPanel;

class TTxtPageTextBox : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageTextBox(TFrmMain& main, QWidget* parent = nullptr);

    QComboBox* Cmb_FontName;
    QComboBox* Cmb_SetFontSize;
    TColorPanel* Panel_Color1;  // font colour
    TColorPanel* Panel_Color2;  // text-box background
    TColorPanel* Panel_Color3;  // text-box frame
};

}  // namespace maker
