// PageControl page 2, "PictureStoreHouse": the magazine's picture library.
#pragma once

#include "maker_page.h"

namespace maker {

class TImage;

class TPagePictureStoreHouse : public TMakerPage {
    Q_OBJECT

public:
    TPagePictureStoreHouse(TFrmMain& main, QWidget* parent = nullptr);

    QWidget* QBKImageList_Tag;     // the thumbnail lists take these places
    QWidget* QBKImageList_MagLib;
    TImage* Image_PictureLibPreview;
    TsuiImageButton* Btn_AddPicToLibrary;
    TsuiImageButton* Btn_DeleteFromLib;
    TsuiImageButton* Btn_MoveToFront;
    TsuiImageButton* Btn_MoveToBack;
    TsuiImageButton* Btn_RotateRight;
    TsuiImageButton* Btn_RotateLeft;
};

}  // namespace maker
