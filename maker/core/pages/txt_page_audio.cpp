/*
 * Runs one AudioRecorder and looks after the sound it leaves behind. The five recording buttons
 * share RecordButtonClick; insert and the import button both go on to AddAudio, which tries the
 * editor first and then offers the sound as background music through OfferAsMusic. The recorder
 * holds the path of the last recording, while kept_ says whether the author has saved it or been
 * asked about it. RecordingUnused joins the two with a look at the disk, and it decides whether
 * OfferToKeepRecording asks anything. Playing, inserting, saving and changing the source are
 * refused while a recording runs.
 */
#include "txt_page_audio.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "media/audio_recorder.h"
#include "media/mp3_encoder.h"
#include "media/sample_source.h"
#include "media/spectrum.h"
#include "pages/page_background_set.h"
#include "program_values.h"
#include "tqbk.h"
#include "workflow.h"
#include "platform/file_io.h"
#include "platform/qstring_path.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "widgets.h"
#include "media/file_names.h"
#include "media/media_module.h"

namespace maker {
namespace {

// Serves both moments when the input can be missing: before a start, when the source says it is
// not available, and after it, when Start answers NoInput or InputError.
void ShowNoSoundInput() {
    ShowMessageBox(LangText(QStringLiteral("MSG_NOAUDIOINPUT"), QStringLiteral("没有可用的录音设备，无法录音")),
                   false, 0);
}

}  // namespace

// The widgets are made first because MakeRecorder, the last step, connects the recorder to
// Edit_RecordAudio_Time and gives it a monitor that writes into MMSpectrum1.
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
    // Centred in the card's width of 150: a view 130 wide would start at x = 10.
    MMSpectrum1->move((150 - MMSpectrum1->width()) / 2, 36);
    AddLabel("Main_Lab_Audio_Time", "Main_Lab_Audio_Time", QStringLiteral("时间"), 6, 136, 40);
    Edit_RecordAudio_Time = Named(new QLineEdit(this), "Edit_RecordAudio_Time");
    Edit_RecordAudio_Time->setGeometry(50, 134, 94, 24);
    Edit_RecordAudio_Time->setReadOnly(true);
    Edit_RecordAudio_Time->setAlignment(Qt::AlignRight);
    Edit_RecordAudio_Time->setText(FormatRecordTime(0));

    // One row of the five recording buttons, in tag order.
    Btn_Recoding = AddButton("Btn_Recoding", "recoding", {}, QRect(4, 168, 28, 28), QStringLiteral("录音"));
    // The buttons are 28 wide with a gap of 1, so each starts 29 after the one before and the row
    // runs from x = 4 to x = 148.
    Btn_Stop = AddButton("Btn_Stop", "Stop", {}, QRect(33, 168, 28, 28), QStringLiteral("停止"));
    Btn_Play = AddButton("Btn_Play", "Play", {}, QRect(62, 168, 28, 28), QStringLiteral("播放"));
    Btn_InsertRecord_Audio = AddButton("Btn_InsertRecord_Audio", "InsertRecord_Audio", {}, QRect(91, 168, 28, 28));
    Btn_DeleteAudio = AddButton("Btn_DeleteAudio", "Delete", {}, QRect(120, 168, 28, 28));
    // The index in this array becomes the button's tag, so the order must follow RecordTag; two
    // entries exchanged would exchange what the buttons do.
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
    Btn_SaveRecording = AddButton("Btn_SaveRecording", "SaveRecording",
                                  LangText(QStringLiteral("Main_Btn_SaveRecording"), QStringLiteral("另存录音...")),
                                  QRect(6, 306, 138, 24));
    connect(Btn_SaveRecording, &QAbstractButton::clicked, this, [this] { SaveRecordingAs(); });

    // The recorder is built on a source it is only lent, so the page keeps the sound input alive
    // in input_, even after SetSampleSource has put another source in use.
    input_ = std::make_unique<AudioInputSource>();
    MakeRecorder(*input_);
}

// Made on first playback, not with the page: the first player starts Qt Multimedia's back end,
// which is not worth its time at the maker's start.
SoundPlayer* TTxtPageAudio::RecordPlayer() {
    // Code that must not bring the player into being tests recordPlayer_ itself, as the record
    // button does before it stops playback.
    if (!recordPlayer_) recordPlayer_ = MakeSoundPlayer();
    return recordPlayer_.get();
}

TTxtPageAudio::~TTxtPageAudio() {
    // The recorder stops its source on the way out; the source goes after it.
    recorder_.reset();
}

// Assigning recorder_ destroys the earlier recorder, and with it its connections and the path it
// held, so the timer name, the monitor and the four signals are all set up again here.
void TTxtPageAudio::MakeRecorder(SampleSource& source) {
    recorder_ = std::make_unique<AudioRecorder>(source);
    recorder_->Timer().setObjectName(QStringLiteral("Timer_AudioRecord"));
    recorder_->SetMonitor([this](const std::int16_t* samples, std::size_t frames) {
        MMSpectrum1->AddSamples(samples, frames);
    });
    connect(recorder_.get(), &AudioRecorder::Started, this, &TTxtPageAudio::MMWaveIn1Start);
    connect(recorder_.get(), &AudioRecorder::Stopped, this, &TTxtPageAudio::MMWaveIn1Stop);
    connect(recorder_.get(), &AudioRecorder::TimeTextChanged, Edit_RecordAudio_Time, &QLineEdit::setText);
    connect(recorder_.get(), &AudioRecorder::WriteFailure, this, [] {
        ShowMessageBox(LangText(QStringLiteral("MSG_RECORDWRITEFAIL"),
                                QStringLiteral("录音文件无法继续写入（磁盘可能已满），录音已停止。已经录下的部分保留在录音里。")),
                       false, 0);
    });
}

// A change in mid-recording would destroy the recorder that is still writing its file.
void TTxtPageAudio::SetSampleSource(SampleSource& source) {
    if (Recording()) return;
    MakeRecorder(source);
}

// recorder_ is set from the end of the constructor until the destructor, so it is used here and
// below without a test for null.
bool TTxtPageAudio::Recording() const { return recorder_->Recording(); }

QString TTxtPageAudio::RecordedAudioPath() const { return recorder_->RecordedPath(); }

// While a recording runs, the record, play and insert buttons return at once; stop and delete
// still act. A tag outside 0 to 4 does nothing.
void TTxtPageAudio::RecordButtonClick(int tag) {
    switch (tag) {
    case kRecord: {
        if (Recording()) return;
        // No sound input (a server, a machine without a microphone): say so and start nothing.
        if (!recorder_->SourceAvailable()) {
            ShowNoSoundInput();
            return;
        }
        // A new recording takes the place of one never used.
        OfferToKeepRecording();
        // The player is stopped and given an empty url in place of the old recording before the
        // recorder starts. A player not made yet is not created for this.
        if (recordPlayer_) {
            recordPlayer_->Stop();
            recordPlayer_->SetSource(QUrl());
        }
        // Background music still playing through the speakers would run on into the new recording.
        Main().PageBackgroundSet->StopMusic();
        // Read at each start, so a changed limit holds from the next recording on.
        recorder_->SetTimeLimitMinutes(Main().Settings.AudioTimeLimited);
        // A started recording alone counts as new and unused. After any other answer kept_ stays
        // as it was, so a recording the author was asked about a moment ago does not bring the
        // question back.
        switch (recorder_->Start(Main().Folders.Tmp2Dir)) {
        case AudioRecorder::StartResult::Started:
            kept_ = false;
            break;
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
        // The path can outlast its file, so both are checked.
        const QString path = RecordedAudioPath();
        if (path.isEmpty() || !IsFileAt(path)) return;
        // A recording that will not play is not worth a message: the player's errors stay quiet.
        RecordPlayer()->Stop();
        RecordPlayer()->SetSource(QUrl());
        RecordPlayer()->SetSource(PlayableUrl(path));
        RecordPlayer()->Play();
        return;
    }
    case kInsert: {
        if (Recording()) return;
        const QString path = RecordedAudioPath();
        if (path.isEmpty() || !IsFileAt(path)) return;
        // The recording goes to the book once; the next insert needs a new recording. One the
        // book did not take stays for another try or "Save recording as...".
        if (AddAudio(path, true)) recorder_->TakeRecordedPath();
        return;
    }
    case kDelete:
        // This concerns the editor's sound and leaves the recorder alone: the last recording keeps
        // its path and can still be played or inserted.
        if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->RemoveCurAudio(0);
        return;
    default: return;
    }
}

// The time box and the spectrum are not touched here; they follow from the recorder's Stopped
// signal in MMWaveIn1Stop. A stop at the time limit therefore needs no code of its own on the
// page.
void TTxtPageAudio::StopRecording() { recorder_->Stop(); }

void TTxtPageAudio::MMWaveIn1Start() { MMSpectrum1->Clear(); }

// The last TimeTextChanged may be older than the stop, so the length is read from the recorder
// once more.
void TTxtPageAudio::MMWaveIn1Stop() {
    // The time box keeps the recording's whole length; the bars drop.
    Edit_RecordAudio_Time->setText(FormatRecordTime(recorder_->ElapsedMs()));
    MMSpectrum1->Clear();
}

void TTxtPageAudio::Btn_ImportAudioFileClick() {
    const QString file = OpenFileDialog(this, Main().Settings.AudioFormat, FileKind::Audio);
    // With no file chosen, the box goes on showing the earlier import.
    if (file.isEmpty()) return;
    Edit_ImportAudioFile->setText(file);
    // The answer is not needed: a recording's path has to be given up once the book took it, but
    // an imported file leaves nothing to give up.
    AddAudio(file, false);
}

// The editor answers 1 when it placed the sound; having no editor counts as −1. AudioAdded goes
// out before the answer is looked at, so a receiver learns of the attempt and not of its success.
bool TTxtPageAudio::AddAudio(const QString& path, bool recording) {
    platform::TQBKMakerCtl* editor = Main().Editor();
    const int placed = editor != nullptr ? editor->AddAudio(path) : -1;
    emit AudioAdded(path);
    if (placed == 1) return true;
    return OfferAsMusic(path, recording);
}

// True means that the project took the sound as its music. The refusals, the question and the
// encoding all come before the first change to the project.
bool TTxtPageAudio::OfferAsMusic(const QString& path, bool recording) {
    TQBK* project = Main().CurrentProject.get();
    // A picture book carries no music: there is nothing to offer.
    if (project == nullptr || project->Kind() == TQBK::kPictureBook) {
        ShowMessageBox(LangText(QStringLiteral("MSG_PAGESHOLDNOSOUND"),
                                QStringLiteral("书页不能放置声音，这段声音没有加入书籍。")),
                       false, 0);
        return false;
    }
    const QString question =
        recording ? LangText(QStringLiteral("MSG_RECORDINGASMUSIC"),
                             QStringLiteral("书页不能放置声音。要把这段录音作为本书的背景音乐吗？"))
                  : LangText(QStringLiteral("MSG_SOUNDASMUSIC"),
                             QStringLiteral("书页不能放置声音。要把这个文件作为本书的背景音乐吗？"));
    // Any answer but OK is a no; the caller then keeps the recording's path for another try.
    if (ShowMessageBox(question, false, 1) != TFrm_MessageBox::kOk) return false;
    // An imported file of a known music type keeps its own path and nothing is written. Otherwise
    // a copy is made: "rain.wav" becomes "rain.mp3" in WorkDir.
    QString music = path;
    // The book carries MP3, WMA or MIDI music; a recording (or another sound) becomes an MP3 in
    // the project's folder.
    if (recording || MusicTypeOf(path) == 0) {
        // The project's own copy is named as the author reads the source's name.
        music = WithSlash(project->WorkDir()) + DisplayPath(CompleteBaseNameOf(path)) + QStringLiteral(".mp3");
        if (!EncodeToMp3(path, music)) {
            ShowMessageBox(LangText(QStringLiteral("MSG_MUSICENCODEFAIL"),
                                    QStringLiteral("无法把这段声音转换为背景音乐（MP3），背景音乐没有改变。")),
                           false, 0);
            return false;
        }
    }
    // The music is held in three places that must agree: the project, the box on the background
    // page and, when there is one, the editor. The editor is told the type before the file, and a
    // type of 0 is not passed on.
    project->SetMusic(music);
    Main().PageBackgroundSet->edtmusic->setText(DisplayPath(music));
    if (platform::TQBKMakerCtl* editor = Main().Editor()) {
        if (const int type = MusicTypeOf(music)) editor->SetMusicType(static_cast<std::int16_t>(type));
        editor->SetBackgroundAudio(music);
    }
    return true;
}

// A recording the book took has had its path taken from the recorder, so the empty path answers
// false here without a flag of its own.
bool TTxtPageAudio::RecordingUnused() const {
    const QString path = RecordedAudioPath();
    return !Recording() && !kept_ && !path.isEmpty() && IsFileAt(path);
}

// With kept_ cleared, a restored recording brings up the question before it is dropped, just like
// one made in this session.
void TTxtPageAudio::AdoptRecording(const QString& path) {
    if (Recording()) return;
    recorder_->AdoptRecording(path);
    kept_ = false;
}

// The recording is copied and not moved, so it can still be played or inserted afterwards.
bool TTxtPageAudio::SaveRecordingAs() {
    if (Recording()) return false;
    const QString path = RecordedAudioPath();
    if (path.isEmpty() || !IsFileAt(path)) return false;
    const QString target = SaveFileDialog(this, QStringLiteral("WAV|*.wav"),
                                          LangText(QStringLiteral("Main_RecordingFileName"), QStringLiteral("录音")),
                                          FileKind::Audio, QStringLiteral("wav"));
    if (target.isEmpty()) return false;
    // Written beside the target and renamed into place, both names by their bytes: a failure
    // leaves an earlier file as it was.
    platform::File in;
    platform::ReplacingFile out;
    // Each step runs only when the one before it succeeded. A negative size is caught before it
    // reaches CopyBetween, and Commit comes last, so the target's name is given to a complete copy
    // only.
    const bool written = in.Open(platform::PathFromQString(path), platform::File::Mode::Read) &&
                         out.Create(platform::PathFromQString(target)) && in.Size() >= 0 &&
                         platform::CopyBetween(in, out.file(), in.Size()) && out.Commit();
    if (!written) {
        // Also reached when the recording could not be opened and out was therefore never created.
        out.Abandon();
        ShowMessageBox(LangText(QStringLiteral("MSG_SAVERECORDINGFAIL"), QStringLiteral("无法保存录音到 %S"))
                           .replace(QLatin1String("%S"), DisplayPath(target)),
                       false, 0);
        return false;
    }
    kept_ = true;
    return true;
}

// No file is deleted here. Setting kept_ after either answer makes RecordingUnused false, so
// leaving the page later does not ask about the same recording again.
void TTxtPageAudio::OfferToKeepRecording() {
    if (!RecordingUnused()) return;
    if (ShowMessageBox(LangText(QStringLiteral("MSG_KEEPRECORDING"),
                                QStringLiteral("这段录音还没有用到，将被删除。要先另存吗？")),
                       false, 1) == TFrm_MessageBox::kOk)
        SaveRecordingAs();
    kept_ = true;  // asked once: the author has decided
}

// The stop must come first: RecordingUnused is false during a recording, so in the other order a
// running one would be left without the question.
void TTxtPageAudio::LeaveRecording() {
    StopRecording();
    OfferToKeepRecording();
}

}  // namespace maker
