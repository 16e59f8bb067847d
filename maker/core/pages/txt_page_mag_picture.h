// Notebook_TxtPage page 3: "杂志-图片选择", the magazine's pictures: the mirror of the picture
// library, whose thumbnails are dragged onto the pages.
#pragma once

#include "maker_page.h"

namespace maker {

class TImage;
class TQBKImageList;

class TTxtPageMagPicture : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageMagPicture(TFrmMain& main, QWidget* parent = nullptr);

    TImage* Image_Mag_EditPreview;
    TQBKImageList* QBKImageList_MagLib;
    QWidget* QBKImageList_SelectInput;  // the thumbnail list takes this place

protected:
    // The floating drag image lives on the main window, which the page joins after it is built.
    void showEvent(QShowEvent* event) override;
};

}  // namespace maker
