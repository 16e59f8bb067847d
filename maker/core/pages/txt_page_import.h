// Notebook_TxtPage page 1, "导入TXT文档": text import and the cover tools (Notebook2: 0 cover
// pictures, 1 cover text boxes).
#pragma once

#include "maker_page.h"

class QComboBox;
class QStackedWidget;

namespace maker {

class TColorPanel;

class TTxtPageImport : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageImport(TFrmMain& main, QWidget* parent = nullptr);

    TsuiImageButton* suiImageButton18;  // "ImportTxt"
    TsuiImageButton* suiImageButton19;  // "EditCover"
    TsuiImageButton* suiImageButton22;  // "TextPicTools", tag 0
    TsuiImageButton* suiImageButton23;  // "TextCharTools", tag 1
    QStackedWidget* Notebook2;
    QWidget* QBKImageList_Edit;           // the thumbnail lists take these places
    QWidget* QBKImageList_CoverInputBox;
    QComboBox* Cmb_FontNamex;
    QComboBox* Cmb_FontSizeX;
    TColorPanel* Panel_SetColor;
};

}  // namespace maker
