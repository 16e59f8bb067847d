// The main window on a scratch program folder, as the window suites start it: the interface in
// simplified Chinese, no web engine, a registry store of the test's own, and every dialog answered
// through its seam (messages recorded, file and folder dialogs answered from fields the test sets).
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs.h"
#include "frm_main.h"
#include "maker_app_fixtures.h"
#include "test_support.h"

class QDialog;
class QWidget;

namespace platform {
class TQBKMakerCtl;
}

namespace maker {
class TWorkflow;
}

namespace maker_test {

// The folder of the built programs and libraries (build/bin/).
QString ProgramBinDir();

class MakerWindow : public testing::Test {
protected:
    MakerWindow();
    ~MakerWindow() override;

    // Links files of build/bin (names or patterns) into the program folder.
    void LinkProgramFiles(const QStringList& names);
    // The start options of the window on the scratch program folder.
    maker::TStartOptions Options() const;
    // Builds the main window (main_ and flow_).
    void StartWindow();

    platform::TQBKMakerCtl& Editor();
    int Page() const;
    // The menu movie's command "qbk" with the argument.
    void Menu(const char* argument);

    testing_support::ScratchDir dir_;
    testing_support::ScopedEnv lang_;
    testing_support::ScopedEnv all_;
    testing_support::ScopedEnv engine_;  // the menu movie's poster: no web engine
    testing_support::ScopedEnv registry_;
    QString root_;  // the scratch folder, "/tmp/qbktest.X/"
    QString app_;   // the program folder, root_ + "app/"

    // Every message box's text, in order (the maker's own and the plain ones).
    QStringList messages_;
    // The answer of a modal window (default 1: OK); it receives the window and the text recorded.
    std::function<int(QDialog& dialog, const QString& text)> modalReply_;
    // The file dialogs: what they answer and what they were asked.
    QString openAnswer_;
    QString saveAnswer_;
    QStringList fileFilters_;
    QString suggested_;  // the file name the last save dialog suggested
    QString openStart_;  // the folder the last open dialog started in
    int openDialogs_ = 0;
    int saveDialogs_ = 0;
    // The folder browser.
    QString folderAnswer_;
    QString folderTitle_ = QStringLiteral("unasked");
    QWidget* folderOwner_ = nullptr;
    // The colour dialog.
    std::optional<std::uint32_t> colorAnswer_;
    int colorDialogs_ = 0;

    std::unique_ptr<maker::TFrmMain> main_;
    maker::TWorkflow* flow_ = nullptr;

private:
    maker::ModalAnswer previousModal_;
    maker::FileAnswer previousFile_;
    maker::FolderAnswer previousFolder_;
    maker::ColorAnswer previousColor_;
};

}  // namespace maker_test
