// Notebook_TxtPage page 2: the Flash movie and the picture-book lists.
#pragma once

#include "maker_page.h"

class QAction;
class QLabel;
class QMenu;

namespace maker {

class TTxtPageFlash : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageFlash(TFrmMain& main, QWidget* parent = nullptr);

    TsuiImageButton* Btn_ImportSwf;       // "ImportSwf"
    TsuiImageButton* Btn_ImporteBOOKPic;  // "ImporteBOOKPic"
    QWidget* List_eBOOKPicLib;            // the picture-book list takes this place
    QLabel* Lab_eBOOKPageNOa;
    QMenu* PMenu_eBOOKLib;  // the picture-book list's pop-up menu
    QAction* N1;            // move to front
    QAction* N2;            // move to back
};

}  // namespace maker
