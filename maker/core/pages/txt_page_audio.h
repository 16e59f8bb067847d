// Notebook_TxtPage page 6: audio recording and import. The page records from the sound input
// into "{GUID}.wav" in Tmp2Dir with a live spectrum, plays the recording back, hands it to the
// editor once, and imports existing sound files. Pages hold no sound (the editor answers −1), so
// an inserted recording or an imported file is offered as the book's background music; a
// recording not used yet can be saved elsewhere, and the author is asked before it is dropped.
#pragma once

#include <QString>
#include <memory>

#include "maker_page.h"

class QLineEdit;

namespace maker {

class AudioRecorder;
class SampleSource;
class SoundPlayer;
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
    // The author leaves the recording behind (back to the menu, the program ends): stops it, and
    // offers to save a recording that was never used before its folder is emptied.
    void LeaveRecording();
    // A copy of the recording where the author chooses ("Save recording as..."); false when
    // cancelled or not written (with a message).
    bool SaveRecordingAs();
    // True when the last recording was neither made the book's music nor saved elsewhere.
    bool RecordingUnused() const;
    // A recording's file taken back as the last recording, not yet used (a restored project).
    void AdoptRecording(const QString& path);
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
    TsuiImageButton* Btn_SaveRecording;       // "Save recording as..."
    // Plays the recording back; the background page's music player keeps the project's music.
    // (Made on first use.)
    SoundPlayer* RecordPlayer();

signals:
    // A sound file was handed to the editor (AddAudio): the recording on insert, or an import.
    void AudioAdded(const QString& path);

private:
    std::unique_ptr<SoundPlayer> recordPlayer_;
    // The recorder's start and stop notifications.
    void MMWaveIn1Start();
    void MMWaveIn1Stop();
    // Hands the sound to the editor; pages cannot hold it, so it is offered as the book's music.
    // True when it went into the book.
    bool AddAudio(const QString& path, bool recording);
    bool OfferAsMusic(const QString& path, bool recording);
    // Asks (once per recording) whether an unused recording is saved before it is dropped.
    void OfferToKeepRecording();
    void MakeRecorder(SampleSource& source);

    bool kept_ = false;  // the last recording was saved elsewhere, or the author let it go

    std::unique_ptr<SampleSource> input_;  // the sound input, unless a source was set
    std::unique_ptr<AudioRecorder> recorder_;
};

}  // namespace maker
