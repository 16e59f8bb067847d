// Notebook_TxtPage page 3: "杂志-图片选择", the magazine's pictures.
#pragma once

#include "maker_page.h"



namespace maker {

class TTxtPageMagPicture : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageMagPicture(TFrmMain& main, QWidget* parent = nullptr);

    QWidget* QBKImageList_SelectInput;  // the thumbnail list takes this place
};

}  // namespace maker
