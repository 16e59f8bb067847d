// TFrm_Prompt: the borderless progress window shown while pictures are imported. Its user
// drives it directly: gauge maximum and progress, the file-name caption, show and hide.
#pragma once

#include "frm_base.h"

class QLabel;
class QProgressBar;

namespace maker {

class TImage;

class TFrm_Prompt : public TFrm_Base {
    Q_OBJECT

public:
    explicit TFrm_Prompt(QWidget* parent = nullptr);
    // Centres the window on owner (the main window).
    void CentreOn(const QWidget* owner);

    TImage* Image_Back;
    QProgressBar* Gauge1;
    QLabel* Lab_ImportPicHint;
    QLabel* Lab_FileName;
    QLabel* Lbl_filename;
};

}  // namespace maker
