#include "txt_page_flash.h"

#include <QLabel>
#include <QMenu>

#include "widgets.h"

namespace maker {

TTxtPageFlash::TTxtPageFlash(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Flash", parent) {
    Btn_ImportSwf = AddButton("Btn_ImportSwf", "ImportSwf", QStringLiteral("导入Flash"), QRect(5, 10, 140, 30));
    Btn_ImporteBOOKPic = AddButton("Btn_ImporteBOOKPic", "ImporteBOOKPic", QStringLiteral("导入图片"), QRect(5, 46, 140, 30));
    List_eBOOKPicLib = Named(new QWidget(this), "List_eBOOKPicLib");
    List_eBOOKPicLib->setGeometry(6, 84, 128, 500);
    Lab_eBOOKPageNOa = AddLabel("Lab_eBOOKPageNOa", "", QStringLiteral("0/0"), 6, 600, 128);
    Lab_eBOOKPageNOa->hide();
    PMenu_eBOOKLib = Named(new QMenu(this), "PMenu_eBOOKLib");
    N1 = PMenu_eBOOKLib->addAction(QStringLiteral("Move Front"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PMenu_eBOOKLib->addAction(QStringLiteral("Move Back"));
    N2->setObjectName(QStringLiteral("N2"));
}

}  // namespace maker
