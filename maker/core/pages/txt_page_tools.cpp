#include "txt_page_tools.h"

#include <QLineEdit>

#include "widgets.h"

namespace maker {

TTxtPageTools::TTxtPageTools(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Tools", parent) {
    auto* hint = Named(new TImage(this), "Image_MagToolsHint", QStringLiteral("MagToolsHint.bmp"));
    hint->setGeometry(0, 0, 150, 60);
    AddLabel("Main_Lab_Magzine_Tools", "Main_Lab_Magzine_Tools", QStringLiteral("工具"), 6, 64);
    auto* order = Named(new TImage(this), "Image_SetLayerOrder", QStringLiteral("SetLayerOrder.bmp"));
    order->setGeometry(0, 88, 150, 28);
    Btn_MoveLayerUP = AddButton("Btn_MoveLayerUP", "MoveLayerUP", QStringLiteral("上移"), QRect(6, 100, 62, 26));
    Btn_MoveLayerDown = AddButton("Btn_MoveLayerDown", "MoveLayerDown", QStringLiteral("下移"), QRect(72, 100, 62, 26));
    Btn_SetToTop = AddButton("Btn_SetToTop", "SetToTop", QStringLiteral("置顶"), QRect(6, 130, 62, 26));
    Btn_SetToBottom = AddButton("Btn_SetToBottom", "SetToBottom", QStringLiteral("置底"), QRect(72, 130, 62, 26));
    Btn_Delete = AddButton("Btn_Delete", "Delete", QStringLiteral("删除"), QRect(6, 160, 128, 26));
    auto* link = Named(new TImage(this), "Image_SupperLink", QStringLiteral("SupperLink.bmp"));
    link->setGeometry(0, 196, 150, 28);
    Edit_HttpLnk = Named(new QLineEdit(this), "Edit_HttpLnk");
    Edit_HttpLnk->setGeometry(6, 208, 128, 24);
}

}  // namespace maker
