// Notebook_TxtPage page 4: the tools: layer order and the link of the selected object.
#pragma once

#include "maker_page.h"

class QLineEdit;

namespace maker {

class TTxtPageTools : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageTools(TFrmMain& main, QWidget* parent = nullptr);

    QLineEdit* Edit_HttpLnk;
    TsuiImageButton* Btn_MoveLayerUP;    // tag 0
    TsuiImageButton* Btn_MoveLayerDown;  // tag 1
    TsuiImageButton* Btn_SetToTop;       // tag 2
    TsuiImageButton* Btn_SetToBottom;    // tag 3
    TsuiImageButton* Btn_Delete;

    // The selected object one layer up (0), down (1), to the top (2) or the bottom (3).
    void LayerClick(int tag);
    // Enter in the link box: an empty link is refused with "NULL LINK"; a link the editor
    // takes (result >= 0) empties the box, a refused one stays.
    void Edit_HttpLnkReturn();
};

}  // namespace maker
