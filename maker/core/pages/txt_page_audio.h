// Notebook_TxtPage page 6: audio recording and import. The page records from the sound input
// into "{GUID}.wav" in Tmp2Dir with a live spectrum, plays the recording back, hands it to the
// editor once, and imports existing sound files.
#pragma once

#include <QString>
#include <memory>

#include "maker_page.h"

class QAudioOutput;
class QLineEdit;
class QMediaPlayer;

namespace maker {

class AudioRecorder;
class SampleSource;
class SpectrumView;

class TTxtPageAudio : public TMakerPage {
    Q_OBJECT

public:
    // The button tags of the recording controls.
    enum RecordTag { kRecord = 0, kStop = 1, kPlay = 2, kInsert = 3, kDelete = 4 };

    explicit TTxtPageAudio(TFrmMain& main, QWidget* parent = nullptr);
    ~TTxtPageAudio() override;

    // Records from source instead of the sound input (tests, pictures of the page); the source
    // must outlive the page. Ignored while recording.
    void SetSampleSource(SampleSource& source);
    AudioRecorder& Recorder() { return *recorder_; }

    bool Recording() const;
    // The recording that insert and play use; empty once inserted or before any recording.
    QString RecordedAudioPath() const;

    // The five recording buttons share this handler by tag.
    void RecordButtonClick(int tag);
    // Stops a running recording (other pages call it when the author moves on); idle: nothing.
    void StopRecording();
    // The browse button beside Edit_ImportAudioFile.
    void Btn_ImportAudioFileClick();

    QWidget* Panel_Record;
    SpectrumView* MMSpectrum1;
    QLineEdit* Edit_RecordAudio_Time;
    QLineEdit* Edit_ImportAudioFile;
    TsuiImageButton* Btn_Recoding;  // "recoding", tag 0
    TsuiImageButton* Btn_Stop;      // "Stop", tag 1
    TsuiImageButton* Btn_Play;      // "Play", tag 2
    TsuiImageButton* Btn_InsertRecord_Audio;  // tag 3
    TsuiImageButton* Btn_DeleteAudio;         // "Delete", tag 4
    TsuiImageButton* Btn_ImportAudioFile;     // "SystemSet_Broswer"
    // Plays the recording back; the background page's music player keeps the project's music.
    QMediaPlayer* RecordPlayer;
    QAudioOutput* RecordPlayerOutput;

signals:
    // A sound file was handed to the editor (AddAudio): the recording on insert, or an import.
    void AudioAdded(const QString& path);

private:
    // The recorder's start and stop notifications.
    void MMWaveIn1Start();
    void MMWaveIn1Stop();
    void AddAudio(const QString& path);
    void MakeRecorder(SampleSource& source);

    std::unique_ptr<SampleSource> input_;  // the sound input, unless a source was set
    std::unique_ptr<AudioRecorder> recorder_;
};

}  // namespace maker
