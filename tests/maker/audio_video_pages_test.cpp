// The audio and video pages on the real main window with the real editor control: recording
// through the sample seam (the time box, the limit, what each button ignores), the sound
// import, the video import's size limit, the section panels, and screen pictures that land in
// the capture list and are dragged onto a page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <csignal>

#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QUrl>
#include <optional>

#include "media/media_module.h"
#include "platform/qstring_path.h"
#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "maker_app_fixtures.h"
#include "maker_window.h"
#include "media/audio_recorder.h"
#include "media/qbk_image_list.h"
#include "media/sample_source.h"
#include "media/screen_capture.h"
#include "media/spectrum.h"
#include "pages/page_edit_qbk.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_video.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

namespace {

using maker::TTxtPageAudio;
using maker::TTxtPageVideo;
using maker_test::FolderOf;
using testing_support::ScopedEnv;

class TestClock : public maker::RecordClock {
public:
    std::int64_t PositionMs() const override { return now; }
    std::int64_t now = 0;
};

class AudioVideoPages : public maker_test::MakerWindow {
protected:
    AudioVideoPages() {
        LinkProgramFiles({"libOmbrevix.so"});
        StartWindow();
        audio_ = main_->PageEditQBKFile->TxtPageAudio;
        video_ = main_->PageEditQBKFile->TxtPageVideo;
        audio_->SetSampleSource(source_);
    }
    ~AudioVideoPages() override {
        main_.reset();
        maker::SetScreenGrab(previousGrab_);
    }

    QStringList WavFiles() const {
        return QDir(main_->Folders.Tmp2Dir).entryList({QStringLiteral("*.wav")}, QDir::Files);
    }
    QString TimeBox() const { return audio_->Edit_RecordAudio_Time->text(); }
    // A magazine project on the editing page, so pictures have a page to land on.
    void OpenMagazine() {
        main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("2"));
        ASSERT_NE(main_->Editor(), nullptr);
        main_->show();
        main_->PageControl->setCurrentIndex(3);
        main_->PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(7);
        QCoreApplication::processEvents();
    }

    maker::ScreenGrab previousGrab_ = maker::SetScreenGrab({});
    maker::FedSampleSource source_;
    TTxtPageAudio* audio_ = nullptr;
    TTxtPageVideo* video_ = nullptr;
};

TEST_F(AudioVideoPages, RecordingShowsSpectrumAndTimeAndButtonsKeepTheirTurn) {
    QSignalSpy added(audio_, &TTxtPageAudio::AudioAdded);
    QSignalSpy stopped(&audio_->Recorder(), &maker::AudioRecorder::Stopped);
    OpenMagazine();  // a book whose music an inserted recording can become
    audio_->Btn_Stop->click();  // ignored when idle
    EXPECT_EQ(stopped.count(), 0);

    audio_->Btn_Recoding->click();
    ASSERT_TRUE(audio_->Recording());
    EXPECT_TRUE(audio_->Recorder().Timer().isActive());
    EXPECT_EQ(audio_->Recorder().Timer().interval(), 50);
    const QString path = audio_->RecordedAudioPath();
    EXPECT_EQ(QFileInfo(path).absolutePath() + u'/', main_->Folders.Tmp2Dir);
    source_.FeedSine(1000.0, 1.5);
    audio_->Recorder().Tick();
    EXPECT_EQ(TimeBox(), "0:01.500");
    // The page's own spectrum follows the recording.
    const maker::SpectrumAnalyzer& spectrum = audio_->MMSpectrum1->Analyzer();
    EXPECT_EQ(audio_->MMSpectrum1->size(), QSize(115, 55));
    EXPECT_TRUE(audio_->isAncestorOf(audio_->MMSpectrum1));
    EXPECT_EQ(spectrum.StrongestBar(), spectrum.BarForFrequency(1000.0));

    // Record, play and insert wait while recording; delete does not.
    audio_->Btn_Recoding->click();
    audio_->Btn_Play->click();
    audio_->Btn_InsertRecord_Audio->click();
    audio_->Btn_DeleteAudio->click();
    EXPECT_TRUE(audio_->Recording());
    EXPECT_EQ(audio_->RecordedAudioPath(), path);
    EXPECT_TRUE(audio_->RecordPlayer()->Source().isEmpty());
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(WavFiles().size(), 1);

    audio_->Btn_Stop->click();
    EXPECT_FALSE(audio_->Recording());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(audio_->Recorder().Timer().isActive());
    EXPECT_EQ(TimeBox(), "0:01.500");
    audio_->Btn_Stop->click();
    EXPECT_EQ(stopped.count(), 1);
    SF_INFO wav{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &wav);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    EXPECT_EQ(wav.samplerate, 44100);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(wav.frames, 66150);

    audio_->Btn_Play->click();
    EXPECT_EQ(audio_->RecordPlayer()->Source(), QUrl::fromLocalFile(path));
    // Inserted once; the next insert waits for a new recording.
    audio_->Btn_InsertRecord_Audio->click();
    audio_->Btn_InsertRecord_Audio->click();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][0].toString(), path);
    EXPECT_TRUE(audio_->RecordedAudioPath().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));

    // A new recording is a new file, and it can be inserted again.
    audio_->Btn_Recoding->click();
    source_.FeedSine(440.0, 0.1);
    audio_->Btn_Stop->click();
    EXPECT_EQ(WavFiles().size(), 2);
    audio_->Btn_InsertRecord_Audio->click();
    EXPECT_EQ(added.count(), 2);
    // Pages hold no sound: each insert offered the recording as the book's music.
    EXPECT_EQ(messages_, QStringList(2, QStringLiteral("书页不能放置声音。要把这段录音作为本书的背景音乐吗？")));
}

TEST_F(AudioVideoPages, TimeLimitStopsTheRecordingAndHoursShowFromOneHour) {
    TestClock clock;
    clock.now = 1000;
    audio_->Recorder().SetClock(&clock);
    main_->Settings.AudioTimeLimited = 1;
    audio_->Btn_Recoding->click();
    clock.now += 59'999;
    audio_->Recorder().Tick();
    EXPECT_TRUE(audio_->Recording());
    EXPECT_EQ(TimeBox(), "0:59.999");
    clock.now += 1;
    audio_->Recorder().Tick();
    EXPECT_FALSE(audio_->Recording());
    EXPECT_EQ(TimeBox(), "1:00.000");
    EXPECT_FALSE(source_.Running());

    main_->Settings.AudioTimeLimited = 0;  // no limit
    audio_->Btn_Recoding->click();
    clock.now += 3'661'500;
    audio_->Recorder().Tick();
    EXPECT_TRUE(audio_->Recording());
    EXPECT_EQ(TimeBox(), "1:01:01.500");
    audio_->StopRecording();
    EXPECT_FALSE(audio_->Recording());
}

TEST_F(AudioVideoPages, WithoutSoundInputRecordSaysSoAndStartsNothing) {
    maker::FedSampleSource none(false);
    audio_->SetSampleSource(none);
    QSignalSpy started(&audio_->Recorder(), &maker::AudioRecorder::Started);
    audio_->Btn_Recoding->click();
    EXPECT_EQ(messages_, QStringList{QStringLiteral("没有可用的录音设备，无法录音")});
    EXPECT_FALSE(audio_->Recording());
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(WavFiles().isEmpty());
    EXPECT_TRUE(audio_->RecordedAudioPath().isEmpty());
    EXPECT_EQ(TimeBox(), "0:00.000");
    audio_->SetSampleSource(source_);  // the page outlives this source
}

TEST_F(AudioVideoPages, SoundImportGoesThroughTheAudioFilter) {
    QSignalSpy added(audio_, &TTxtPageAudio::AudioAdded);
    main_->Settings.AudioFormat = QStringLiteral("(*.mp3;*.wav)|*.mp3;*.wav");
    audio_->Btn_ImportAudioFile->click();  // cancelled
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(audio_->Edit_ImportAudioFile->text().isEmpty());
    openAnswer_ = FolderOf(dir_) + "song.mp3";  // neither copied nor examined
    audio_->Btn_ImportAudioFile->click();
    EXPECT_EQ(fileFilters_, QStringList(2, main_->Settings.AudioFormat));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][0].toString(), openAnswer_);
    EXPECT_EQ(audio_->Edit_ImportAudioFile->text(), openAnswer_);
}

TEST_F(AudioVideoPages, VideoImportKeepsTheSizeLimit) {
    QSignalSpy added(video_, &TTxtPageVideo::VideoAdded);
    const struct {
        const char* name;
        qint64 bytes;
        int limit;
        bool accepted;
    } cases[] = {
        {"exactly the limit", 15'360'000, 15, true},
        {"one byte over", 15'360'001, 15, false},
        {"no limit", 15'360'001, 0, true},
        {"no limit, large", 3'000'000'000, 0, true},
    };
    video_->Btn_ImportVideoFile->click();  // cancelled
    EXPECT_EQ(added.count(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.clear();
        added.clear();
        openAnswer_ = FolderOf(dir_) + "clip.wmv";
        QFile file(openAnswer_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(c.bytes));  // sparse
        file.close();
        main_->Settings.MediafileSize = c.limit;
        video_->Btn_ImportVideoFile->click();
        EXPECT_EQ(fileFilters_.last(), main_->Settings.VideoFormat);
        if (c.accepted) {
            // The editor keeps no video: the author is told rather than left to believe it is in.
            EXPECT_EQ(messages_, QStringList{QStringLiteral("书籍不能放置视频，这个视频没有加入书籍。可以用截图把视频的画面作为图片放到书页上。")});
            ASSERT_EQ(added.count(), 1);
            EXPECT_EQ(added[0][0].toString(), openAnswer_);
        } else {
            EXPECT_EQ(messages_, QStringList{QStringLiteral("视频文件过大，不能超过 15 MB")});
            EXPECT_EQ(added.count(), 0);
        }
    }
}

TEST_F(AudioVideoPages, SectionButtonsShowTheirOwnPanel) {
    const struct {
        maker::TsuiImageButton* button;
        QWidget* panel;
    } sections[] = {{video_->imgBtn_Record, video_->PRecord},
                    {video_->imgBtn_Screen, video_->PScreen},
                    {video_->imgBtn_Import, video_->PImport}};
    for (const auto& chosen : sections) {
        SCOPED_TRACE(chosen.panel->objectName().toStdString());
        chosen.button->click();
        for (const auto& s : sections) EXPECT_EQ(!s.panel->isHidden(), s.panel == chosen.panel);
        // The shown panel lies under its button, and no button lies on it.
        EXPECT_GE(chosen.panel->y(), chosen.button->geometry().bottom());
        for (const auto& s : sections)
            EXPECT_FALSE(s.button->geometry().intersects(chosen.panel->geometry()));
        EXPECT_LE(chosen.panel->geometry().bottom(), 630);
    }
    // Every button of the recording panel says recording video is not available.
    const auto buttons = video_->PRecord->findChildren<maker::TsuiImageButton*>();
    EXPECT_EQ(buttons.size(), 5);
    for (maker::TsuiImageButton* b : buttons) b->click();
    EXPECT_EQ(messages_, QStringList(5, QStringLiteral("本机无法录制视频，请导入视频文件")));
}

TEST_F(AudioVideoPages, ScreenPicturesLandInTheCaptureList) {
    OpenMagazine();
    maker::TQBKImageList* list = video_->QBKImageList_Capture;
    video_->imgBtn_Screen->click();
    video_->Btn_PhotoOnePicture->click();
    EXPECT_TRUE(video_->Timer_photo.isActive());
    EXPECT_EQ(video_->Timer_photo.interval(), 5000);
    EXPECT_EQ(list->Count(), 0);  // the picture waits for the timer
    video_->Timer_photoTimer();
    EXPECT_FALSE(video_->Timer_photo.isActive());
    ASSERT_EQ(list->Count(), 1);
    const QString first = list->Item(1)->SourcePath();
    EXPECT_EQ(QFileInfo(first).absolutePath() + u'/', main_->Folders.Tmp2Dir);
    EXPECT_EQ(QImageReader(first).format(), "jpeg");
    EXPECT_FALSE(QImage(first).isNull());

    // Five in a row, one a tick; a click during the series changes nothing.
    video_->Btn_PhotofivePicture->click();
    for (int tick = 1; tick <= 5; ++tick) {
        EXPECT_TRUE(video_->Timer_photo.isActive()) << tick;
        video_->Btn_PhotoOnePicture->click();
        video_->Timer_photoTimer();
        EXPECT_EQ(list->Count(), 1 + tick);
    }
    EXPECT_FALSE(video_->Timer_photo.isActive());
    EXPECT_EQ(video_->PhotosLeft(), 0);
    EXPECT_EQ(QDir(main_->Folders.Tmp2Dir).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 6);
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'|').toStdString();
    // Six pictures in a list of five rows: the arrows scroll it.
    video_->Btn_CaptureRight->click();
    EXPECT_GT(list->ScrollPosition(), 0);
    video_->Btn_CaptureLeft->click();
    EXPECT_EQ(list->ScrollPosition(), 0);

    // A screen that cannot be read ends the series with one message.
    maker::SetScreenGrab([] { return QImage(); });
    video_->Btn_PhotofivePicture->click();
    video_->Timer_photoTimer();
    EXPECT_EQ(messages_, QStringList{QStringLiteral("无法读取屏幕图像，截图失败")});
    EXPECT_FALSE(video_->Timer_photo.isActive());
    EXPECT_EQ(list->Count(), 6);

    // Back at the menu the scratch folder is emptied: the list goes with the files it showed.
    video_->Btn_PhotofivePicture->click();
    main_->suiImageButton67->click();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_FALSE(video_->Timer_photo.isActive());
    EXPECT_TRUE(QDir(main_->Folders.Tmp2Dir).isEmpty());
}

TEST_F(AudioVideoPages, CaptureDraggedOntoThePage) {
    OpenMagazine();
    maker::SetScreenGrab([] {
        QImage screen(640, 480, QImage::Format_RGB32);
        screen.fill(QColor(0, 0, 255));
        return screen;
    });
    video_->imgBtn_Screen->click();
    video_->Btn_PhotoOnePicture->click();
    video_->Timer_photoTimer();
    maker::TQBKImageList* list = video_->QBKImageList_Capture;
    ASSERT_EQ(list->Count(), 1);
    QWidget* editor = main_->Editor()->Widget();
    ASSERT_NE(editor, nullptr);
    const QImage before = editor->grab().toImage();

    // Drags the thumbnail, held at (30, 20), and lets go over the point of a widget.
    const auto send = [](QWidget* to, QEvent::Type type, QPoint at) {
        QMouseEvent event(type, QPointF(at), QPointF(to->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &event);
    };
    const auto drag = [&](QWidget* over, QPoint point) {
        send(list->Item(1), QEvent::MouseMove, QPoint(10, 10));
        QWidget* floating = list->FloatingImage();
        ASSERT_NE(floating, nullptr);
        ASSERT_TRUE(floating->isVisibleTo(main_.get()));
        send(floating, QEvent::MouseButtonPress, QPoint(30, 20));
        QCursor::setPos(over->mapToGlobal(point));
        send(floating, QEvent::MouseButtonRelease, QPoint(30, 20));
        QCoreApplication::processEvents();
    };
    // Let go over the side panel: nothing is added.
    drag(video_, QPoint(60, 500));
    EXPECT_EQ(editor->grab().toImage(), before);

    // The cover spread shows its page on the right half.
    drag(editor, QPoint(600, 200));
    const QImage after = editor->grab().toImage();
    // The 640 × 480 capture keeps its proportions: 100 × 75 in the middle of the 100 × 100 at
    // the drop corner, (570, 193) to (670, 268); JPEG leaves its blue nearly pure.
    const auto Blue = [](QColor c) { return c.blue() > 240 && c.red() < 16 && c.green() < 16; };
    EXPECT_TRUE(Blue(after.pixelColor(620, 230)));
    EXPECT_TRUE(Blue(after.pixelColor(580, 200)));
    EXPECT_TRUE(Blue(after.pixelColor(660, 260)));
    for (const QPoint outside : {QPoint(550, 230), QPoint(620, 160), QPoint(690, 230), QPoint(620, 300),
                                 QPoint(620, 186), QPoint(620, 275)})
        EXPECT_EQ(after.pixelColor(outside), before.pixelColor(outside)) << outside.x() << "," << outside.y();
}

// Frames of a WAV file as it reads back; -1 when it does not open.
sf_count_t WavFrames(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (file == nullptr) return -1;
    sf_close(file);
    return info.frames;
}

// Leaving step 3 did not stop the recording, and "back to the menu" deleted the WAV being written
// with the microphone still open.
TEST_F(AudioVideoPages, EveryStepChangeTheMenuAndTheExitStopTheRecordingFirst) {
    OpenMagazine();
    main_->Btn_Mag_Edit->click();
    audio_->Btn_Recoding->click();
    source_.FeedSine(440.0, 0.5);
    main_->Btn_Next->click();  // to the make page
    EXPECT_FALSE(audio_->Recording());
    EXPECT_FALSE(source_.Running());
    EXPECT_EQ(WavFrames(audio_->RecordedAudioPath()), 22050);

    // Back to the menu: the recording ends before its folder goes, and one never used is offered
    // for keeping.
    main_->Btn_Prior->click();
    audio_->Btn_Recoding->click();  // the first one was never used: asked (its save dialog cancelled)
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.last(), "这段录音还没有用到，将被删除。要先另存吗？");
    source_.FeedSine(440.0, 0.25);
    modalReply_ = [](QDialog&, const QString& text) { return text.contains("另存") ? 1 : 2; };
    saveAnswer_ = root_ + "kept";
    main_->suiImageButton67->click();
    EXPECT_FALSE(audio_->Recording());
    EXPECT_FALSE(source_.Running());
    // Offered in the folder of the author's sounds, never in the program folder.
    EXPECT_TRUE(suggested_.endsWith(QStringLiteral("/录音")) && !suggested_.startsWith(app_)) << suggested_.toStdString();
    EXPECT_EQ(WavFrames(root_ + "kept"), 11025);  // complete, and out of the emptied folder
    EXPECT_TRUE(WavFiles().isEmpty());

    // At the exit: stopped and offered once more.
    OpenMagazine();
    audio_->Btn_Recoding->click();
    source_.FeedSine(440.0, 0.1);
    messages_.clear();
    modalReply_ = [](QDialog&, const QString&) { return 1; };
    saveAnswer_ = root_ + "at-exit.wav";
    main_->close();
    EXPECT_FALSE(source_.Running());
    EXPECT_EQ(messages_.size(), 2);  // the exit question, then the recording's
    EXPECT_EQ(WavFrames(saveAnswer_), 4410);
}

// A full disk ended the recording cut short without a word.
TEST_F(AudioVideoPages, AWavWriteThatFailsStopsTheRecordingAndKeepsWhatWasWritten) {
    OpenMagazine();
    QSignalSpy failed(&audio_->Recorder(), &maker::AudioRecorder::WriteFailure);
    audio_->Btn_Recoding->click();
    const QString path = audio_->RecordedAudioPath();
    source_.FeedSine(440.0, 0.5);
    // The file may grow by 64 KiB more and no further (the process's file size limit: writes
    // beyond it fail with EFBIG, as on a full disk).
    const qint64 limit = QFileInfo(path).size() + 65536;
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    source_.FeedSine(440.0, 2.0);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    QCoreApplication::processEvents();

    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(audio_->Recording());
    EXPECT_FALSE(source_.Running());
    EXPECT_EQ(messages_, QStringList{QStringLiteral(
                             "录音文件无法继续写入（磁盘可能已满），录音已停止。已经录下的部分保留在录音里。")});
    // What was written before the disk filled is there and plays.
    const sf_count_t frames = WavFrames(path);
    EXPECT_GE(frames, 22050);
    EXPECT_LT(frames, 22050 + 44100 * 2);
    EXPECT_EQ(audio_->RecordedAudioPath(), path);
}

// The editor stores no sound (AddAudio answers -1); the recording was forgotten and later
// deleted while the author believed it was in the book.
TEST_F(AudioVideoPages, SoundThePagesCannotHoldIsOfferedAsTheBooksMusic) {
    OpenMagazine();
    audio_->Btn_Recoding->click();
    source_.FeedSine(440.0, 1.0);
    audio_->Btn_Stop->click();
    const QString recording = audio_->RecordedAudioPath();
    // Declined: the music stays, the recording stays to be inserted or saved.
    modalReply_ = [](QDialog&, const QString&) { return 2; };
    audio_->Btn_InsertRecord_Audio->click();
    EXPECT_TRUE(main_->CurrentProject->Music().isEmpty());
    EXPECT_EQ(audio_->RecordedAudioPath(), recording);
    EXPECT_TRUE(audio_->RecordingUnused());
    // "Save recording as..." keeps a copy where the author says.
    modalReply_ = nullptr;
    saveAnswer_ = root_ + "saved.wav";
    audio_->Btn_SaveRecording->click();
    EXPECT_EQ(WavFrames(saveAnswer_), 44100);
    EXPECT_FALSE(audio_->RecordingUnused());
    // Also into a folder whose name is not UTF-8 (GBK bytes), by the bytes of its name.
    const std::string gbkFolder = platform::PathBytesFromQString(root_).toStdString() + "\xD6\xD0\xCE\xC4";
    ASSERT_EQ(::mkdir(gbkFolder.c_str(), 0755), 0);
    const QString saved = saveAnswer_;
    saveAnswer_ = platform::QStringFromPathBytes(gbkFolder + "/saved.wav");
    audio_->Btn_SaveRecording->click();
    EXPECT_EQ(maker_test::ReadFile(platform::QStringFromPathBytes(gbkFolder + "/saved.wav")), maker_test::ReadFile(saved));
    saveAnswer_ = saved;

    // Accepted: an MP3 in the project's folder becomes the book's music.
    audio_->Btn_InsertRecord_Audio->click();
    const QString music = main_->CurrentProject->Music();
    EXPECT_EQ(QFileInfo(music).absolutePath() + u'/', main_->Folders.Tmp1Dir);
    EXPECT_EQ(QFileInfo(music).suffix(), "mp3");
    EXPECT_EQ(maker::MusicTypeOf(music), 1);
    const QByteArray head = maker_test::ReadFile(music).substr(0, 3).c_str();
    EXPECT_TRUE(head == "ID3" || (static_cast<unsigned char>(head[0]) == 0xFF &&
                                  (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0))
        << head.toHex().toStdString();
    EXPECT_GT(QFileInfo(music).size(), 8000);  // a second at 128 kbit/s
    EXPECT_TRUE(audio_->RecordedAudioPath().isEmpty());
    EXPECT_EQ(Editor().MusicType(), 1);

    // Imports: a WAV is encoded, an MP3 is taken as it is.
    const struct {
        const char* name;
        QString file;
        bool encoded;
    } imports[] = {{"a wav", saveAnswer_, true}, {"an mp3", music, false}};
    for (const auto& c : imports) {
        SCOPED_TRACE(c.name);
        openAnswer_ = c.file;
        audio_->Btn_ImportAudioFile->click();
        const QString now = main_->CurrentProject->Music();
        EXPECT_EQ(now == c.file, !c.encoded) << now.toStdString();
        EXPECT_EQ(QFileInfo(now).suffix(), "mp3");
        EXPECT_TRUE(QFileInfo(now).isFile());
    }

    // A picture book has no music to offer: the author is told the pages cannot hold sound.
    main_->Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("5"));
    messages_.clear();
    audio_->Btn_ImportAudioFile->click();
    EXPECT_EQ(messages_, QStringList{QStringLiteral("书页不能放置声音，这段声音没有加入书籍。")});
}

}  // namespace
