// Notebook_TxtPage page 6: audio recording and import.
#pragma once

#include "maker_page.h"

class QLineEdit;

namespace maker {

class TTxtPageAudio : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageAudio(TFrmMain& main, QWidget* parent = nullptr);

    QWidget* Panel_Record;
    QLineEdit* Edit_RecordAudio_Time;
    QLineEdit* Edit_ImportAudioFile;
    TsuiImageButton* Btn_Recoding;  // "recoding"
    TsuiImageButton* Btn_Play;      // "Play"
    TsuiImageButton* Btn_Stop;      // "Stop"
    TsuiImageButton* Btn_InsertRecord_Audio;
};

}  // namespace maker
