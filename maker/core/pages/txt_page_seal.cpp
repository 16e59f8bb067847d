/*
 * Shows small pictures by sort and lets the user add one from disk. A choice in the combo box, or
 * LoadFirstSort when nothing was loaded yet, leads to LoadSealSort, which fills the list from a
 * numbered folder. Btn_LocalsealClick adds a single file to whatever the list holds at that time.
 * The two ways of adding share the list and its drag image, and both report files that the list
 * refuses.
 */
#include "txt_page_seal.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include "dialogs.h"
#include "file_utils.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "media/picture_check.h"
#include "lang_text.h"
#include "media/qbk_image_list.h"
#include "widgets.h"
#include "media/file_names.h"

namespace maker {

TTxtPageSeal::TTxtPageSeal(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Seal", parent) {
    auto* bar = Named(new TImage(this), "Image_SealToolsBar", QStringLiteral("SealToolsBar.bmp"));
    bar->setGeometry(0, 0, 150, 28);
    AddLabel("Main_Lab_Seal_Sort", "Main_Lab_Seal_Sort", QStringLiteral("分类"), 6, 32);
    Cmb_SealSort = Named(new QComboBox(this), "Cmb_SealSort");
    Cmb_SealSort->setGeometry(6, 52, 138, 24);
    QBKImageList_Seal = Named(new TQBKImageList(this), "QBKImageList_Seal");
    QBKImageList_Seal->Configure(1, 5, 90, 90, 5, 15);
    QBKImageList_Seal->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QBKImageList_Seal->move(6, 80);
    QBKImageList_Seal->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    AddListArrows(QBKImageList_Seal, "Btn_SealArrowLeft", "Btn_SealArrowRight", 46, 564);
    AddLabel("Main_Lab_Seal_LocalPicture", "Main_Lab_Seal_LocalPicture", QStringLiteral("本地图片"), 6, 584, 138);
    Edit_Localseal = Named(new QLineEdit(this), "Edit_Localseal");
    Edit_Localseal->setGeometry(6, 604, 66, 22);
    Edit_Localseal->setReadOnly(true);
    Btn_Localseal = AddButton("Btn_Localseal", "SystemSet_Broswer", QStringLiteral("浏览..."),
                              QRect(76, 603, 70, 24), QStringLiteral("浏览..."));
    // The signal activated fires on the user's choice and not on setCurrentIndex, so filling or
    // resetting the box loads nothing by itself. Combo indexes start at 0 and folders at 1: the
    // third entry, index 2, loads folder 3.
    connect(Cmb_SealSort, &QComboBox::activated, this, [this](int index) { LoadSealSort(index + 1); });
    connect(Btn_Localseal, &QAbstractButton::clicked, this, &TTxtPageSeal::Btn_LocalsealClick);
}

void TTxtPageSeal::FillSealSorts() {
    // Clearing first lets the box be filled again without doubling its entries. The order of the
    // captions must match the folder numbers, since the position alone picks the folder.
    Cmb_SealSort->clear();
    Cmb_SealSort->addItems({LangText(QStringLiteral("Seal_Sort_equip"), QStringLiteral("配件")),
                            LangText(QStringLiteral("Seal_Sort_Pet"), QStringLiteral("宠物")),
                            LangText(QStringLiteral("Seal_Sort_grass"), QStringLiteral("花草")),
                            LangText(QStringLiteral("Seal_Sort_character"), QStringLiteral("文字")),
                            LangText(QStringLiteral("Seal_Sort_PhotoBox"), QStringLiteral("像框"))});
    Cmb_SealSort->setCurrentIndex(0);
}

int TTxtPageSeal::LoadSealSort(int n) {
    // Set before the folder is looked at, so a sort without pictures also counts as loaded and
    // LoadFirstSort will not replace it later.
    sortLoaded_ = true;
    QBKImageList_Seal->Configure(1, 5, 90, 90, 5, 15);
    QBKImageList_Seal->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    // Switched on at loading and not in the constructor, because the floating drag image lives on
    // the main window, which a page joins after it is built.
    if (!QBKImageList_Seal->DragImage()) QBKImageList_Seal->SetDragImage(true);
    QStringList seals;
    ListFiles(seals, Main().Folders.SealDir + QString::number(n), QStringLiteral("*.gif"));
    // Returning before ClearImgs is what keeps the earlier thumbnails when the folder has no GIF
    // files.
    if (seals.isEmpty()) return 0;
    QBKImageList_Seal->ClearImgs();
    QStringList leftOut;
    // A file that is gone by now is skipped silently; one that exists but gets 0 from AddImg is
    // collected for the message.
    for (const QString& seal : seals)
        if (ExistsAt(seal) && QBKImageList_Seal->AddImg(seal, false) == 0) leftOut << seal;
    ShowLeftOutFilesOnce(leftOut);
    // Counts the files found, not the thumbnails added: with 12 files of which 2 are refused the
    // result is still 12.
    return static_cast<int>(seals.size());
}

void TTxtPageSeal::LoadFirstSort() {
    if (sortLoaded_) return;
    // The box may still be empty if FillSealSorts has not run; sort 1 is loaded either way, by the
    // explicit call below.
    if (Cmb_SealSort->count() > 0) Cmb_SealSort->setCurrentIndex(0);
    LoadSealSort(1);
}

void TTxtPageSeal::Btn_LocalsealClick() {
    const QString file =
        OpenFileDialog(this, QStringLiteral("(Jpg,Jpeg,Bmp,Gif,Png)|*.jpg;*.jpeg;*.bmp;*.gif;*.png"), FileKind::Picture);
    if (file.isEmpty()) return;
    // Repeated here because a picture can be browsed for before any sort has been loaded.
    if (!QBKImageList_Seal->DragImage()) QBKImageList_Seal->SetDragImage(true);
    // The field names the last picture taken: a file that was refused leaves the one before.
    if (QBKImageList_Seal->AddImg(file, false) == 0) {
        ShowLeftOutFiles({file});
        return;
    }
    // The list gets the path as the dialog gave it; DisplayPath is applied just to the text shown.
    Edit_Localseal->setText(DisplayPath(file));
}

}  // namespace maker
