#include "page_build_qbk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "book_type.h"
#include "widgets.h"

namespace maker {

TPageBuildQBKFile::TPageBuildQBKFile(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "BuildQBKFile", parent) {
    auto* nameBack = Named(new TImage(this), "Image_BookName", QStringLiteral("BookName.jpg"));
    nameBack->setGeometry(40, 40, 460, 250);
    AddLabel("Main_Lab_BookName", "Main_Lab_BookName", QStringLiteral("书名:"), 60, 64, 90);
    Edit_BookName = Named(new QLineEdit(this), "Edit_BookName");
    Edit_BookName->setGeometry(160, 60, 300, 26);
    AddLabel("Main_Lab_Author", "Main_Lab_Author", QStringLiteral("作者:"), 60, 104, 90);
    Edit_AuthorName = Named(new QLineEdit(this), "Edit_AuthorName");
    Edit_AuthorName->setGeometry(160, 100, 300, 26);
    AddLabel("Main_Lab_BookSize", "Main_Lab_BookSize", QStringLiteral("书籍大小:"), 60, 144, 90);
    Lab_BookSize = AddLabel("Lab_BookSize", "", {}, 160, 144, 300);
    AddLabel("Main_Lab_BookPage", "Main_Lab_BookPage", QStringLiteral("书籍页数:"), 60, 184, 90);
    Lab_BookPage = AddLabel("Lab_BookPage", "", {}, 160, 184, 300);

    auto* sortBack = Named(new TImage(this), "Image_BookSort", QStringLiteral("BookSort.jpg"));
    sortBack->setGeometry(40, 310, 460, 270);
    AddLabel("Main_Lab_BookSort", "Main_Lab_BookSort", QStringLiteral("分类:"), 60, 330, 90);
    AddLabel("Main_Lab_Class1", "Main_Lab_Class1", QStringLiteral("一级分类:"), 60, 364, 90);
    Cmb_Sortone = Named(new QComboBox(this), "Cmb_Sortone");
    Cmb_Sortone->setGeometry(160, 360, 300, 26);
    AddLabel("Main_Lab_Class2", "Main_Lab_Class2", QStringLiteral("二级分类:"), 60, 404, 90);
    Cmb_SortTwo = Named(new QComboBox(this), "Cmb_SortTwo");
    Cmb_SortTwo->setGeometry(160, 400, 300, 26);
    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    Memo1->setGeometry(60, 440, 400, 120);

    Image_CoverPreview = Named(new TImage(this), "Image_CoverPreview");
    Image_CoverPreview->SetAutoSize(false);
    Image_CoverPreview->setGeometry(560, 40, 300, 430);
    suiImageButton16 = AddButton("suiImageButton16", "makebook", QStringLiteral("制作"), QRect(560, 500, 96, 32));
    Btn_SaveDraft = AddButton("Btn_SaveDraft", "SaveDraft", QStringLiteral("草稿"), QRect(664, 500, 96, 32));
    suiImageButton14 = AddButton("suiImageButton14", "UploadBook", QStringLiteral("上传"), QRect(768, 500, 96, 32));
    Btn_SaveDraft->hide();
    suiImageButton14->hide();

    Panel_DoQBKProgress = Named(new QWidget(this), "Panel_DoQBKProgress");
    Panel_DoQBKProgress->setGeometry(560, 544, 300, 30);
    Lab_DoQBKProgress = Named(new QLabel(QStringLiteral("please wait..."), Panel_DoQBKProgress),
                              "Lab_DoQBKProgress", QStringLiteral("Main_MakeQBK_Progress"));
    Lab_DoQBKProgress->setGeometry(0, 4, 300, 22);
    Panel_DoQBKProgress->hide();
}

void TPageBuildQBKFile::FillCategoryLists(const TBookType& categories) {
    Cmb_Sortone->clear();
    Cmb_SortTwo->clear();
    QStringList names;
    if (!categories.FillFirstLevel(names)) return;
    Cmb_Sortone->addItems(names);
    Cmb_Sortone->setCurrentIndex(0);
    QStringList second;
    if (!categories.FillSecondLevel(second, 0)) return;
    Cmb_SortTwo->addItems(second);
    Cmb_SortTwo->setCurrentIndex(0);
}

}  // namespace maker
