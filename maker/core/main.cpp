// QBKMaker -- the book maker: starts the main window and runs until the author closes it.
//
// Two switches serve scripts and measurements and are not offered to authors:
//   QBK_SCREENSHOT=FILE      save a picture of the main window to FILE once it is shown, then end
//   QBK_SCREENSHOT_PAGE=P[:S] with QBK_SCREENSHOT: show page P of the notebook (and page S of the
//                            editing page's side notebook) before the picture is taken
//   QBK_SCREENSHOT_IMPORT=PATH with QBK_SCREENSHOT_STEP: the Flash book's movie or the picture
//                            book's picture folder
//   QBK_SCREENSHOT_AUDIO=1   with the audio side page: a recording fed with a chord, so the
//                            spectrum and the time box move without a sound input
//   QBK_SCREENSHOT_VIDEO=N   with the video side page: section N shown (1 recording, 2 screen
//                            capture with two pictures of the screen, 3 import)
//   QBK_EXIT_WHEN_SHOWN=1    end as soon as the main window is shown
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <cmath>
#include <numbers>
#include <vector>

#include "frm_main.h"
#include "workflow.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_video.h"
#include "media/audio_recorder.h"
#include "media/sample_source.h"
#include "media/qbk_image_list.h"
#include "tqbk.h"
#include "pages/page_select_type.h"
#include "frm_prompt.h"
#include "lang_text.h"
#include "platform/qt/flash_player.h"
#include "platform/qt/message_box_presenter.h"
#include "platform/qt/qt_translations.h"

namespace {

// Qt's own texts (the file dialogs' buttons and the like) follow the interface language.
void LoadQtTranslations(std::int32_t languageId) {
    switch (maker::UiLanguageOf(languageId)) {
    case maker::UiLanguage::Simplified:
        platform::qt::InstallQtTranslations(
            QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
        break;
    case maker::UiLanguage::Traditional:
        platform::qt::InstallQtTranslations(
            QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
        break;
    case maker::UiLanguage::English: break;
    }
}

// Half a second of a chord of four tones, for the audio page's picture.
void FeedChord(maker::FedSampleSource& source) {
    constexpr int kFrames = maker::kRecordSampleRate / 2;
    const struct {
        double frequency;
        double amplitude;
    } tones[] = {{220.0, 6000.0}, {880.0, 4000.0}, {3000.0, 1500.0}, {9000.0, 400.0}};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kFrames) * maker::kRecordChannels);
    for (int i = 0; i < kFrames; ++i) {
        double value = 0.0;
        for (const auto& tone : tones)
            value += tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.frequency * i / maker::kRecordSampleRate);
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(value);
    }
    source.Feed(samples.data(), kFrames);
}

}  // namespace

int main(int argc, char** argv) {
    platform::FlashPlayer::PrepareApplication();  // the menu movie plays in a web view
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QBKMaker"));
    QApplication::setApplicationDisplayName(QStringLiteral("QBKMaker"));
    platform::InstallQtMessagePresenter();
    // The web engine and the menu's player page start while the window is being built.
    if (!qEnvironmentVariableIsSet("QBK_EXIT_WHEN_SHOWN")) platform::FlashPlayer::Preload();

    const QString appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
    maker::TStartOptions options;
    options.AppDir = appDir;
    options.ModuleDir = appDir;
    options.ProgramPath = QCoreApplication::applicationFilePath();
    maker::FedSampleSource fed;  // outlives the window whose audio page may record from it
    maker::TFrmMain main(options);
    LoadQtTranslations(main.LanguageId);
    maker::TFrm_Prompt prompt(&main);
    prompt.hide();
    main.show();

    const QString screenshot = qEnvironmentVariable("QBK_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        // Give the window a moment to paint its pictures and the menu movie, then keep a picture.
        // QBK_SCREENSHOT_STEP=K:S: the menu's entry K, then Next up to step S.
        const QStringList step = qEnvironmentVariable("QBK_SCREENSHOT_STEP").split(u':');
        if (step.size() == 2) {
            main.Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), step[0]);
            for (int i = 1; i < step[1].toInt(); ++i) main.Workflow->Btn_NextClick();
        }
        // QBK_SCREENSHOT_IMPORT=PATH: the Flash book's movie, or the picture book's folder.
        const QString import = qEnvironmentVariable("QBK_SCREENSHOT_IMPORT");
        if (!import.isEmpty() && main.ProjectKind() == maker::TQBK::kFlashBook)
            main.PageEditQBKFile->TxtPageFlash->ImportSwf(import);
        else if (!import.isEmpty() && main.ProjectKind() == maker::TQBK::kPictureBook)
            main.PageEditQBKFile->TxtPageFlash->ImportPictureFolder(import);
        const QStringList page = qEnvironmentVariable("QBK_SCREENSHOT_PAGE").split(u':');
        if (!page[0].isEmpty()) main.PageControl->setCurrentIndex(page[0].toInt());
        if (page.size() > 1)
            main.PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(page[1].toInt());
        if (!qEnvironmentVariableIsEmpty("QBK_SCREENSHOT_AUDIO")) {
            maker::TTxtPageAudio* audio = main.PageEditQBKFile->TxtPageAudio;
            audio->SetSampleSource(fed);
            audio->RecordButtonClick(maker::TTxtPageAudio::kRecord);
            FeedChord(fed);
            audio->Recorder().Tick();
        }
        if (const int section = qEnvironmentVariableIntValue("QBK_SCREENSHOT_VIDEO"); section > 0) {
            maker::TTxtPageVideo* video = main.PageEditQBKFile->TxtPageVideo;
            video->SectionClick(section);
            if (section == maker::TTxtPageVideo::kSectionScreen) {
                QTimer::singleShot(700, video, [video] {
                    for (int i = 0; i < 2; ++i) {
                        video->PhotoClick(0);
                        video->Timer_photoTimer();
                    }
                });
            }
        }
        // A magazine project whose picture library holds the pictures of a folder.
        const QString pictures = qEnvironmentVariable("QBK_SCREENSHOT_PICTURES");
        if (!pictures.isEmpty() && !main.CurrentProject) {
            main.CurrentProject = std::make_unique<maker::TQBK>(0, main.Folders.Tmp1Dir);
            main.PagePictureStore->SetRootPath(pictures);
            main.PagePictureStore->SelectFile(pictures);
            main.PagePictureStore->Btn_AddPicToLibraryClick();
            main.PagePictureStore->QBKImageList_Tag->SelectImg(2);
        }
        // The picture waits for the menu movie's first frame (a bounded time) and its entrance
        // (about a second and a half), then is taken from the screen: the movie's web view
        // draws through a surface of its own that a widget grab leaves out.
        auto take = [&main, screenshot] {
            static bool taken = false;
            if (taken) return;
            taken = true;
            QTimer::singleShot(2500, &main, [&main, screenshot] {
                QPixmap picture;
                if (QScreen* screen = main.screen();
                    screen && QGuiApplication::platformName() == QLatin1String("xcb"))
                    picture = screen->grabWindow(main.winId());
                if (picture.isNull() || picture.size() != main.size() * picture.devicePixelRatio())
                    picture = main.grab();
                picture.save(screenshot);
                QCoreApplication::exit(0);
            });
        };
        platform::FlashPlayer* menu = main.PageSelectType->Main_Flash;
        if (main.PageControl->currentIndex() == 0 && menu->EngineActive() && !menu->Movie().isEmpty()) {
            QObject::connect(menu, &platform::FlashPlayer::FrameShown, &main, take);
            QTimer::singleShot(60000, &main, take);
        } else {
            QTimer::singleShot(1500, &main, take);
        }
    } else if (qEnvironmentVariableIsSet("QBK_EXIT_WHEN_SHOWN")) {
        QTimer::singleShot(0, &main, [] { QCoreApplication::exit(0); });
    }
    return app.exec();
}
