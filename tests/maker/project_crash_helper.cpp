// A maker for the recovery test to kill: builds a magazine in the real window, makes its book
// (the bytes the recovered project must make again), leaves a recording not yet used and a
// loose file in its scratch folder, then runs until its autosave holds all of it, says so in a file, and waits to be killed.
// Arguments: APPDIR USERDIR REGISTRYDIR MODULEDIR SCRATCHDIR BOOK READYFILE
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "dialogs.h"
#include "frm_main.h"
#include "maker_app_fixtures.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/txt_page_audio.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "project/project_keeper.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: project_crash_helper APPDIR USERDIR REGISTRYDIR MODULEDIR "
                             "SCRATCHDIR BOOK READYFILE\n");
        return 2;
    }
    maker::SetModalAnswer([](QDialog&) { return 1; });
    maker::TStartOptions options;
    options.AppDir = args[1];
    options.AppDirWritable = true;
    options.UserDataDir = args[2];
    options.RegistryDir = args[3];
    options.ModuleDir = args[4];
    maker::TFrmMain main(options);
    platform::TQBKMakerCtl* editor = main.Editor();
    if (editor == nullptr) return 3;

    // The same magazine as the window tests build.
    main.Workflow->Main_FlashFSCommand(QStringLiteral("qbk"), QStringLiteral("2"));
    const QString red = args[5] + "red.bmp";
    const QString blue = args[5] + "blue.bmp";
    maker_test::WritePicture(red, 60, 40, Qt::red);
    maker_test::WritePicture(blue, 30, 50, Qt::blue);
    main.CurrentProject->AddPicture(red);
    main.CurrentProject->AddPicture(blue);
    main.CurrentProject->RotatePicture(1, 90);
    main.Btn_Mag_Edit->click();
    editor->InsertPage(2);
    editor->AddImage(red, 40, 40, 300, 200, 15);
    editor->AddImage(blue, 500, 100, 150, 250, 0);
    main.PageBuildQBKFile->Edit_BookName->setText(QStringLiteral("Harbour"));
    main.PageBuildQBKFile->Edit_AuthorName->setText(QStringLiteral("Ann"));
    if (editor->SaveMagQBK(args[6], 0) != 1) return 4;
    // A recording not yet used, as the recorder leaves it in the scratch folder (no microphone
    // here: its file is written directly), and a loose file beside it.
    const QString recording = main.Folders.Tmp2Dir + "{5E1C0DE0-0000-4000-8000-000000000001}.wav";
    QFile wav(recording);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(QByteArray("RIFF recorded sound ").repeated(100)) <= 0) return 5;
    wav.close();
    main.PageEditQBKFile->TxtPageAudio->AdoptRecording(recording);
    QFile loose(main.Folders.Tmp2Dir + "loose.bin");
    if (!loose.open(QIODevice::WriteOnly) || loose.write("left in the scratch folder") <= 0) return 6;
    loose.close();

    // Ready once an autosave written after the whole magazine was built is there.
    const QDateTime built = QDateTime::currentDateTime();
    QThread::msleep(20);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QFileInfo save(main.ProjectKeeper->AutoSaveFile());
        if (!save.exists() || save.lastModified() <= built) return;
        QFile ready(args[7]);
        if (ready.open(QIODevice::WriteOnly)) ready.write("ready\n");
        poll.stop();
    });
    poll.start(50);
    return app.exec();
}
