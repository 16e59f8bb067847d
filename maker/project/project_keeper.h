// TProjectKeeper: the open project beyond the window's life. "Save project" (Ctrl+S) and
// "Save as" on every step, "Open project" with the recently used projects, the question before
// a project with unsaved changes is left, autosave into DraftDir + "autosave/" and the offer to
// restore what a maker that did not close normally left there.
#pragma once

#include <functional>

#include <QByteArray>
#include <QDialog>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "project/book_opening.h"
#include "project/project_file.h"

class QMenu;
class QPushButton;
class QLabel;

namespace maker {

class TFrmMain;
class TsuiImageButton;

// The question before a project with unsaved changes is left: Save, Discard or Cancel.
class TFrm_LeaveProject : public QDialog {
    Q_OBJECT

public:
    // Discard is 1, the answer of a plain OK: leaving goes on as it did before projects were
    // kept. Cancel is 2 as in the message box; a closed window answers 0, also Cancel.
    static constexpr int kDiscard = 1;
    static constexpr int kCancel = 2;
    static constexpr int kSave = 3;

    TFrm_LeaveProject(const QString& projectName, QWidget* parent);
    QLabel* Lab_Question;
    QPushButton* Btn_Save;
    QPushButton* Btn_Discard;
    QPushButton* Btn_Cancel;
};

class TProjectKeeper : public QObject {
    Q_OBJECT

public:
    explicit TProjectKeeper(TFrmMain& main);
    ~TProjectKeeper() override;

    // --- Saving and opening
    // To the project's own file, or through "Save as" when it has none. True when saved.
    bool SaveProject();
    // Asks for a file (the save dialog), then saves there; the project saves back to it later.
    bool SaveProjectAs();
    // Saves the open project to path without asking; a failure is said in a message naming
    // the file, and an old file at path stays as it was.
    bool SaveProjectTo(const QString& path);
    // The open dialog, then OpenProject.
    bool OpenProjectClick();
    // Leaves the open project (asking first when it has unsaved changes) and opens the project
    // file at path at the step it was saved on. A damaged, cut short or newer file is refused
    // with a message naming it, and the open project stays.
    // A made book (".qbk") opens as a new project of its kind (LoadBook).
    bool OpenProject(const QString& path);
    static bool IsBookFile(const QString& path);

    // --- The open project
    // The author's file the project saves back to; empty before its first save.
    const QString& ProjectFile() const { return projectFile_; }
    // True when the project differs from what was last saved or opened (a new project: from
    // how it started).
    bool HasUnsavedChanges();
    // Asked before the project is left (Prior on step 1, the book-type button, opening another):
    // true when the author may go on (nothing unsaved, saved, or discarded).
    bool MayLeaveProject();
    // Closing the window: 0 nothing unsaved (the usual exit question follows), 1 close, -1 stay.
    int AskBeforeClosing();

    // --- Recent projects (the newest first, at most kRecentCount)
    static constexpr int kRecentCount = 8;
    QStringList RecentProjects() const;
    void RefreshRecentMenu();

    // --- Autosave and recovery
    // [Project] AutoSaveSeconds of config.ini (default 60; 0 or less: only at step changes).
    int AutoSaveSeconds() const { return autoSaveSeconds_; }
    QString AutoSaveFolder() const;
    // This session's autosave file.
    QString AutoSaveFile() const;
    // Saves the open project into the autosave folder (never over the author's own file) when
    // it changed since the last autosave. True when a file was written.
    bool AutoSave();
    // Offers to restore each autosave a maker that did not close normally left behind, the
    // newest first; true when one was restored.
    bool OfferRecovery();
    // The maker ends normally (its window closed, or the program quits): this session's
    // autosave and lock go, and nothing is autosaved after.
    void EndSession();
    // A run of scripts or measurements (QBK_SCREENSHOT*, QBK_EXIT_WHEN_*): no author answers a
    // recovery offer, and nothing is autosaved.
    static bool Unattended();

    TsuiImageButton* Btn_SaveProject;
    TsuiImageButton* Btn_SaveProjectAs;
    TsuiImageButton* Btn_OpenProject;
    QMenu* Menu_RecentProjects;

private:
    // The open project as a description, and the editor's document written to documentPath
    // (empty for a picture book). Nothing without a project.
    std::optional<TProjectDescription> Capture(const QString& documentPath);
    QByteArray Fingerprint();
    // The session's scratch files no field of d names: the unused recording, the captures, and
    // whatever else lies in the scratch folder.
    std::vector<TScratchFile> ScratchFilesOf(const TProjectDescription& d) const;
    // Puts files taken out of a project back into this session's scratch folder, the recording
    // back in the recorder and the captures in their list.
    void RestoreScratchFiles(const std::vector<TScratchFile>& files);
    // Writes the project to target; the message on failure when tell. LeftOut is said once.
    bool WriteTo(const QString& target, bool tell, bool* leftOut = nullptr);
    // Opens a project file (no question); restoredFrom is the author's file an autosave
    // belongs to.
    bool Load(const QString& path, const QString& ownFile, bool fromAutosave);
    void Apply(const TProjectDescription& d);
    // A made book as a new project without a file of its own: a text book with its text,
    // attributes, covers, background and music; a picture book with its pictures; a Flash book
    // with its movie; a magazine whose pages each hold their picture. A book that cannot be
    // read is refused with a message naming it, and the open project stays.
    bool LoadBook(const QString& path);
    // Leaves the open project, starts an empty one of kind and moves the staged files into its
    // work folder (Tmp1Dir + folder); answers where a staged path now lies.
    std::function<QString(const QString&)> StartProjectOfKind(int kind, const QString& staging, const QString& folder);
    static QString BookOpenFaultText(TBookOpenFault fault);
    void ProjectStarted();
    void ProjectClosed();
    void StepEntered();
    void RememberRecent(const QString& path);
    void UpdateButtons();
    void DiscardOwnAutosave();
    QString DisplayName() const;
    QString ScratchDocument() const;
    void Say(const QString& key, const QString& fallback, const QString& file,
             const QString& reason = {});

    TFrmMain& main_;
    QString projectFile_;
    QByteArray savedFingerprint_;
    QByteArray autosavedFingerprint_;  // with the scratch files' stamp
    QByteArray savedScratch_;          // the scratch files' stamp at the last save or open
    QByteArray lastScratchStamp_;      // ... at the last capture (empty: none)
    QTimer autoSaveTimer_;
    int autoSaveSeconds_ = 60;
    QString sessionStem_;  // "autosave-PID-MSECS": this session's autosave, lock and origin
    std::unique_ptr<QLockFile> sessionLock_;
    QString writtenAutosave_;  // this session's autosave file once written
    QString scratchDocument_;  // where the editor's document is written for a save
    bool loading_ = false;
    bool unattended_ = false;
    bool ended_ = false;
};

}  // namespace maker
