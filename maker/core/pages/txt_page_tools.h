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
    TsuiImageButton* Btn_MoveLayerUP;
    TsuiImageButton* Btn_MoveLayerDown;
    TsuiImageButton* Btn_SetToTop;
    TsuiImageButton* Btn_SetToBottom;
    TsuiImageButton* Btn_Delete;
};

}  // namespace maker
