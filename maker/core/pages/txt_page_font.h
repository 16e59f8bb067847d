// Notebook_TxtPage page 0, "字体选择": the text book's attributes.
#pragma once

#include <QString>

#include "maker_page.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace maker {

class TColorBox;

class TTxtPageFont : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageFont(TFrmMain& main, QWidget* parent = nullptr);

    QComboBox* Cmb_FontNamea;   // tag 0
    QComboBox* Cmb_FontSizea;   // tag 1
    QComboBox* Cmb_LindeSpace;  // tag 2
    TColorBox* suiColorBox1;    // tag 3
    QComboBox* Cmb_CharSpace;   // tag 4
    QGroupBox* rg_dispmode;
    QRadioButton* rg_dispmode_Heng;
    QRadioButton* rg_dispmode_Shu;
    TsuiImageButton* suiImageButton17;  // "TxtPreview"
    // The family the font list starts on (the system language's, among those installed).
    QString DefaultFamily;
};

}  // namespace maker
