#include "txt_page_seal.h"

#include <QComboBox>
#include <QLineEdit>

#include "lang_text.h"
#include "widgets.h"

namespace maker {

TTxtPageSeal::TTxtPageSeal(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Seal", parent) {
    auto* bar = Named(new TImage(this), "Image_SealToolsBar", QStringLiteral("SealToolsBar.bmp"));
    bar->setGeometry(0, 0, 150, 30);
    AddLabel("Main_Lab_Seal_Sort", "Main_Lab_Seal_Sort", QStringLiteral("分类"), 6, 34);
    Cmb_SealSort = Named(new QComboBox(this), "Cmb_SealSort");
    Cmb_SealSort->setGeometry(6, 56, 128, 24);
    QBKImageList_Seal = Named(new QWidget(this), "QBKImageList_Seal");
    QBKImageList_Seal->setGeometry(6, 86, 128, 440);
    AddLabel("Main_Lab_Seal_LocalPicture", "Main_Lab_Seal_LocalPicture", QStringLiteral("本地图片"), 6, 532);
    Edit_Localseal = Named(new QLineEdit(this), "Edit_Localseal");
    Edit_Localseal->setGeometry(6, 556, 128, 24);
}

void TTxtPageSeal::FillSealSorts() {
    Cmb_SealSort->clear();
    Cmb_SealSort->addItems({LangText(QStringLiteral("Seal_Sort_equip"), QStringLiteral("配件")),
                            LangText(QStringLiteral("Seal_Sort_Pet"), QStringLiteral("宠物")),
                            LangText(QStringLiteral("Seal_Sort_grass"), QStringLiteral("花草")),
                            LangText(QStringLiteral("Seal_Sort_character"), QStringLiteral("文字")),
                            LangText(QStringLiteral("Seal_Sort_PhotoBox"), QStringLiteral("像框"))});
    Cmb_SealSort->setCurrentIndex(0);
}

}  // namespace maker
