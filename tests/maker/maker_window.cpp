/*
 * Runs the maker's main window in a scratch program folder, with nobody there to answer its
 * dialogs. The constructor sets the environment and installs answer handlers that record each
 * request and return the reply the test has prepared. StartWindow then builds the window from
 * Options, and the helpers after it work on that window, so it must come first. The destructor
 * closes the window before it puts the earlier handlers back.
 */
#include "maker_window.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include "frm_message_box.h"
#include "workflow.h"

namespace maker_test {

// cleanPath removes a trailing slash, so one is added last: /b/tests gives /b/bin/. Callers append
// file names directly.
QString ProgramBinDir() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")) + u'/';
}

// registry_ is built from dir_, so dir_ must be declared before it in the class.
MakerWindow::MakerWindow()
    : lang_("LANG", "zh_CN.UTF-8"), all_("LC_ALL", std::nullopt), engine_("QBK_FLASH_ENGINE", "off"),
      registry_("QBK_REGISTRY_DIR", (dir_ / "registry").string()) {
    root_ = FolderOf(dir_);
    app_ = root_ + "app/";
    QDir().mkpath(app_);
    previousModal_ = maker::SetModalAnswer([this](QDialog& dialog) {
        QString text;
        if (auto* box = qobject_cast<maker::TFrm_MessageBox*>(&dialog))
            text = box->Memo1->toPlainText();
        else if (auto* plain = qobject_cast<QMessageBox*>(&dialog))
            text = plain->text();
        // Recorded for every dialog, with empty text for other kinds, before the test's reply
        // runs. Without a reply the answer is 1, the value of QDialog::Accepted.
        messages_ << text;
        return modalReply_ ? modalReply_(dialog, text) : 1;
    });
    previousFile_ = maker::SetFileAnswer([this](maker::FileDialogKind kind, const QString& filter, const QString& name) {
        fileFilters_ << filter;
        if (kind == maker::FileDialogKind::Open) {
            ++openDialogs_;
            openStart_ = name;
            return openAnswer_;
        }
        ++saveDialogs_;
        suggested_ = name;
        return saveAnswer_;
    });
    previousFolder_ = maker::SetFolderAnswer([this](const QString& title, QWidget* owner, const QString&) {
        folderTitle_ = title;
        folderOwner_ = owner;
        return folderAnswer_;
    });
    previousColor_ = maker::SetColorAnswer([this](std::uint32_t) {
        ++colorDialogs_;
        return colorAnswer_;
    });
}

// The handlers capture this object, so they must be replaced before it goes away, but only after
// the window, whose closing may still ask something.
MakerWindow::~MakerWindow() {
    modalReply_ = nullptr;  // it may hold a finished test's locals
    main_.reset();
    maker::SetModalAnswer(previousModal_);
    maker::SetFileAnswer(previousFile_);
    maker::SetFolderAnswer(previousFolder_);
    maker::SetColorAnswer(previousColor_);
}

// Names may be wildcards. A name already in the folder keeps its file, since link does not
// overwrite.
void MakerWindow::LinkProgramFiles(const QStringList& names) {
    for (const QString& name : QDir(ProgramBinDir()).entryList(names, QDir::AllEntries | QDir::NoDotAndDotDot))
        QFile::link(ProgramBinDir() + name, app_ + name);
}

maker::TStartOptions MakerWindow::Options() const {
    maker::TStartOptions options;
    options.AppDir = app_;
    options.AppDirWritable = true;
    options.UserDataDir = root_ + "user/";
    // The same folder that QBK_REGISTRY_DIR names.
    options.RegistryDir = root_ + "registry";
    options.ModuleDir = ProgramBinDir();
    return options;
}

void MakerWindow::StartWindow() {
    main_ = std::make_unique<maker::TFrmMain>(Options());
    flow_ = main_->Workflow;
}

platform::TQBKMakerCtl& MakerWindow::Editor() { return *main_->Editor(); }
int MakerWindow::Page() const { return main_->PageControl->currentIndex(); }

void MakerWindow::Menu(const char* argument) {
    flow_->Main_FlashFSCommand(QStringLiteral("qbk"), QLatin1String(argument));
}

}  // namespace maker_test
