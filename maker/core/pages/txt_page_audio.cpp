#include "txt_page_audio.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QUrl>

#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "media/audio_recorder.h"
#include "media/sample_source.h"
#include "media/spectrum.h"
#include "pages/page_background_set.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "widgets.h"

namespace maker {
namespace {

void ShowNoSoundInput() {
    ShowMessageBox(LangText(QStringLiteral("MSG_NOAUDIOINPUT"), QStringLiteral("没有可用的录音设备，无法录音")),
                   false, 0);
}

}  // namespace

TTxtPageAudio::TTxtPageAudio(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Audio", parent) {
    auto* back = Named(new TImage(this), "Image_panel_Record", QStringLiteral("panel_Record.bmp"));
    back->setGeometry(0, 0, 150, 30);
    Panel_Record = Named(new QWidget(this), "Panel_Record");
    Panel_Record->setGeometry(0, 34, 150, 130);
    auto* record = Named(new TImage(Panel_Record), "Image_Panel_RecordAudio", QStringLiteral("Panel_RecordAudio.bmp"));
    record->setGeometry(0, 0, 150, 130);
    // The spectrum sits on the card under its caption.
    MMSpectrum1 = new SpectrumView(Panel_Record);
    MMSpectrum1->move((150 - MMSpectrum1->width()) / 2, 36);
    AddLabel("Main_Lab_Audio_Time", "Main_Lab_Audio_Time", QStringLiteral("时间"), 6, 136, 40);
    Edit_RecordAudio_Time = Named(new QLineEdit(this), "Edit_RecordAudio_Time");
    Edit_RecordAudio_Time->setGeometry(50, 134, 94, 24);
    Edit_RecordAudio_Time->setReadOnly(true);
    Edit_RecordAudio_Time->setAlignment(Qt::AlignRight);
    Edit_RecordAudio_Time->setText(FormatRecordTime(0));

    // One row of the five recording buttons, in tag order.
    Btn_Recoding = AddButton("Btn_Recoding", "recoding", {}, QRect(4, 168, 28, 28), QStringLiteral("录音"));
    Btn_Stop = AddButton("Btn_Stop", "Stop", {}, QRect(33, 168, 28, 28), QStringLiteral("停止"));
    Btn_Play = AddButton("Btn_Play", "Play", {}, QRect(62, 168, 28, 28), QStringLiteral("播放"));
    Btn_InsertRecord_Audio = AddButton("Btn_InsertRecord_Audio", "InsertRecord_Audio", {}, QRect(91, 168, 28, 28));
    Btn_DeleteAudio = AddButton("Btn_DeleteAudio", "Delete", {}, QRect(120, 168, 28, 28));
    TsuiImageButton* const buttons[] = {Btn_Recoding, Btn_Stop, Btn_Play, Btn_InsertRecord_Audio, Btn_DeleteAudio};
    for (int tag = kRecord; tag <= kDelete; ++tag) {
        TsuiImageButton* button = buttons[tag];
        SetTag(button, tag);
        connect(button, &QAbstractButton::clicked, this, [this, button] { RecordButtonClick(TagOf(button)); });
    }

    auto* import = Named(new TImage(this), "Image_ImportAudioFile", QStringLiteral("ImportAudioFile.bmp"));
    import->setGeometry(0, 210, 150, 28);
    Edit_ImportAudioFile = Named(new QLineEdit(this), "Edit_ImportAudioFile");
    Edit_ImportAudioFile->setGeometry(6, 244, 138, 24);
    Edit_ImportAudioFile->setReadOnly(true);
    Btn_ImportAudioFile = AddButton("Btn_ImportAudioFile", "SystemSet_Broswer", QStringLiteral("..."), QRect(74, 274, 70, 24));
    connect(Btn_ImportAudioFile, &QAbstractButton::clicked, this, [this] { Btn_ImportAudioFileClick(); });

    RecordPlayer = new QMediaPlayer(this);
    RecordPlayer->setObjectName(QStringLiteral("RecordPlayer"));
    RecordPlayerOutput = new QAudioOutput(this);
    RecordPlayer->setAudioOutput(RecordPlayerOutput);

    input_ = std::make_unique<AudioInputSource>();
    MakeRecorder(*input_);
}

TTxtPageAudio::~TTxtPageAudio() {
    // The recorder stops its source on the way out; the source goes after it.
    recorder_.reset();
}

void TTxtPageAudio::MakeRecorder(SampleSource& source) {
    recorder_ = std::make_unique<AudioRecorder>(source);
    recorder_->Timer().setObjectName(QStringLiteral("Timer_AudioRecord"));
    recorder_->SetMonitor([this](const std::int16_t* samples, std::size_t frames) {
        MMSpectrum1->AddSamples(samples, frames);
    });
    connect(recorder_.get(), &AudioRecorder::Started, this, &TTxtPageAudio::MMWaveIn1Start);
    connect(recorder_.get(), &AudioRecorder::Stopped, this, &TTxtPageAudio::MMWaveIn1Stop);
    connect(recorder_.get(), &AudioRecorder::TimeTextChanged, Edit_RecordAudio_Time, &QLineEdit::setText);
}

void TTxtPageAudio::SetSampleSource(SampleSource& source) {
    if (Recording()) return;
    MakeRecorder(source);
}

bool TTxtPageAudio::Recording() const { return recorder_->Recording(); }

QString TTxtPageAudio::RecordedAudioPath() const { return recorder_->RecordedPath(); }

void TTxtPageAudio::RecordButtonClick(int tag) {
    switch (tag) {
    case kRecord: {
        if (Recording()) return;
        // No sound input (a server, a machine without a microphone): say so and start nothing.
        if (!recorder_->SourceAvailable()) {
            ShowNoSoundInput();
            return;
        }
        RecordPlayer->stop();
        RecordPlayer->setSource(QUrl());
        Main().PageBackgroundSet->StopMusic();
        recorder_->SetTimeLimitMinutes(Main().Settings.AudioTimeLimited);
        switch (recorder_->Start(Main().Folders.Tmp2Dir)) {
        case AudioRecorder::StartResult::Started:
        case AudioRecorder::StartResult::AlreadyRecording: break;
        case AudioRecorder::StartResult::NoInput:
        case AudioRecorder::StartResult::InputError:
            ShowNoSoundInput();
            break;
        case AudioRecorder::StartResult::FileError:
            ShowMessageBox(LangText(QStringLiteral("MSG_RECORDFILEFAIL"),
                                    QStringLiteral("无法创建录音文件")),
                           false, 0);
            break;
        }
        return;
    }
    case kStop: StopRecording(); return;
    case kPlay: {
        if (Recording()) return;
        const QString path = RecordedAudioPath();
        if (path.isEmpty() || !QFileInfo(path).isFile()) return;
        // A recording that will not play is not worth a message: the player's errors stay quiet.
        RecordPlayer->stop();
        RecordPlayer->setSource(QUrl());
        RecordPlayer->setSource(QUrl::fromLocalFile(path));
        RecordPlayer->play();
        return;
    }
    case kInsert: {
        if (Recording()) return;
        // The recording goes to the book once; the next insert needs a new recording.
        const QString path = recorder_->TakeRecordedPath();
        if (!path.isEmpty()) AddAudio(path);
        return;
    }
    case kDelete:
        if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->RemoveCurAudio(0);
        return;
    default: return;
    }
}

void TTxtPageAudio::StopRecording() { recorder_->Stop(); }

void TTxtPageAudio::MMWaveIn1Start() { MMSpectrum1->Clear(); }

void TTxtPageAudio::MMWaveIn1Stop() {
    // The time box keeps the recording's whole length; the bars drop.
    Edit_RecordAudio_Time->setText(FormatRecordTime(recorder_->ElapsedMs()));
    MMSpectrum1->Clear();
}

void TTxtPageAudio::Btn_ImportAudioFileClick() {
    const QString file = OpenFileDialog(this, Main().Settings.AudioFormat);
    if (file.isEmpty()) return;
    Edit_ImportAudioFile->setText(file);
    AddAudio(file);
}

void TTxtPageAudio::AddAudio(const QString& path) {
    if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->AddAudio(path);
    emit AudioAdded(path);
}

}  // namespace maker
