#include "txt_page_mag_picture.h"

#include "media/qbk_image_list.h"
#include "widgets.h"

namespace maker {

TTxtPageMagPicture::TTxtPageMagPicture(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_MagPicture", parent) {
    auto* back = Named(new TImage(this), "Image_TxtSelectInput2", QStringLiteral("TxtSelectInput-2.jpg"));
    back->setGeometry(0, 0, 150, 630);
    QBKImageList_SelectInput = Named(new QWidget(this), "QBKImageList_SelectInput");
    QBKImageList_SelectInput->setGeometry(25, 206, 110, 400);
    Image_Mag_EditPreview = Named(new TImage(this), "Image_Mag_EditPreview");
    Image_Mag_EditPreview->SetAutoSize(false);
    Image_Mag_EditPreview->setGeometry(15, 40, 120, 90);
    // The library's mirror: its thumbnails are pulled out onto the pages.
    QBKImageList_MagLib = Named(new TQBKImageList(this), "QBKImageList_MagLib");
    QBKImageList_MagLib->Configure(2, 9, 56, 45, 5, 5);
    QBKImageList_MagLib->move(3, 150);
    QBKImageList_MagLib->SetShapeBorderColor(TQBKImageList::kHostFrameColor);
    QBKImageList_MagLib->SetPreviewImage(Image_Mag_EditPreview, [this](const QPixmap& picture) {
        Image_Mag_EditPreview->SetPicture(picture);
    });
}

void TTxtPageMagPicture::showEvent(QShowEvent* event) {
    if (!QBKImageList_MagLib->DragImage()) QBKImageList_MagLib->SetDragImage(true);
    TMakerPage::showEvent(event);
}

}  // namespace maker
