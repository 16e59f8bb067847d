// Notebook_TxtPage page 3: "杂志-图片选择", the magazine's pictures: the mirror of the picture
// library, whose thumbnails are dragged onto the pages, and the one-click magazine.
#pragma once

#include <QRect>
#include <QSize>

#include "maker_page.h"

class QProgressBar;

namespace maker {

class TImage;
class TQBKImageList;

class TTxtPageMagPicture : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageMagPicture(TFrmMain& main, QWidget* parent = nullptr);

    TImage* Image_Mag_EditPreview;
    TQBKImageList* QBKImageList_MagLib;
    TsuiImageButton* Btn_SoonDoMagazine;  // "SoonDoMagazine"
    TsuiImageButton* Btn_Pic_AddTag;      // "Pic_AddTag", hidden
    TsuiImageButton* Btn_PicDelete_Tag;   // "PicDelete_Tag", hidden
    QProgressBar* AllImportProgress_Mag;

    // Percent of done out of count, rounded to the nearest whole number with halves to even.
    static int ProgressOf(int done, int count);
    // The one-click magazine: every picture of the project on one page of a new spread, the
    // even entries the left page of a new spread and the odd ones the right page, each as large
    // as the page takes with its shape kept (PlaceOnPage).
    void SoonDoMagazineClick();
    // Where a picture of size picture, turned by rotation degrees, goes on the 440 × 630 page
    // whose left edge is left: as large as fits inside the page with its aspect ratio kept,
    // centred (the unturned box, as AddImage takes it). An unknown size fills the page.
    static QRect PlaceOnPage(QSize picture, int rotation, int left);

protected:
    // The floating drag image lives on the main window, which the page joins after it is built.
    void showEvent(QShowEvent* event) override;
};

}  // namespace maker
