#include "page_background_set.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "file_utils.h"
#include "lang_text.h"
#include "widgets.h"

namespace maker {

TPageBackgroundSet::TPageBackgroundSet(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "BackgroundSet", parent) {
    auto* back = Named(new TImage(this), "Image_BackgroundSet", QStringLiteral("BackgroundSet_wallshetup.jpg"));
    back->setGeometry(40, 40, 680, 540);
    QBKImageList_Background = Named(new QWidget(this), "QBKImageList_Background");
    QBKImageList_Background->setGeometry(67, 77, 4 * 135 + 3 * 20, 4 * 105 + 3 * 7);
    Btn_ArrowLeft = AddButton("Btn_ArrowLeft", "Arrow_Left", QStringLiteral("<"), QRect(44, 260, 20, 60));
    Btn_ArrowRight = AddButton("Btn_ArrowRight", "Arrow_Right", QStringLiteral(">"), QRect(672, 260, 20, 60));
    AddLabel("Main_Lab_DIYBackground", "Main_Lab_DIYBackground", QStringLiteral("自定义底纹"), 67, 540, 100);
    edtimg = Named(new QLineEdit(this), "edtimg");
    edtimg->setReadOnly(true);
    edtimg->setGeometry(170, 538, 400, 24);
    Btn_BrowseBackground = AddButton("Btn_BrowseBackground", "SystemSet_Broswer", QStringLiteral("..."), QRect(580, 538, 64, 24));

    auto* preview = Named(new TImage(this), "Image_BackgroundPreview", QStringLiteral("BackgroundPreview.jpg"));
    preview->setGeometry(740, 40, 240, 200);
    PrivewWindow = Named(new TImage(this), "PrivewWindow");
    PrivewWindow->SetAutoSize(false);
    PrivewWindow->setGeometry(750, 50, 220, 170);
    auto* music = Named(new TImage(this), "Image_BackgroundMusic", QStringLiteral("BackgroundMusic.jpg"));
    music->setGeometry(740, 260, 240, 30);
    Music_List = Named(new QTableWidget(0, 2, this), "Music_List");
    Music_List->setGeometry(740, 292, 240, 230);
    Music_List->horizontalHeader()->hide();
    Music_List->verticalHeader()->hide();
    Music_List->setColumnWidth(0, 27);
    Music_List->setColumnWidth(1, 173);
    Music_List->verticalHeader()->setDefaultSectionSize(22);
    Music_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* diy = Named(new TImage(this), "Image_BackgroundMusic_Diy", QStringLiteral("BackgroundMusic_Diy.bmp"));
    diy->setGeometry(740, 530, 240, 6);
    edtmusic = Named(new QLineEdit(this), "edtmusic");
    edtmusic->setReadOnly(true);
    edtmusic->setGeometry(740, 538, 168, 24);
    Btn_BrowseMusic = AddButton("Btn_BrowseMusic", "SystemSet_Broswer", QStringLiteral("..."), QRect(916, 538, 64, 24));
}

void TPageBackgroundSet::FillMusicList(const QString& musicDir, int format) {
    QStringList patterns;
    switch (format) {
    case 0: patterns = {QStringLiteral("*.mp3"), QStringLiteral("*.wma"), QStringLiteral("*.mid")}; break;
    case 1: patterns = {QStringLiteral("*.mp3")}; break;
    case 2: patterns = {QStringLiteral("*.wma")}; break;
    case 3: patterns = {QStringLiteral("*.mid")}; break;
    default: break;
    }
    QStringList names;
    for (const QString& pattern : patterns) {
        QStringList files;
        ListFiles(files, musicDir, pattern);
        for (const QString& file : files) names << QFileInfo(file).fileName();
    }
    Music_List->setRowCount(1 + static_cast<int>(names.size()));
    Music_List->setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
    Music_List->setItem(0, 1, new QTableWidgetItem(LangText(QStringLiteral("MSG_NOMusic"), QStringLiteral("无音乐"))));
    for (int row = 1; row <= names.size(); ++row) {
        Music_List->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
        Music_List->setItem(row, 1, new QTableWidgetItem(names[row - 1]));
    }
}

}  // namespace maker
