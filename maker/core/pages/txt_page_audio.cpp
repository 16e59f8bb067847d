#include "txt_page_audio.h"

#include <QLineEdit>

#include "widgets.h"

namespace maker {

TTxtPageAudio::TTxtPageAudio(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Audio", parent) {
    auto* back = Named(new TImage(this), "Image_panel_Record", QStringLiteral("panel_Record.bmp"));
    back->setGeometry(0, 0, 150, 30);
    Panel_Record = Named(new QWidget(this), "Panel_Record");
    Panel_Record->setGeometry(0, 34, 150, 200);
    auto* record = Named(new TImage(Panel_Record), "Image_Panel_RecordAudio", QStringLiteral("Panel_RecordAudio.bmp"));
    record->setGeometry(0, 0, 150, 120);
    AddLabel("Main_Lab_Audio_Time", "Main_Lab_Audio_Time", QStringLiteral("时间"), 6, 160, 40);
    Edit_RecordAudio_Time = Named(new QLineEdit(this), "Edit_RecordAudio_Time");
    Edit_RecordAudio_Time->setGeometry(50, 158, 84, 24);
    Btn_Recoding = AddButton("Btn_Recoding", "recoding", {}, QRect(6, 190, 40, 26), QStringLiteral("录音"));
    Btn_Play = AddButton("Btn_Play", "Play", {}, QRect(50, 190, 40, 26), QStringLiteral("播放"));
    Btn_Stop = AddButton("Btn_Stop", "Stop", {}, QRect(94, 190, 40, 26), QStringLiteral("停止"));
    Btn_InsertRecord_Audio = AddButton("Btn_InsertRecord_Audio", "InsertRecord_Audio", QStringLiteral("插入"), QRect(6, 222, 128, 26));
    auto* import = Named(new TImage(this), "Image_ImportAudioFile", QStringLiteral("ImportAudioFile.bmp"));
    import->setGeometry(0, 260, 150, 28);
    Edit_ImportAudioFile = Named(new QLineEdit(this), "Edit_ImportAudioFile");
    Edit_ImportAudioFile->setGeometry(6, 296, 128, 24);
}

}  // namespace maker
