// Notebook_TxtPage page 7: video import and capture.
#pragma once

#include "maker_page.h"

class QLineEdit;

namespace maker {

class TTxtPageVideo : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageVideo(TFrmMain& main, QWidget* parent = nullptr);

    QWidget* PRecord;
    QWidget* PScreen;
    QWidget* PScreenInner;
    QWidget* PImport;
    TsuiImageButton* imgBtn_Record;
    TsuiImageButton* imgBtn_Screen;
    TsuiImageButton* imgBtn_Import;
    QLineEdit* Edit_RecordVideo_Time;
    QLineEdit* Edit_ImportVideoFile;
};

}  // namespace maker
