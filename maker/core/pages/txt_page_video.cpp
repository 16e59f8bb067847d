#include "txt_page_video.h"

#include <QLineEdit>

#include "widgets.h"

namespace maker {

TTxtPageVideo::TTxtPageVideo(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Video", parent) {
    auto* back = Named(new TImage(this), "Image_VideoBack", QStringLiteral("VideoBack.bmp"));
    back->setGeometry(0, 0, 150, 630);
    imgBtn_Record = AddButton("imgBtn_Record", "RecordVideo", QStringLiteral("录像"), QRect(7, 144, 126, 26));
    imgBtn_Screen = AddButton("imgBtn_Screen", "PhotoPicture", QStringLiteral("拍照"), QRect(7, 174, 126, 26));
    imgBtn_Import = AddButton("imgBtn_Import", "Video_Import", QStringLiteral("导入"), QRect(7, 205, 126, 26));
    // The three panels are placed under their buttons at start-up and shown one at a time.
    PRecord = Named(new QWidget(this), "PRecord");
    PRecord->setGeometry(7, 149, 126, 200);
    Edit_RecordVideo_Time = Named(new QLineEdit(PRecord), "Edit_RecordVideo_Time");
    Edit_RecordVideo_Time->setGeometry(4, 30, 118, 24);
    PScreen = Named(new QWidget(this), "PScreen");
    PScreen->setGeometry(7, 179, 126, 414);
    PScreenInner = Named(new QWidget(PScreen), "PScreenInner");
    PScreenInner->setGeometry(2, 53, 118, 340);
    PImport = Named(new QWidget(this), "PImport");
    PImport->setGeometry(7, 210, 126, 200);
    Edit_ImportVideoFile = Named(new QLineEdit(PImport), "Edit_ImportVideoFile");
    Edit_ImportVideoFile->setGeometry(4, 30, 118, 24);
    for (QWidget* panel : {PRecord, PScreen, PImport}) panel->hide();
}

}  // namespace maker
