// Notebook_TxtPage page 1, "导入TXT文档": text import and the cover tools (Notebook2: 0 cover
// pictures, 1 cover text boxes).
#pragma once

#include <array>

#include "maker_page.h"

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace maker {

class TColorPanel;
class TQBKImageList;

class TTxtPageImport : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageImport(TFrmMain& main, QWidget* parent = nullptr);

    TsuiImageButton* suiImageButton18;  // "ImportTxt"
    TsuiImageButton* suiImageButton19;  // "EditCover"
    TsuiImageButton* suiImageButton22;  // "TextPicTools", tag 0
    TsuiImageButton* suiImageButton23;  // "TextCharTools", tag 1
    QStackedWidget* Notebook2;
    TQBKImageList* QBKImageList_Edit;
    TQBKImageList* QBKImageList_CoverInputBox;
    QLineEdit* Edit_CoverPicture;        // the picture chosen with the browse button
    TsuiImageButton* Btn_CoverBrowse;    // "SystemSet_Broswer"
    QComboBox* Cmb_FontNamex;
    QComboBox* Cmb_FontSizeX;
    std::array<TsuiImageButton*, 6> StyleButtons;  // by tag - 1: xhx, xtz, chuti, rdq, zzdq, ydq
    TColorPanel* Panel_SetColor;

    // Notebook2 page 0 (tag 0, pictures) or 1 (tag 1, text boxes); floating images hide.
    void CoverToolsClick(int tag);
    // A cover picture from a picture file, on the cover spread being shown.
    void Btn_CoverBrowseClick();
};

}  // namespace maker
