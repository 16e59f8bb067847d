// The uninstaller's one dialog: confirmation, progress while removing, finish.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry_store.h"
#include "running_makers.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace uninstall {

// Control ids; each control carries its id as its object name ("1000", ...).
enum ControlId : int {
    kIdcOk = 1,
    kIdcCancel = 2,
    kIdcProgress = 1003,
    kIdcHint = 1004,
    kIdcQuestion = 1002,
    kIdcYes = 1000,
    kIdcNo = 1001,
    kIdcFinish = 1005,
};

class UninstallDialog : public QDialog {
public:
    // Reads the install record from the store and sets the texts of the system language.
    explicit UninstallDialog(platform::RegistryStore store, QWidget* parent = nullptr);

    // The installed program folder; empty when the install record could not be read.
    const std::u16string& InstallDir() const { return installDir_; }

    // Which processes count as running makers (tests keep to their own children).
    void SetMakerSearch(MakerSearch search) { makerSearch_ = std::move(search); }

    // What button 1000 does: ends running makers (when the user agrees), removes the program
    // group, the desktop shortcut and the installed files, shows the finish state and says
    // what stayed for the author. An unknown or refused program folder stops it first.
    void Remove();

protected:
    void reject() override;

private:
    void SetUpWidgets();
    void ConnectSignals();
    void ReadInstallRecord();
    void EnterProgressMode();
    bool ProgramFolderUsable();
    void RemoveShellEntries();
    std::vector<std::filesystem::path> RemoveInstalledFiles();  // answers what stayed
    void ShowDeleting(const std::filesystem::path& path);
    void SayKept(const std::vector<std::filesystem::path>& kept);
    void EnterFinishState();
    void EnterStoppedState();
    void ShowFinishButton();
    bool KeyOpensOrSays(std::u16string_view caption);

    platform::RegistryStore store_;
    MakerSearch makerSearch_;
    std::u16string installDir_;
    bool recordRead_ = false;
    bool removing_ = false;

    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* question_ = nullptr;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* finish_ = nullptr;
};

}  // namespace uninstall
