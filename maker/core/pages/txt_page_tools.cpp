/*
 * Builds the page that acts on the selected object: four layer buttons, a delete button and a link
 * box. The page keeps no selection of its own; each action fetches the editor from Main() at the
 * moment of use and calls its current-object method. Layer buttons reach LayerClick through tags
 * numbered in the constructor, and Enter in the link box reaches Edit_HttpLnkReturn. Without an
 * editor these actions change nothing.
 */
#include "txt_page_tools.h"

#include <QLineEdit>

#include "frm_main.h"
#include "frm_message_box.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "widgets.h"

namespace maker {

TTxtPageTools::TTxtPageTools(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Tools", parent) {
    auto* hint = Named(new TImage(this), "Image_MagToolsHint", QStringLiteral("MagToolsHint.bmp"));
    hint->setGeometry(0, 0, 150, 56);
    AddLabel("Main_Lab_Magzine_Tools", "Main_Lab_Magzine_Tools", QStringLiteral("工具"), 6, 60);
    auto* order = Named(new TImage(this), "Image_SetLayerOrder", QStringLiteral("SetLayerOrder.bmp"));
    order->setGeometry(0, 84, 150, 28);
    Btn_MoveLayerUP = AddButton("Btn_MoveLayerUP", "MoveLayerUP", QStringLiteral("上移一层"), QRect(5, 116, 140, 26), QStringLiteral("上移一层"));
    Btn_MoveLayerDown = AddButton("Btn_MoveLayerDown", "MoveLayerDown", QStringLiteral("下移一层"), QRect(5, 146, 140, 26), QStringLiteral("下移一层"));
    Btn_SetToTop = AddButton("Btn_SetToTop", "SetToTop", QStringLiteral("置于顶层"), QRect(5, 176, 140, 26), QStringLiteral("置于顶层"));
    Btn_SetToBottom = AddButton("Btn_SetToBottom", "SetToBottom", QStringLiteral("置于底层"), QRect(5, 206, 140, 26), QStringLiteral("置于底层"));
    Btn_Delete = AddButton("Btn_Delete", "Delete", QStringLiteral("删除"), QRect(5, 240, 28, 28), QStringLiteral("删除"));
    auto* link = Named(new TImage(this), "Image_SupperLink", QStringLiteral("SupperLink.bmp"));
    link->setGeometry(0, 276, 150, 28);
    Edit_HttpLnk = Named(new QLineEdit(this), "Edit_HttpLnk");
    Edit_HttpLnk->setGeometry(6, 308, 138, 24);
    // The prefix set below counts towards the limit: its 7 characters leave 193 for the rest.
    Edit_HttpLnk->setMaxLength(200);
    Edit_HttpLnk->setText(QStringLiteral("http://"));

    int tag = 0;
    // The order of this list assigns the tags 0 to 3 and must match the cases in LayerClick;
    // swapping two entries would swap what their buttons do.
    for (TsuiImageButton* layer : {Btn_MoveLayerUP, Btn_MoveLayerDown, Btn_SetToTop, Btn_SetToBottom}) {
        SetTag(layer, tag);
        // The tag is captured by value because the local variable goes on counting and is gone
        // once the constructor ends.
        connect(layer, &QAbstractButton::clicked, this, [this, tag] { LayerClick(tag); });
        ++tag;
    }
    // The selected object leaves the page.
    connect(Btn_Delete, &QAbstractButton::clicked, this, [this] {
        if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->RemoveCurTag();
    });
    connect(Edit_HttpLnk, &QLineEdit::returnPressed, this, &TTxtPageTools::Edit_HttpLnkReturn);
}

// A tag outside 0 to 3 falls to the default case and leaves the order alone.
void TTxtPageTools::LayerClick(int tag) {
    platform::TQBKMakerCtl* editor = Main().Editor();
    if (editor == nullptr) return;
    switch (tag) {
    case 0: editor->CurTagPrevLayer(); break;
    case 1: editor->CurTagNextLayer(); break;
    case 2: editor->CurTagTopLayer(); break;
    case 3: editor->CurTagBottomLayer(); break;
    default: break;
    }
}

void TTxtPageTools::Edit_HttpLnkReturn() {
    // Trimming serves this test only, so a box of spaces is refused, while the editor below
    // receives the text untrimmed.
    if (Edit_HttpLnk->text().trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("NULL LINK"), false, 0);
        return;
    }
    platform::TQBKMakerCtl* editor = Main().Editor();
    // With no editor the second test is skipped and the typed link stays in the box.
    if (editor != nullptr && editor->CurTagExternLink(Edit_HttpLnk->text()) >= 0) Edit_HttpLnk->clear();
}

}  // namespace maker
