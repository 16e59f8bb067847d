// Notebook_TxtPage page 5: the seals, five sorts of small pictures dragged onto the pages.
#pragma once

#include "maker_page.h"

class QComboBox;
class QLineEdit;

namespace maker {

class TQBKImageList;

class TTxtPageSeal : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageSeal(TFrmMain& main, QWidget* parent = nullptr);

    QComboBox* Cmb_SealSort;
    TQBKImageList* QBKImageList_Seal;
    QLineEdit* Edit_Localseal;
    TsuiImageButton* Btn_Localseal;  // "SystemSet_Broswer"

    // The five seal sorts in the interface language; the first selected.
    void FillSealSorts();
    // Sort n (1-based): the GIF pictures of SealDir + n replace the list; a folder without GIF
    // pictures leaves the list as it was. Answers the number of seals listed from the folder.
    int LoadSealSort(int n);
    // Sort 1 unless a sort was loaded before.
    void LoadFirstSort();
    // The picture chosen in the open dialog joins the seals, selected; its path shows in the box.
    void Btn_LocalsealClick();

private:
    bool sortLoaded_ = false;
};

}  // namespace maker
