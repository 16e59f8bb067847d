#include "txt_page_mag_picture.h"

#include "widgets.h"

namespace maker {

TTxtPageMagPicture::TTxtPageMagPicture(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_MagPicture", parent) {
    auto* back = Named(new TImage(this), "Image_TxtSelectInput2", QStringLiteral("TxtSelectInput-2.jpg"));
    back->setGeometry(0, 0, 150, 630);
    QBKImageList_SelectInput = Named(new QWidget(this), "QBKImageList_SelectInput");
    QBKImageList_SelectInput->setGeometry(25, 206, 110, 400);
}

}  // namespace maker
