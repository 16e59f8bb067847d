// PageControl page 1, "BackgroundSet": background picture and background music.
#pragma once

#include "maker_page.h"

class QLineEdit;
class QTableWidget;

namespace maker {

class TImage;

class TPageBackgroundSet : public TMakerPage {
    Q_OBJECT

public:
    TPageBackgroundSet(TFrmMain& main, QWidget* parent = nullptr);

    // Row 0 the no-music row, then the names (no folder) of musicDir's files that format
    // chooses: 0 "*.mp3", "*.wma", "*.mid"; 1 "*.mp3"; 2 "*.wma"; 3 "*.mid"; else none.
    void FillMusicList(const QString& musicDir, int format);

    QWidget* QBKImageList_Background;  // the thumbnail list takes this place
    TImage* PrivewWindow;
    TsuiImageButton* Btn_ArrowLeft;
    TsuiImageButton* Btn_ArrowRight;
    QLineEdit* edtimg;
    TsuiImageButton* Btn_BrowseBackground;
    QTableWidget* Music_List;
    QLineEdit* edtmusic;
    TsuiImageButton* Btn_BrowseMusic;
};

}  // namespace maker
