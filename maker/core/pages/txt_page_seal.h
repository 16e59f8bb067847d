// Notebook_TxtPage page 5: the seals.
#pragma once

#include "maker_page.h"

class QComboBox;
class QLineEdit;

namespace maker {

class TTxtPageSeal : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageSeal(TFrmMain& main, QWidget* parent = nullptr);

    QComboBox* Cmb_SealSort;
    QWidget* QBKImageList_Seal;  // the thumbnail list takes this place
    QLineEdit* Edit_Localseal;

    // The five seal sorts in the interface language; the first selected.
    void FillSealSorts();
};

}  // namespace maker
