// QBKMaker -- the book maker: starts the main window and runs until the author closes it.
//
// Two switches serve scripts and measurements and are not offered to authors:
//   QBK_SCREENSHOT=FILE      save a picture of the main window to FILE once it is shown, then end
//   QBK_SCREENSHOT_PAGE=P[:S] with QBK_SCREENSHOT: show page P of the notebook (and page S of the
//                            editing page's side notebook) before the picture is taken
//   QBK_SCREENSHOT_STEP=K:S with QBK_SCREENSHOT: the menu's entry K, then Next up to step S
//   QBK_SCREENSHOT_IMPORT=PATH with QBK_SCREENSHOT_STEP: the Flash book's movie, the picture
//                            book's picture folder, or the text book's text (its import
//                            preview kept beside the picture as NAME-dialog.png, then accepted)
//   QBK_SCREENSHOT_PICTURES=FOLDER with QBK_SCREENSHOT: a magazine's picture library holds the
//                            pictures of FOLDER
//   QBK_SCREENSHOT_PROGRESS=D/T with QBK_SCREENSHOT: the make page's progress panel at D of T
//   QBK_SCREENSHOT_MAGAZINE=FOLDER with QBK_SCREENSHOT_STEP=2:3: a magazine page of the folder's
//                            pictures with a seal and a typed text box
//   QBK_SCREENSHOT_AUDIO=1   with the audio side page: a recording fed with a chord, so the
//                            spectrum and the time box move without a sound input
//   QBK_SCREENSHOT_VIDEO=N   with the video side page: section N shown (1 recording, 2 screen
//                            capture with two pictures of the screen, 3 import)
//   QBK_CLOSE_WINDOW=1       with QBK_SCREENSHOT: once the picture is kept, press Exit and
//                            answer the question with OK, as an author does, instead of ending;
//                            the program then ends with its window
//   QBK_EXIT_WHEN_SHOWN=1    end as soon as the main window is shown
//   QBK_EXIT_WHEN_MENU=1     end as soon as the menu can be clicked: its native stand-in is
//                            painted (at once without a menu movie)
//   QBK_EXIT_WHEN_MOVIE=1    end as soon as the menu movie's first frame is on screen (at once
//                            when the movie cannot play)
//   QBK_STARTUP_TRACE=1      print the time each stage of the start took, on stderr
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QStackedWidget>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <vector>

#include "dialogs.h"
#include "frm_main.h"
#include "maker_style.h"
#include "frm_message_box.h"
#include "project/project_keeper.h"
#include "workflow.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/txt_page_import.h"
#include "platform/qstring_path.h"
#include "widgets.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/txt_page_seal.h"
#include "platform/qt/tqbk_maker_ctl.h"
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

// Imports a text through the file dialog and the preview as an author does; the preview's
// picture goes to dialogPicture.
void ImportTextShowingThePreview(maker::TFrmMain& main, const QString& text, const QString& dialogPicture) {
    const maker::FileAnswer file = maker::SetFileAnswer(
        [text](maker::FileDialogKind, const QString&, const QString&) { return text; });
    const maker::ModalAnswer modal = maker::SetModalAnswer([dialogPicture](QDialog& dialog) {
        dialog.grab().save(dialogPicture);
        return static_cast<int>(QDialog::Accepted);
    });
    main.PageEditQBKFile->TxtPageImport->suiImageButton18->click();
    maker::SetModalAnswer(modal);
    maker::SetFileAnswer(file);
}

// A magazine page for the screenshots: the folder's pictures through the library and the
// one-click magazine, then a seal and a text box with a line of text on the first spread.
void ComposeMagazineSample(maker::TFrmMain& main, const QString& folder) {
    main.PagePictureStore->SetRootPath(folder);
    main.PagePictureStore->SelectFile(folder);
    main.PagePictureStore->Btn_AddPicToLibraryClick();
    maker::TPageEditQBKFile* edit = main.PageEditQBKFile;
    edit->TxtPageMagPicture->SoonDoMagazineClick();
    platform::TQBKMakerCtl* editor = main.Editor();
    if (editor == nullptr) return;
    if (!main.Workflow->StripButtons().empty())
        main.Workflow->StripButtonClick(main.Workflow->StripButtons().front());  // editor page 2
    if (maker::TQBKImageItem* seal = edit->TxtPageSeal->QBKImageList_Seal->Item(1))
        editor->AddImage(seal->SourcePath(), 330, 40, 100, 100, 0);
    if (main.InputBoxTemplates.empty()) return;
    const maker::TInputBox& box = main.InputBoxTemplates.front();
    const maker::TMagDocFont& font = main.MagTextBoxFont;
    editor->AddTextBox(box.file, 480, 380, 300, 160, static_cast<std::int16_t>(box.Left),
                       static_cast<std::int16_t>(box.Top), static_cast<std::int16_t>(box.Width),
                       static_cast<std::int16_t>(box.Height), static_cast<std::int32_t>(font.FrmColor),
                       static_cast<std::int32_t>(font.BkColor), font.FontName, 0x00403020, 20, 1, 1);
    // The author's typing: the text box opens under a press in typing mode.
    editor->SetMakeMode(3);
    QWidget* control = editor->Widget();
    const QPoint inside(480 + 150, 380 + 80);
    QMouseEvent press(QEvent::MouseButtonPress, inside, control->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, control->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QApplication::sendEvent(control, &release);
    if (auto* typing = control->findChild<QTextEdit*>()) {
        const QString text = main.LanguageId == 2052   ? QStringLiteral("春天的花园")
                             : main.LanguageId == 1028 ? QStringLiteral("春天的花園")
                                                       : QStringLiteral("Spring garden");
        typing->insertPlainText(text);
    }
    editor->SetMakeMode(1);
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

// Ends a start-up measurement (QBK_EXIT_WHEN_SHOWN, QBK_EXIT_WHEN_MENU) where it stands: what
// is measured is the start, not the clean-up of a program an author would go on using (no web
// engine has been started at these points).
void EndMeasurement() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer started;
    started.start();
    const bool trace = qEnvironmentVariableIntValue("QBK_STARTUP_TRACE") != 0;
    const auto stage = [&](const char* what) {
        if (!trace) return;
        timespec cpu{};  // the window's thread: the figure load on the machine changes least
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        std::fprintf(stderr, "QBKMaker start: %6lld ms  (%4lld ms CPU)  %s\n", static_cast<long long>(started.elapsed()),
                     static_cast<long long>(cpu.tv_sec * 1000 + cpu.tv_nsec / 1000000), what);
    };
    // The menu movie plays in a web view, whose graphics sharing is set up while the window
    // is built.
    platform::FlashPlayer::SharedGraphicsStart sharedGraphics;
    QApplication app(argc, argv);
    sharedGraphics.Start();
    QApplication::setStyle(new maker::TMakerStyle);
    QApplication::setApplicationName(QStringLiteral("QBKMaker"));
    QApplication::setApplicationDisplayName(QStringLiteral("QBKMaker"));
    // The program ends with its main window: a movie's view waiting unseen for the next movie
    // or a hidden window of the web engine never keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallQtMessagePresenter();
    stage("application");

    const QString appDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
    maker::TStartOptions options;
    options.AppDir = appDir;
    options.ModuleDir = appDir;
    options.ProgramPath = QCoreApplication::applicationFilePath();
    maker::FedSampleSource fed;  // outlives the window whose audio page may record from it
    maker::TFrmMain main(options);
    stage("main window built");
    QObject::connect(&main, &maker::TFrmMain::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    LoadQtTranslations(main.LanguageId);
    maker::TFrm_Prompt prompt(&main);
    prompt.hide();
    // The menu's native stand-in is painted with the window; the menu movie (and with it the
    // web engine) starts after that first paint.
    maker::TPageSelectType* menu = main.PageSelectType;
    QObject::connect(menu, &maker::TPageSelectType::MenuClickable, &main, [&] { stage("menu painted"); });
    QObject::connect(menu->Main_Flash, &platform::FlashPlayer::FrameShown, &main, [&] { stage("menu movie's first frame"); });
    // A movie's web view draws through OpenGL: a window made without it is made again when the
    // first view arrives, and is gone from the screen meanwhile. A small hidden OpenGL widget
    // makes the window ready for the views from its first paint.
    sharedGraphics.Finish();
    stage("graphics shared");
    const QString platformName = QGuiApplication::platformName();
    if (qEnvironmentVariable("QBK_FLASH_ENGINE") != QLatin1String("off") &&
        platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal"))
        (new QOpenGLWidget(menu))->hide();
    main.show();
    stage("main window shown");
    // A project file or a made book named on the command line opens once the window is up.
    // Taken from argv byte for byte (arguments() would change a name that is not UTF-8); Qt has
    // taken its own options out of argv by now.
    for (int i = 1; i < argc; ++i) {
        const QString argument = platform::QStringFromPathBytes(std::string_view(argv[i]));
        if (!argument.endsWith(QStringLiteral(".qbkp"), Qt::CaseInsensitive) &&
            !maker::TProjectKeeper::IsBookFile(argument))
            continue;
        QTimer::singleShot(0, &main, [&main, &stage, argument] {
            if (main.ProjectKeeper->OpenProject(argument))
                stage(QStringLiteral("opened %1 as a project of kind %2")
                          .arg(platform::PathDisplayQString(argument))
                          .arg(main.ProjectKind())
                          .toUtf8()
                          .constData());
        });
        break;
    }

    const QString screenshot = qEnvironmentVariable("QBK_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        // Give the window a moment to paint its pictures and the menu movie, then keep a picture.
        // QBK_SCREENSHOT_STEP=K:S: the menu's entry K, its files imported, then Next up to
        // step S.
        const QStringList step = qEnvironmentVariable("QBK_SCREENSHOT_STEP").split(u':');
        if (step.size() == 2) main.Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), step[0]);
        // QBK_SCREENSHOT_IMPORT=PATH: the text book's text, the Flash book's movie, or the
        // picture book's folder.
        const QString import = platform::QStringFromPathBytes(qgetenv("QBK_SCREENSHOT_IMPORT"));
        if (!import.isEmpty() && main.ProjectKind() == maker::TQBK::kTextBook) {
            // The import button's file dialog answers with the text; the preview is accepted.
            ImportTextShowingThePreview(main, import, QString(screenshot).replace(QStringLiteral(".png"), QStringLiteral("-dialog.png")));
        } else if (!import.isEmpty() && main.ProjectKind() == maker::TQBK::kFlashBook) {
            main.PageEditQBKFile->TxtPageFlash->ImportSwf(import);
        } else if (!import.isEmpty() && main.ProjectKind() == maker::TQBK::kPictureBook) {
            main.PageEditQBKFile->TxtPageFlash->ImportPictureFolder(import);
        }
        // QBK_SCREENSHOT_PICTURES=FOLDER: a magazine project (the menu's, or one of its own)
        // whose picture library holds the pictures of the folder.
        const QString pictures = platform::QStringFromPathBytes(qgetenv("QBK_SCREENSHOT_PICTURES"));
        if (!pictures.isEmpty() && (!main.CurrentProject || main.ProjectKind() == maker::TQBK::kMagazine)) {
            main.EnsureEditingLists();
            if (!main.CurrentProject)
                main.CurrentProject = std::make_unique<maker::TQBK>(0, main.Folders.Tmp1Dir);
            main.PagePictureStore->SetRootPath(pictures);
            main.PagePictureStore->SelectFile(pictures);
            main.PagePictureStore->Btn_AddPicToLibraryClick();
            main.PagePictureStore->QBKImageList_Tag->SelectImg(2);
        }
        if (step.size() == 2)
            for (int i = 1; i < step[1].toInt(); ++i) main.Workflow->Btn_NextClick();
        // QBK_SCREENSHOT_MAGAZINE=FOLDER: a magazine page made of the folder's pictures.
        const QString magazine = qEnvironmentVariable("QBK_SCREENSHOT_MAGAZINE");
        if (!magazine.isEmpty() && main.ProjectKind() == maker::TQBK::kMagazine)
            ComposeMagazineSample(main, magazine);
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
        const QStringList progress = qEnvironmentVariable("QBK_SCREENSHOT_PROGRESS").split(u'/');
        if (progress.size() == 2) {
            main.PageBuildQBKFile->Panel_DoQBKProgress->show();
            main.PageBuildQBKFile->ShowMakeProgress(progress[0].toInt(), progress[1].toInt());
        }
        const QStringList page = qEnvironmentVariable("QBK_SCREENSHOT_PAGE").split(u':');
        if (!page[0].isEmpty()) main.PageControl->setCurrentIndex(page[0].toInt());
        if (page.size() > 1)
            main.PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(page[1].toInt());
        // On the menu the picture waits for the menu's first paint, then a moment more; it is
        // taken from the screen: a movie's web view draws through a surface of its own that a
        // widget grab leaves out.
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
                if (qEnvironmentVariableIsSet("QBK_CLOSE_WINDOW")) {
                    maker::SetModalAnswer([](QDialog&) { return maker::TFrm_MessageBox::kOk; });
                    main.Btn_Cancel->click();
                } else {
                    QCoreApplication::exit(0);
                }
            });
        };
        if (main.PageControl->currentIndex() == 0 && menu->NativeMenuShown()) {
            QObject::connect(menu, &maker::TPageSelectType::MenuClickable, &main, take);
            QTimer::singleShot(60000, &main, take);
        } else {
            QTimer::singleShot(1500, &main, take);
        }
    } else if (qEnvironmentVariableIsSet("QBK_EXIT_WHEN_SHOWN")) {
        // The scratch folders are given back first, so a maker started only to be measured
        // leaves no lock behind for the next one to find stale.
        QTimer::singleShot(0, &main, [&main] {
            main.Folders.ScratchLocks.reset();
            EndMeasurement();
        });
    } else if (qEnvironmentVariableIsSet("QBK_EXIT_WHEN_MENU")) {
        if (menu->NativeMenuShown())
            QObject::connect(menu, &maker::TPageSelectType::MenuClickable, &main, EndMeasurement);
        else
            QTimer::singleShot(0, &main, EndMeasurement);
    } else if (qEnvironmentVariableIsSet("QBK_EXIT_WHEN_MOVIE")) {
        QObject::connect(menu->Main_Flash, &platform::FlashPlayer::FrameShown, &main, [] { QCoreApplication::exit(0); });
        QObject::connect(menu->Main_Flash, &platform::FlashPlayer::EngineUnavailable, &main, [] { QCoreApplication::exit(0); });
        if (!menu->NativeMenuShown()) QTimer::singleShot(0, &main, [] { QCoreApplication::exit(0); });
    }
    return app.exec();
}
