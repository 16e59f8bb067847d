/*
 * Keeps the maker's open project on disk: saves and opens project files, opens made books as new
 * projects, writes autosaves and offers them again after a run that did not end normally. Capture
 * collects the state of project, pages and editor, Fingerprint hashes it, and the hash is compared
 * with those of the last save and the last autosave. Loading unpacks into a staging folder, starts
 * a fresh project of the same kind and lets Apply fill the pages, while loading_ mutes the
 * workflow callbacks. Code that reads lastScratchStamp_ must do so right after the Capture it
 * belongs to, because every Capture that finds a project replaces it.
 */
#include "project/project_keeper.h"

#include "project/book_opening.h"

#include <unistd.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "color_box.h"
#include "dialogs.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "pages/page_background_set.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_font.h"
#include "pages/txt_page_mag_picture.h"
#include "pages/txt_page_video.h"
#include "platform/profile.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "qbk_image_list.h"
#include "tqbk.h"
#include "widgets.h"
#include "workflow.h"
#include "media/file_names.h"

namespace maker {
namespace {

// Section of the written config.ini that holds the keys File1, File2 and so on up to kRecentCount,
// the latest project first.
constexpr const char16_t* kRecentSection = u"RecentProjects";

std::filesystem::path PathOf(const QString& file) {
    return platform::PathFromQString(file);
}

// A filter is a shown name and its patterns with '|' between them; OpenFilter strings several such
// pairs together, so a translated name must not contain '|' itself.
QString Filter() {
    return LangText(QStringLiteral("Main_ProjectFilter"), QStringLiteral("QBK Maker 项目")) +
           QStringLiteral("|*.qbkp");
}

// The open dialog takes projects and made books.
QString OpenFilter() {
    // Three choices in order: projects and books together, projects alone, books alone. The book
    // patterns are given in lower and upper case; IsBookFile later decides by suffix without
    // regard to case.
    return LangText(QStringLiteral("Main_OpenFilter"), QStringLiteral("QBK Maker 项目和书籍")) +
           QStringLiteral("|*.qbkp;*.qbk;*.QBK|") + Filter() + u'|' +
           LangText(QStringLiteral("Main_BookFilter"), QStringLiteral("QBK 书籍")) +
           QStringLiteral("|*.qbk;*.QBK");
}

// A number outside the three named kinds counts as a picture book, the same fallback that
// MenuArgumentOf and the step switch in Apply use.
QString KindName(int kind) {
    switch (kind) {
    case TQBK::kMagazine: return LangText(QStringLiteral("Main_ProjectKind0"), QStringLiteral("杂志"));
    case TQBK::kTextBook: return LangText(QStringLiteral("Main_ProjectKind1"), QStringLiteral("文本书"));
    case TQBK::kFlashBook: return LangText(QStringLiteral("Main_ProjectKind2"), QStringLiteral("Flash 书"));
    default: return LangText(QStringLiteral("Main_ProjectKind3"), QStringLiteral("图片书"));
    }
}

// The menu argument that starts a project of kind.
QString MenuArgumentOf(int kind) {
    // These arguments are not the kind values themselves. StartProjectOfKind passes them with the
    // command "qbk", so a magazine is started with "2" and a picture book with "5".
    switch (kind) {
    case TQBK::kTextBook: return QStringLiteral("1");
    case TQBK::kMagazine: return QStringLiteral("2");
    case TQBK::kFlashBook: return QStringLiteral("3");
    default: return QStringLiteral("5");
    }
}

// Everything of a description that tells one project state from another; where the author
// stands (step, page) is no change.
QByteArray DescriptionText(const TProjectDescription& d) {
    // The fields are joined with the control character 0x1F so that neighbours cannot run
    // together: "ab" followed by "c" gives other bytes than "a" followed by "bc". A new field of
    // the description marks a project as changed through this text only once it is added here.
    QStringList parts{QString::number(d.Kind), d.BookName, d.AuthorName, d.Memo,
                      QString::number(d.SortOne), QString::number(d.SortTwo), d.NameField,
                      d.AuthorField, QString::number(d.SortOneIndex),
                      QString::number(d.SortTwoIndex), d.Background, d.Music, d.FlashMovie,
                      d.TextFont.FontName, QString::number(d.TextFont.FontSize),
                      QString::number(d.TextFont.FontColor), QString::number(d.TextFont.LineSpace),
                      QString::number(d.TextFont.CharSpace), QString::number(d.TextFont.Horizontal),
                      d.BookText, d.EmptyText};
    // The order of the library and the rotation of its pictures count as content, so moving or
    // turning a picture changes the fingerprint.
    for (const TTagInfo& p : d.Pictures) parts << p.PicName << QString::number(p.Rotate);
    // The marker keeps the two lists apart, so a path at the end of the library cannot be mistaken
    // for the first page of a picture book.
    parts << QStringLiteral("|book|") << d.PictureBook;
    return parts.join(QChar(0x1F)).toUtf8();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The leave question

TFrm_LeaveProject::TFrm_LeaveProject(const QString& projectName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_LeaveProject"));
    ApplyMessageBoxLook(*this);  // a message box like every other question of the maker
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Lab_Question = Named(new QLabel(this), "Lab_Question");
    Lab_Question->setWordWrap(true);
    Lab_Question->setMinimumWidth(360);
    Lab_Question->setText(
        LangText(QStringLiteral("MSG_LEAVEPROJECT"),
                 QStringLiteral("项目“%S”有尚未保存的更改。要先保存吗？"))
            .replace(QLatin1String("%S"), projectName));
    layout->addWidget(Lab_Question);
    auto* buttons = new QHBoxLayout;
    // Each button closes the dialog with its own result code, which MayLeaveProject switches on.
    // The lambda captures result by value because the click comes long after this constructor has
    // returned.
    const auto button = [&](const char* name, const char* key, const QString& fallback, int result) {
        auto* b = Named(new QPushButton(LangText(QLatin1String(key), fallback), this), name);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    Btn_Save = button("Btn_Save", "Main_Btn_Save", QStringLiteral("保存"), kSave);
    Btn_Discard = button("Btn_Discard", "Main_Btn_Discard", QStringLiteral("不保存"), kDiscard);
    Btn_Cancel = button("Btn_Cancel", "Main_Btn_CancelLeave", QStringLiteral("取消"), kCancel);
    // Enter picks saving, the answer that gives up nothing.
    Btn_Save->setDefault(true);
    layout->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------
// Set-up

TProjectKeeper::TProjectKeeper(TFrmMain& main) : QObject(&main), main_(main) {
    // Buttons in the top strip, left of the window buttons: open on every page, save while a
    // project is open.
    const auto button = [&](const char* name, const char* keyword, const char* key,
                            const QString& fallback, const QRect& geometry) {
        auto* b = Named(new TsuiImageButton(&main_), name, QLatin1String(keyword));
        const QString caption = LangText(QLatin1String(key), fallback);
        b->setText(caption);
        b->SetHint(caption);
        b->setGeometry(geometry);
        b->show();
        return b;
    };
    // The buttons are laid out from right to left, 88 wide with a gap of 4: they start at right -
    // 90, right - 182 and right - 274, so the middle one ends at right - 94.
    const int right = TFrmMain::kWidth - 70;
    Btn_SaveProjectAs = button("Btn_SaveProjectAs", "SaveProjectAs", "Main_Btn_SaveProjectAs",
                               QStringLiteral("另存为"), QRect(right - 90, 2, 88, 22));
    Btn_SaveProject = button("Btn_SaveProject", "SaveProject", "Main_Btn_SaveProject",
                             QStringLiteral("保存项目"), QRect(right - 182, 2, 88, 22));
    Btn_OpenProject = button("Btn_OpenProject", "OpenProject", "Main_Btn_OpenProject",
                             QStringLiteral("打开项目"), QRect(right - 274, 2, 88, 22));
    Menu_RecentProjects = new QMenu(Btn_OpenProject);
    Menu_RecentProjects->setObjectName(QStringLiteral("Menu_RecentProjects"));
    connect(Btn_SaveProject, &QAbstractButton::clicked, this, [this] { SaveProject(); });
    connect(Btn_SaveProjectAs, &QAbstractButton::clicked, this, [this] { SaveProjectAs(); });
    // A click opens the file dialog; the recent projects drop down below the button.
    connect(Btn_OpenProject, &QAbstractButton::clicked, this, [this] {
        // Rebuilt on each click, so files that were deleted or saved anew since the last time show
        // their present state. The file dialog is the first entry of this menu.
        RefreshRecentMenu();
        Menu_RecentProjects->popup(Btn_OpenProject->mapToGlobal(QPoint(0, Btn_OpenProject->height())));
    });
    const auto key = [this](QKeySequence sequence, auto slot) {
        // The shortcut belongs to the main window and so works on every page. The keeper is the
        // context of the connection, which ends with the keeper.
        auto* shortcut = new QShortcut(sequence, &main_);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::ControlModifier | Qt::Key_S), [this] { SaveProject(); });
    key(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_S), [this] { SaveProjectAs(); });
    key(QKeySequence(Qt::ControlModifier | Qt::Key_O), [this] { OpenProjectClick(); });

    // The workflow tells when a project starts, changes step and closes, and asks before one is
    // left; the window asks before it closes.
    TWorkflow* workflow = main_.Workflow;
    // Load and LoadBook start a project through the same workflow and set their own baseline once
    // the pages are filled, so the callback must stay quiet while loading_ is set.
    workflow->OnProjectStarted = [this] {
        if (!loading_) ProjectStarted();
    };
    workflow->ConfirmLeaveProject = [this] { return MayLeaveProject(); };
    workflow->OnStepEntered = [this](int) { StepEntered(); };
    workflow->OnProjectClosed = [this] { ProjectClosed(); };

    // [Project] AutoSaveSeconds: the written config.ini over the program folder's.
    const platform::ProfileFile written(PathOf(main_.Folders.WrittenConfig));
    const platform::ProfileFile shipped(PathOf(main_.Folders.ConfigFile));
    // The key is looked up in the written file first, then in the shipped one, and is 60 when
    // neither has it. Zero or less leaves the timer off; AutoSave is still tried when a step is
    // entered.
    autoSaveSeconds_ = (written.ValueExists(u"Project", u"AutoSaveSeconds") ? written : shipped)
                           .ReadInteger(u"Project", u"AutoSaveSeconds", 60);
    connect(&autoSaveTimer_, &QTimer::timeout, this, [this] { AutoSave(); });
    // Why a project file is refused or not written, in the interface language.
    SetProjectReasonTranslator(
        [](const QString& key, const QString& english) { return LangText(key, english); });

    // The process id keeps two makers that run at once from overwriting each other's editor
    // document. The path is built once and held, so EndSession can still remove the file without
    // asking the window for its folders.
    scratchDocument_ = main_.Folders.CacheDir + QStringLiteral("ProjectDocument-%1.xml").arg(::getpid());
    // Process ids come round again, so the start time is added: the autosave of an ended run with
    // the same id, say autosave-12-1000, is not taken for that of this session, autosave-12-2000.
    sessionStem_ = QStringLiteral("autosave-%1-%2")
                       .arg(::getpid())
                       .arg(QDateTime::currentMSecsSinceEpoch());
    UpdateButtons();
    RefreshRecentMenu();
    // The offer comes once the window is up. A run that only takes pictures of the window or
    // measures its start has no author to answer it, and leaves nothing to recover: such runs
    // are often ended by a signal, and their projects are no author's work.
    unattended_ = Unattended();
    // A zero timer runs its slot once control is back in the event loop, so the question does not
    // hold up this constructor.
    if (!unattended_) QTimer::singleShot(0, this, [this] { OfferRecovery(); });
}

// Looks at the names of the environment variables alone: one that starts with either prefix marks
// the run as unattended, even when its value is empty or 0.
bool TProjectKeeper::Unattended() {
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    return std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name.startsWith(QLatin1String("QBK_SCREENSHOT")) || name.startsWith(QLatin1String("QBK_EXIT_WHEN_"));
    });
}

// EndSession may already have run by now. A second run does no harm: the autosave name is empty,
// the lock is gone and the scratch document has been removed.
TProjectKeeper::~TProjectKeeper() { EndSession(); }

void TProjectKeeper::EndSession() {
    // A normal end: the open project was kept or given up knowingly.
    autoSaveTimer_.stop();
    // From here on AutoSave refuses to work, so a late timer event or step change cannot write a
    // file that nobody would remove.
    ended_ = true;
    // The autosave goes before the lock does. In the other order, a maker starting in between
    // would find an autosave without a lock and offer it as an orphan.
    DiscardOwnAutosave();
    if (sessionLock_) {
        sessionLock_->unlock();  // removes the lock file
        sessionLock_.reset();
    }
    RemoveFileAt(ScratchDocument());
}

QString TProjectKeeper::AutoSaveFolder() const {
    // Ends in a slash, because file names are appended to it directly.
    return main_.Folders.DraftDir + QStringLiteral("autosave/");
}

QString TProjectKeeper::AutoSaveFile() const {
    // The ending is five characters long. AutoSave and DiscardOwnAutosave rely on that when they
    // chop(5) to get the name of the .origin file beside it.
    return AutoSaveFolder() + sessionStem_ + QStringLiteral(".qbkp");
}

QString TProjectKeeper::ScratchDocument() const { return scratchDocument_; }

// Has to be called after each change of main_.CurrentProject; here that is after a start, a close
// and a finished load.
void TProjectKeeper::UpdateButtons() {
    const bool open = main_.CurrentProject != nullptr;
    Btn_SaveProject->setEnabled(open);
    Btn_SaveProjectAs->setEnabled(open);
}

void TProjectKeeper::Say(const QString& key, const QString& fallback, const QString& file,
                         const QString& reason) {
    // %S takes the file in its readable form and %R the reason; a text without %R leaves the
    // reason out.
    QString text = LangText(key, fallback);
    text.replace(QLatin1String("%S"), DisplayPath(file));
    text.replace(QLatin1String("%R"), reason);
    ShowMessageBox(text, false, 0);
}

QString TProjectKeeper::DisplayName() const {
    // The name typed on the make page comes first, then the file name, then the name of the kind.
    // With no file and no project the result is empty.
    const QString name = main_.PageBuildQBKFile->Edit_BookName->text().trimmed();
    if (!name.isEmpty()) return name;
    if (!projectFile_.isEmpty()) return DisplayPath(CompleteBaseNameOf(projectFile_));
    return main_.CurrentProject ? KindName(main_.CurrentProject->Kind()) : QString();
}

// ---------------------------------------------------------------------------------------------
// The project's state

std::optional<TProjectDescription> TProjectKeeper::Capture(const QString& documentPath) {
    // Gathers one snapshot from the project, the make page, the editing page and the workflow.
    // With a document path it also makes the editor write its pages there; with an empty one no
    // editor call is made. Returns nullopt without a project or when the editor fails to write. As
    // a side effect it sets lastScratchStamp_.
    const TQBK* project = main_.CurrentProject.get();
    if (project == nullptr) return std::nullopt;
    TProjectDescription d;
    d.Kind = project->Kind();
    d.Step = project->Step();
    d.BookName = project->BookName();
    d.AuthorName = project->AuthorName();
    d.Memo = project->Memo();
    d.SortOne = project->SortOne();
    d.SortTwo = project->SortTwo();
    const TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    // The fields as typed are kept beside the project's own names, since the two can differ until
    // the project takes the text over.
    d.NameField = build->Edit_BookName->text();
    d.AuthorField = build->Edit_AuthorName->text();
    // A combo box without a selection reports -1, which is stored as 0.
    d.SortOneIndex = std::max(0, build->Cmb_Sortone->currentIndex());
    d.SortTwoIndex = std::max(0, build->Cmb_SortTwo->currentIndex());
    d.Background = project->Background();
    d.Music = project->Music();
    d.FlashMovie = project->FlashMovie();
    d.Pictures = project->Pictures();
    d.PictureBook = main_.PageEditQBKFile->TxtPageFlash->PicturePaths();
    d.TextFont = main_.TextDocFont;
    d.CoverFont = main_.CoverTextFont;
    d.MagFont = main_.MagTextBoxFont;
    d.BookText = main_.Workflow->HeldTextFile();
    d.EmptyText = main_.Workflow->HeldEmptyText();
    // The small cover of the recent list: the cover snapshot when one was taken, else the first
    // picture the book shows.
    d.Cover = project->Cover();
    // A recorded cover whose file is missing is replaced by the first picture-book page, else the
    // first library picture, else the background. With none of them the path stays empty.
    if (!IsFileAt(d.Cover)) {
        d.Cover = !d.PictureBook.isEmpty() ? d.PictureBook.front()
                  : !d.Pictures.empty()    ? d.Pictures.front().PicName
                                           : d.Background;
    }
    // Comes after the cover is settled, because ScratchFilesOf leaves out whatever the description
    // already names, the cover included.
    d.ScratchFiles = ScratchFilesOf(d);
    // Hashes path, role, size and modification time instead of contents, which keeps frequent
    // calls cheap even with long recordings. A capture rewritten under its old name still changes
    // the stamp through its time.
    QCryptographicHash stamp(QCryptographicHash::Sha256);
    for (const TScratchFile& file : d.ScratchFiles) {
        const QFileInfo info(file.Path);
        stamp.addData(QStringLiteral("%1|%2|%3|%4\n")
                          .arg(file.Path)
                          .arg(file.Kind)
                          .arg(info.size())
                          .arg(info.lastModified().toMSecsSinceEpoch())
                          .toUtf8());
    }
    // No scratch files give an empty stamp, not the hash of nothing, so a project without them
    // adds nothing to the autosave comparison.
    lastScratchStamp_ = d.ScratchFiles.empty() ? QByteArray() : stamp.result();
    if (!documentPath.isEmpty()) {
        // A document left from an earlier call must go first: a picture book writes none, and
        // Fingerprint would otherwise hash the old one as part of this project.
        RemoveFileAt(documentPath);
        // Without an editor the description is still returned and no document exists. A result
        // other than 1 from an editor that is there fails the whole capture, so no project is
        // written with pages missing.
        platform::TQBKMakerCtl* editor = main_.Editor();
        // A picture book is made without the editor.
        if (editor != nullptr && d.Kind != TQBK::kPictureBook && editor->SaveProject(documentPath) != 1)
            return std::nullopt;
    }
    return d;
}

std::vector<TScratchFile> TProjectKeeper::ScratchFilesOf(const TProjectDescription& d) const {
    std::vector<TScratchFile> files;
    const QString folder = main_.Folders.Tmp2Dir;
    // Without a scratch folder the list is empty, even when a recording or captures exist.
    if (folder.isEmpty()) return files;
    // What the description names already goes into the project with it; the cover snapshot is
    // made again at the make step.
    QSet<QString> taken;
    // Empty paths are skipped, since QFileInfo would turn them into the current folder. Absolute
    // paths are compared, so that two spellings of one file, one relative and one absolute, meet
    // in the set.
    for (const QString& path : {d.Background, d.Music, d.Cover, d.FlashMovie, d.BookText, d.EmptyText,
                                folder + QStringLiteral("QBKCover.jpg")})
        if (!path.isEmpty()) taken.insert(QFileInfo(path).absoluteFilePath());
    for (const TTagInfo& picture : d.Pictures) taken.insert(QFileInfo(picture.PicName).absoluteFilePath());
    for (const QString& picture : d.PictureBook) taken.insert(QFileInfo(picture).absoluteFilePath());
    // Takes regular files that are not listed yet and marks them as taken. The first caller
    // therefore fixes the role, which is why recordings and captures are added before the sweep of
    // the folder.
    const auto add = [&](const QString& path, TScratchFile::Role role) {
        const QFileInfo info(path);
        const QString absolute = info.absoluteFilePath();
        if (!info.isFile() || taken.contains(absolute)) return;
        taken.insert(absolute);
        files.push_back({absolute, role});
    };
    TTxtPageAudio* audio = main_.PageEditQBKFile->TxtPageAudio;
    // A recording still being written is not whole yet: the next autosave takes it.
    if (audio->Recording()) taken.insert(QFileInfo(audio->RecordedAudioPath()).absoluteFilePath());
    else if (audio->RecordingUnused()) add(audio->RecordedAudioPath(), TScratchFile::kRecording);
    // The image list counts from 1, so the loop runs from 1 up to and including Count().
    TQBKImageList* captures = main_.PageEditQBKFile->TxtPageVideo->QBKImageList_Capture;
    for (int i = 1; i <= captures->Count(); ++i)
        if (const TQBKImageItem* item = captures->Item(i)) add(item->SourcePath(), TScratchFile::kCapture);
    // The sweep picks up what has no role of its own, hidden files included. Sorting by name keeps
    // the order steady, and with it the stamp, which depends on the order of the files.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        add(info.absoluteFilePath(), TScratchFile::kOther);
    return files;
}

void TProjectKeeper::RestoreScratchFiles(const std::vector<TScratchFile>& files) {
    const QString folder = main_.Folders.Tmp2Dir;
    // The folder must exist before the first rename, and starting a project may have left it
    // missing.
    QDir().mkpath(folder);
    TTxtPageAudio* audio = main_.PageEditQBKFile->TxtPageAudio;
    TQBKImageList* captures = main_.PageEditQBKFile->TxtPageVideo->QBKImageList_Capture;
    for (const TScratchFile& file : files) {
        // Back under its own name in this session's scratch folder.
        QString target = folder + QFileInfo(file.Path).fileName();
        // QFile::rename and QFile::copy do not overwrite, so an old file of that name is removed
        // first, but not when source and target are the same file, which would delete the only
        // copy.
        if (QFileInfo::exists(target) && QFileInfo(target).absoluteFilePath() != QFileInfo(file.Path).absoluteFilePath())
            QFile::remove(target);
        // Moves if possible, copies if not, and as a last resort uses the file where the project
        // was unpacked. The path handed on below then still names an existing file.
        if (!QFile::rename(file.Path, target) && !QFile::copy(file.Path, target)) target = file.Path;
        // Recordings and captures have to be announced to their pages again; other files just need
        // to lie in the folder.
        switch (file.Kind) {
        case TScratchFile::kRecording: audio->AdoptRecording(target); break;
        case TScratchFile::kCapture: captures->AddImg(target, false, 0); break;
        default: break;
        }
    }
}

// SHA-256 over the description and the editor's document. Scratch files are not part of it;
// callers compare lastScratchStamp_, freshly set by this call, beside it. An empty result means
// that nothing could be captured.
QByteArray TProjectKeeper::Fingerprint() {
    const QString document = ScratchDocument();
    const std::optional<TProjectDescription> d = Capture(document);
    if (!d) return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(DescriptionText(*d));
    QFile file(document);
    if (file.open(QIODevice::ReadOnly)) {
        // The page shown is where the author stands, not a change of the book.
        QByteArray bytes = file.readAll();
        // Takes out attributes such as current="3" wherever they occur, so turning from page 3 to
        // page 4 gives the same hash. Other attributes stay in and count as changes.
        static const QRegularExpression current(QStringLiteral(" current=\"-?[0-9]+\""));
        hash.addData(QString::fromUtf8(bytes).remove(current).toUtf8());
    }
    file.remove();
    return hash.result();
}

bool TProjectKeeper::HasUnsavedChanges() {
    // Scratch files are not considered here: a new recording that is not used in the book triggers
    // an autosave but no leave question.
    if (main_.CurrentProject == nullptr) return false;
    return Fingerprint() != savedFingerprint_;
}

void TProjectKeeper::ProjectStarted() {
    // A new project from the menu: nothing to save until it changes.
    projectFile_.clear();
    // The baseline is the state right after the start, with the maker's defaults in place, so an
    // untouched project can be left without a question.
    savedFingerprint_ = Fingerprint();
    savedScratch_ = lastScratchStamp_;
    // Joins both hashes in the same order as AutoSave does when it builds the value to compare
    // with.
    autosavedFingerprint_ = savedFingerprint_ + savedScratch_;
    if (autoSaveSeconds_ > 0 && main_.CurrentProject) autoSaveTimer_.start(autoSaveSeconds_ * 1000);
    UpdateButtons();
}

void TProjectKeeper::ProjectClosed() {
    // While loading, the old project is closed only to make room; the loader removes its autosave
    // and sets the new values itself.
    if (loading_) return;
    autoSaveTimer_.stop();
    projectFile_.clear();
    savedFingerprint_.clear();
    savedScratch_.clear();
    autosavedFingerprint_.clear();
    // Back at the menu the project was given up knowingly (made, saved or discarded).
    DiscardOwnAutosave();
    UpdateButtons();
}

void TProjectKeeper::StepEntered() {
    if (loading_ || main_.CurrentProject == nullptr) return;
    // What a step does by itself (the editing step hands the chosen background to the editor)
    // is no change of the author's: a project without changes stays so.
    if (Fingerprint() == savedFingerprint_) {
        // The baseline is taken again after the pending events, when the step has done its own
        // work. Done at once, it would miss what the step still does, and the next comparison
        // would report a change.
        QTimer::singleShot(0, this, [this] {
            // Checked again because the project may have been closed, or a load begun, between
            // queuing and running.
            if (main_.CurrentProject == nullptr || loading_) return;
            savedFingerprint_ = Fingerprint();
            savedScratch_ = lastScratchStamp_;
            autosavedFingerprint_ = savedFingerprint_ + savedScratch_;
        });
        return;
    }
    // A project that already has changes is saved at each step change, without waiting for the
    // timer.
    AutoSave();
}

void TProjectKeeper::DiscardOwnAutosave() {
    // Only what was written: the keeper may outlive the window's folder values.
    if (writtenAutosave_.isEmpty()) return;
    // Removes the pair that AutoSave wrote: for autosave-12-99.qbkp the second file is
    // autosave-12-99.origin. The name is cleared at the end, so a repeated call returns at once.
    RemoveFileAt(writtenAutosave_);
    QString origin = writtenAutosave_;
    origin.chop(5);
    RemoveFileAt(origin + QStringLiteral(".origin"));
    writtenAutosave_.clear();
}

// ---------------------------------------------------------------------------------------------
// Saving

bool TProjectKeeper::WriteTo(const QString& target, bool tell, bool* leftOutSaid) {
    // Captures afresh and packs the result into target. With tell false, as autosaves call it,
    // failures come back only as false and no message box interrupts the author.
    const QString document = ScratchDocument();
    const std::optional<TProjectDescription> d = Capture(document);
    if (!d) {
        if (tell)
            Say(QStringLiteral("MSG_SAVEPROJECTFAIL"), QStringLiteral("项目无法保存到“%S”：%R"),
                target, LangText(QStringLiteral("PRJ_EDITORNOTWRITTEN"),
                                 QStringLiteral("the page editor could not write its document")));
        return false;
    }
    // A picture book has no editor document, so an empty path is passed instead of a name under
    // which no file was written.
    const TProjectWriteResult result =
        WriteProjectFile(target, *d, d->Kind == TQBK::kPictureBook ? QString() : document);
    RemoveFileAt(document);
    if (!result.Written) {
        if (tell)
            Say(QStringLiteral("MSG_SAVEPROJECTFAIL"), QStringLiteral("项目无法保存到“%S”：%R"),
                target, result.Error);
        return false;
    }
    // Missing source files do not make the save fail: the project is written without them and
    // their names are listed once. leftOutSaid is set to true here and is otherwise left
    // untouched.
    if (!result.LeftOut.isEmpty() && tell) {
        QStringList names;
        for (const QString& path : result.LeftOut) names << DisplayPath(path);
        Say(QStringLiteral("MSG_PROJECTLEFTOUT"),
            QStringLiteral("这些文件已不存在，未存入项目：%S"), names.join(QStringLiteral("; ")));
        if (leftOutSaid) *leftOutSaid = true;
    }
    return true;
}

bool TProjectKeeper::SaveProjectTo(const QString& path) {
    // While a book is being built the project is neither saved nor autosaved nor replaced;
    // SaveProjectAs, AutoSave and OpenProject check the same flag.
    if (main_.CurrentProject == nullptr || main_.Building) return false;
    // Taken before writing and stored as the baseline only after success. A failed save therefore
    // leaves the project marked as changed and its autosave in place.
    const QByteArray fingerprint = Fingerprint();
    if (!WriteTo(path, true)) return false;
    projectFile_ = AbsolutePathOf(path);  // byte for byte
    savedFingerprint_ = fingerprint;
    // WriteTo captured again, so this stamp belongs to the scratch files that went into the file.
    savedScratch_ = lastScratchStamp_;
    autosavedFingerprint_ = fingerprint + savedScratch_;
    RememberRecent(projectFile_);
    // What the autosave held is in the author's file now.
    DiscardOwnAutosave();
    return true;
}

bool TProjectKeeper::SaveProject() {
    if (main_.CurrentProject == nullptr) return false;
    // A project without a file of its own, whether new, opened from a book or restored without an
    // origin, goes through the save dialog.
    return projectFile_.isEmpty() ? SaveProjectAs() : SaveProjectTo(projectFile_);
}

bool TProjectKeeper::SaveProjectAs() {
    if (main_.CurrentProject == nullptr || main_.Building) return false;
    QString name = DisplayName();
    // A project saved before starts beside its file; a new one where the last project was saved
    // or opened, else in the documents folder.
    if (!projectFile_.isEmpty() && IsFolderAt(FolderPartOf(projectFile_)))
        name = FolderPartOf(projectFile_) + u'/' + DisplayPath(CompleteBaseNameOf(projectFile_));
    // An empty path means that the dialog was cancelled. The false returned then also keeps the
    // project open when the question came from MayLeaveProject.
    QString path = SaveFileDialog(&main_, Filter(), name, FileKind::Project);
    if (path.isEmpty()) return false;
    const QString suffix = QStringLiteral(".") + QLatin1String(kProjectSuffix);
    // The suffix is compared without regard to case, so a name ending in it in capitals is kept as
    // typed and not given a second one.
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        path += suffix;
        // The dialog asked about the name it was given, not about this one.
        if (ExistsAt(path) &&
            ShowMessageBox(LangText(QStringLiteral("MSG_REPLACEPROJECT"),
                                    QStringLiteral("“%S”已经存在。要替换它吗？"))
                               .replace(QLatin1String("%S"), DisplayPath(path)),
                           false, 1) != TFrm_MessageBox::kOk)
            return false;
    }
    return SaveProjectTo(path);
}

// ---------------------------------------------------------------------------------------------
// Leaving

bool TProjectKeeper::MayLeaveProject() {
    // True means that the caller may drop the project. No question is asked without a project,
    // during a load or when nothing has changed.
    if (main_.CurrentProject == nullptr || loading_ || !HasUnsavedChanges()) return true;
    TFrm_LeaveProject question(DisplayName(), &main_);
    switch (RunModal(question)) {
    // Saving that fails or is cancelled in the file dialog gives false, so the project stays open
    // and the change is not lost.
    case TFrm_LeaveProject::kSave: return SaveProject();
    case TFrm_LeaveProject::kDiscard: return true;
    default: return false;
    }
}

int TProjectKeeper::AskBeforeClosing() {
    // Three answers: 0 when there was nothing to ask, 1 when the author saved or discarded, -1
    // when the window has to stay open.
    if (main_.CurrentProject == nullptr || !HasUnsavedChanges()) return 0;
    return MayLeaveProject() ? 1 : -1;
}

// ---------------------------------------------------------------------------------------------
// Opening

bool TProjectKeeper::OpenProjectClick() {
    const QString path = OpenFileDialog(&main_, OpenFilter(), FileKind::Project);
    return !path.isEmpty() && OpenProject(path);
}

bool TProjectKeeper::OpenProject(const QString& path) {
    if (main_.Building) return false;
    // Asked before the file is read, so cancelling here leaves the open project untouched.
    if (!MayLeaveProject()) return false;
    if (IsBookFile(path)) return LoadBook(path);
    // The path is made absolute for later saves, so these do not depend on the current folder at
    // that time.
    return Load(path, AbsolutePathOf(path), false);
}

std::function<QString(const QString&)> TProjectKeeper::StartProjectOfKind(int kind, const QString& staging,
                                                                         const QString& folder) {
    // Leave the open project, start one of the kind (this empties the scratch folders), then
    // move the staged files into its work folder.
    TWorkflow* workflow = main_.Workflow;
    if (main_.CurrentProject) {
        workflow->ReturnToTypeMenu();
        // ProjectClosed returns early while loading_ is set, so the old project's autosave has to
        // be removed here.
        DiscardOwnAutosave();
    }
    workflow->Main_FlashFSCommand(QStringLiteral("qbk"), MenuArgumentOf(kind));
    const QString home = main_.Folders.Tmp1Dir + folder;
    // A rename onto an existing folder fails, so the old one is removed first, and the parent
    // folder has to exist.
    QDir(home).removeRecursively();
    QDir().mkpath(main_.Folders.Tmp1Dir);
    // If the move fails, the files stay in the staging folder and base points there, so the
    // project still finds them.
    const QString base = QDir().rename(staging, home) ? home : staging;
    // The returned function translates a staged path into its new place: with staging
    // "c/Opening-7/" and base "t/Project/", "c/Opening-7/a.jpg" becomes "t/Project/a.jpg". Paths
    // outside the staging folder, empty ones included, come back unchanged.
    return [staging, base](const QString& p) { return p.startsWith(staging) ? base + p.mid(staging.size()) : p; };
}

bool TProjectKeeper::IsBookFile(const QString& path) {
    // QFileInfo::suffix gives the part after the last dot, so "a.b.QBK" is a book while "a.qbkp"
    // yields "qbkp" and is loaded as a project.
    return QFileInfo(path).suffix().compare(QLatin1String("qbk"), Qt::CaseInsensitive) == 0;
}

bool TProjectKeeper::LoadBook(const QString& path) {
    // Read into a folder of its own first: a book that is refused changes nothing.
    const QString staging = main_.Folders.CacheDir + QStringLiteral("OpeningBook-%1/").arg(::getpid());
    QDir(staging).removeRecursively();
    const TBookContents book =
        ReadBookForEditing(main_.Folders.AppDir + TWorkflow::ContainerLibraryName(), path, staging);
    if (!book.Read()) {
        QDir(staging).removeRecursively();
        Say(QStringLiteral("MSG_OPENBOOKFAIL"), QStringLiteral("无法打开书籍“%S”：%R"), path,
            BookOpenFaultText(book.Fault));
        return false;
    }
    platform::TQBKMakerCtl* editor = main_.Editor();
    // Checked while the old project is still open: apart from picture books, the pages of each
    // kind are built through the editor, and failing later would cost the author the open project.
    if (editor == nullptr && book.Kind != TQBK::kPictureBook) {
        QDir(staging).removeRecursively();
        Say(QStringLiteral("MSG_OPENBOOKFAIL"), QStringLiteral("无法打开书籍“%S”：%R"), path,
            LangText(QStringLiteral("MSG_NOPAGEEDITOR"), QStringLiteral("页面编辑器无法使用")));
        return false;
    }
    loading_ = true;
    // Resets the flag on each way out, the early returns included.
    const auto done = qScopeGuard([this] { loading_ = false; });
    TWorkflow* workflow = main_.Workflow;
    // The book's files live in the project's work folder from now on.
    const auto moved = StartProjectOfKind(book.Kind, staging, QStringLiteral("Book/"));

    TProjectDescription d;
    d.Kind = book.Kind;
    // Books with text or magazine pages open on step 3, Flash and picture books on step 1; Apply
    // performs the change of step.
    d.Step = book.Kind == TQBK::kTextBook || book.Kind == TQBK::kMagazine ? 3 : 1;
    // Cut to the same limit as the make page's name fields, since the text comes from the book and
    // may be longer.
    d.NameField = book.BookName.left(TPageBuildQBKFile::kNameLimit);
    d.AuthorField = book.AuthorName.left(TPageBuildQBKFile::kNameLimit);
    d.Background = moved(book.Background);
    d.Music = moved(book.Music);
    d.TextFont = main_.TextDocFont;
    d.CoverFont = main_.CoverTextFont;
    d.MagFont = main_.MagTextBoxFont;
    // The category the header keeps one byte of, traced back through the table.
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    // The present selection serves as the fallback when the table is not loaded or the stored byte
    // matches no entry.
    d.SortOneIndex = std::max(0, build->Cmb_Sortone->currentIndex());
    d.SortTwoIndex = std::max(0, build->Cmb_SortTwo->currentIndex());
    if (main_.BookCategories) {
        if (const auto at = StoredCategoryPositions(*main_.BookCategories, book.StoredCategory)) {
            d.SortOneIndex = at->first;
            d.SortTwoIndex = at->second;
        }
    }
    if (book.Kind == TQBK::kTextBook) {
        if (!book.FontName.isEmpty()) d.TextFont.FontName = book.FontName;
        // A family this system lacks stays the book's: the list offers it too.
        QComboBox* families = main_.PageEditQBKFile->TxtPageFont->Cmb_FontNamea;
        // Added before Apply runs, because the selection there ignores a name that the list does
        // not hold.
        if (!book.FontName.isEmpty() && families->findText(book.FontName) < 0) families->addItem(book.FontName);
        if (book.FontSize > 0) d.TextFont.FontSize = static_cast<std::uint8_t>(book.FontSize);
        // Clamped before the cast to one byte: 300 becomes 255, where the bare cast would wrap to
        // 44, and negative values become 0.
        d.TextFont.LineSpace = static_cast<std::uint8_t>(std::clamp(book.LineSpace, 0, 255));
        d.TextFont.CharSpace = static_cast<std::uint8_t>(std::clamp(book.CharSpace, 0, 255));
        d.TextFont.Horizontal = static_cast<std::uint8_t>(book.DisplayMode);
        if (book.HasFontColor) d.TextFont.FontColor = book.FontColor;
    }
    if (book.Kind == TQBK::kFlashBook) d.FlashMovie = moved(book.FlashMovie);
    if (book.Kind == TQBK::kPictureBook)
        for (const QString& picture : book.Pictures) d.PictureBook << moved(picture);

    // The step's lists, the make page and the attribute page first; the editor's pages after.
    // The sorting boxes follow each other: the second level is set once the first one is.
    Apply(d);
    if (d.SortOneIndex < build->Cmb_Sortone->count()) build->Cmb_Sortone->setCurrentIndex(d.SortOneIndex);
    if (d.SortTwoIndex < build->Cmb_SortTwo->count()) build->Cmb_SortTwo->setCurrentIndex(d.SortTwoIndex);

    // Turns false when the editor refuses a page, a picture or the text. The failures are gathered
    // and handled together further down, after the building is done.
    bool filled = true;
    const auto covers = [&] {
        // The covers as the book shows them, over the default ones the new project placed.
        for (const auto& [page, picture, left] :
             {std::tuple{0, moved(book.FrontCover), 440}, std::tuple{1, moved(book.BackCover), 0}}) {
            // A book without this cover keeps the default one that the new project placed.
            if (picture.isEmpty()) continue;
            editor->GotoPage(page);
            // The default objects are removed first, so the cover does not lie over them. A spread
            // is two halves of 440 by 630: the front cover goes on the right half of page 0 (left
            // = 440), the back cover on the left half of page 1 (left = 0).
            editor->RemoveAllTag(page);
            if (editor->AddImage(picture, static_cast<std::int16_t>(left), 0, 440, 630, 0) != 1) filled = false;
        }
    };
    if (book.Kind == TQBK::kTextBook) {
        covers();
        filled = filled && workflow->ImportBookText(book.Text);
    } else if (book.Kind == TQBK::kMagazine) {
        covers();
        // Each page holds its picture, a half of it on each side.
        for (qsizetype i = 0; i + 1 < book.Pictures.size(); i += 2) {
            // The present total is the number of the next page, so new pages go to the end, behind
            // the two covers. Pictures 0 and 1 make the first such page, 2 and 3 the next.
            const int page = editor->GetTotalPage();
            if (editor->InsertPage(page) != page) {
                filled = false;
                break;
            }
            editor->GotoPage(page);
            // The short circuit stops placing pictures after the first failure, and filled cannot
            // turn true again.
            filled = filled && editor->AddImage(moved(book.Pictures[i]), 0, 0, 440, 630, 0) == 1 &&
                     editor->AddImage(moved(book.Pictures[i + 1]), 440, 0, 440, 630, 0) == 1;
        }
        // The strip counts the pages without the two covers: a total of 5 gives 3. Page 2 is the
        // first inner page and is shown if there is one, else page 0.
        workflow->RebuildPageStrip(std::max(0, editor->GetTotalPage() - 2));
        editor->GotoPage(editor->GetTotalPage() > 2 ? 2 : 0);
        workflow->FrameCurrentSpread();
    } else if (book.Kind == TQBK::kFlashBook) {
        main_.CurrentProject->SetFlashMovie(d.FlashMovie);
        filled = editor->AddFlashQBK(d.FlashMovie) == 1;
    }
    if (filled && editor != nullptr && book.Kind != TQBK::kPictureBook) {
        // The pages just built are where the author starts, not steps to undo.
        const QString document = ScratchDocument();
        // Writing the document and opening it again also proves that the editor can read back what
        // was built; a failure in either counts as not filled.
        filled = editor->SaveProject(document) == 1 && editor->OpenProject(document) == 1;
        QFile::remove(document);
        if (book.Kind == TQBK::kMagazine || book.Kind == TQBK::kTextBook) {
            workflow->RebuildPageStrip(std::max(0, editor->GetTotalPage() - 2));
            editor->GotoPage(editor->GetTotalPage() > 2 ? 2 : 0);
            workflow->FrameCurrentSpread();
        }
    }
    if (!filled) {
        workflow->ReturnToTypeMenu();
        Say(QStringLiteral("MSG_OPENBOOKFAIL"), QStringLiteral("无法打开书籍“%S”：%R"), path,
            BookOpenFaultText(TBookOpenFault::Damaged));
        return false;
    }
    workflow->UpdateUndoButtons();
    // A project of its own: saving it asks for a project file, the book stays as it is.
    projectFile_.clear();
    // projectFile_ is empty and the finished pages are the baseline, so the opened book counts as
    // unchanged until the author edits it.
    savedFingerprint_ = Fingerprint();
    savedScratch_ = lastScratchStamp_;
    autosavedFingerprint_ = savedFingerprint_ + savedScratch_;
    if (autoSaveSeconds_ > 0) autoSaveTimer_.start(autoSaveSeconds_ * 1000);
    UpdateButtons();
    if (book.Kind == TQBK::kMagazine)
        Say(QStringLiteral("MSG_MAGAZINEPAGESFLAT"),
            QStringLiteral("“%S”的每一页都已成为一张图片：其中的文字和对象不能再单独编辑。"), path);
    return true;
}

// The final return covers values outside the enumeration. The switch has no default, so a compiler
// can warn when a new fault gets no text here.
QString TProjectKeeper::BookOpenFaultText(TBookOpenFault fault) {
    switch (fault) {
    case TBookOpenFault::None: return {};
    case TBookOpenFault::NoLibrary:
        return LangText(QStringLiteral("MSG_BOOKFAULT_LIBRARY"), QStringLiteral("无法载入书籍程序库"));
    case TBookOpenFault::NotABook:
        return LangText(QStringLiteral("MSG_BOOKFAULT_NOTABOOK"), QStringLiteral("它不是 QBK 书籍，或者无法读取"));
    case TBookOpenFault::Damaged:
        return LangText(QStringLiteral("MSG_BOOKFAULT_DAMAGED"), QStringLiteral("书籍已经损坏"));
    case TBookOpenFault::UnknownKind:
        return LangText(QStringLiteral("MSG_BOOKFAULT_KIND"), QStringLiteral("QBK Maker 不制作这种书籍"));
    case TBookOpenFault::NotAMovie:
        return LangText(QStringLiteral("MSG_BOOKFAULT_NOTMOVIE"), QStringLiteral("书中的文件不是 Flash 动画"));
    case TBookOpenFault::FolderNotMade:
        return LangText(QStringLiteral("MSG_BOOKFAULT_FOLDER"), QStringLiteral("无法写入临时文件夹"));
    }
    return {};
}

// path is the file that is read, ownFile the one later saves go to. They differ for an autosave,
// where ownFile is the author's project, or empty if it was never saved.
bool TProjectKeeper::Load(const QString& path, const QString& ownFile, bool fromAutosave) {
    // Taken apart into a folder of its own first: a file that is refused changes nothing.
    const QString staging = main_.Folders.CacheDir + QStringLiteral("Opening-%1/").arg(::getpid());
    // Cleared first, because an interrupted load of an earlier process with the same id may have
    // left files there.
    QDir(staging).removeRecursively();
    const TProjectReadResult read = ReadProjectFile(path, staging);
    if (!read.Read) {
        QDir(staging).removeRecursively();
        Say(QStringLiteral("MSG_OPENPROJECTFAIL"), QStringLiteral("无法打开“%S”：%R"), path, read.Error);
        return false;
    }
    // Set before the old project is closed, so that neither its closing nor the start of the new
    // one reaches the keeper's callbacks.
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    TWorkflow* workflow = main_.Workflow;
    const auto moved = StartProjectOfKind(read.Description.Kind, staging, QStringLiteral("Project/"));
    TProjectDescription d = read.Description;
    // Each path in the description still points into the staging folder, which has just been
    // moved, so all of them are translated before anything uses them.
    for (QString* p : {&d.Background, &d.Music, &d.Cover, &d.FlashMovie, &d.BookText, &d.EmptyText})
        *p = moved(*p);
    for (TTagInfo& picture : d.Pictures) picture.PicName = moved(picture.PicName);
    for (QString& picture : d.PictureBook) picture = moved(picture);
    for (TScratchFile& file : d.ScratchFiles) file.Path = moved(file.Path);

    // The editor reads its pages before Apply, which enters the saved step and so needs them in
    // place. Projects without a document, such as picture books, skip this.
    if (!read.EditorDocument.isEmpty()) {
        platform::TQBKMakerCtl* editor = main_.Editor();
        if (editor == nullptr || editor->OpenProject(moved(read.EditorDocument)) != 1) {
            workflow->ReturnToTypeMenu();
            Say(QStringLiteral("MSG_OPENPROJECTFAIL"), QStringLiteral("无法打开“%S”：%R"), path,
                LangText(QStringLiteral("PRJ_EDITORNOTREAD"),
                         QStringLiteral("the page editor could not read its document")));
            return false;
        }
    }
    Apply(d);
    // Comes after the project start, which empties the scratch folders and would take restored
    // files with it, and before the baseline below, so that the scratch stamp covers them.
    RestoreScratchFiles(d.ScratchFiles);
    projectFile_ = ownFile;
    // Taken from the state as loaded, not from the file, so whatever the pages adjust while they
    // are filled does not count as a change.
    savedFingerprint_ = Fingerprint();
    savedScratch_ = lastScratchStamp_;
    autosavedFingerprint_ = savedFingerprint_ + savedScratch_;
    // A restored autosave holds changes the author's own file does not.
    if (fromAutosave) savedFingerprint_.clear();
    // The cleared fingerprint above makes a restored project count as changed, so leaving it asks
    // for a save.
    if (autoSaveSeconds_ > 0) autoSaveTimer_.start(autoSaveSeconds_ * 1000);
    // Autosaves are kept out of the recent list, since their file is removed right after the
    // restore.
    if (!fromAutosave) RememberRecent(ownFile);
    UpdateButtons();
    return true;
}

void TProjectKeeper::Apply(const TProjectDescription& d) {
    // Needs a project that was just started, with empty lists: pictures are added to what is
    // there, not put in its place.
    TQBK& project = *main_.CurrentProject;
    project.SetBookName(d.BookName);
    project.SetAuthorName(d.AuthorName);
    project.SetMemo(d.Memo);
    project.SetSortOne(d.SortOne);
    project.SetSortTwo(d.SortTwo);
    project.SetBackground(d.Background);
    project.SetMusic(d.Music);
    project.SetFlashMovie(d.FlashMovie);
    TPageBackgroundSet* background = main_.PageBackgroundSet;
    background->edtimg->setText(d.Background);
    background->edtmusic->setText(DisplayPath(d.Music));

    // The picture library, in both of its lists, turned as saved.
    TPagePictureStoreHouse* store = main_.PagePictureStore;
    TQBKImageList* magLib = main_.PageEditQBKFile->TxtPageMagPicture->QBKImageList_MagLib;
    for (const TTagInfo& picture : d.Pictures) {
        // A negative index means that the project did not take the picture. It is then left out of
        // both lists too, so the lists and the project hold the same pictures.
        const int index = project.AddPicture(picture.PicName);
        if (index < 0) continue;
        if (picture.Rotate != 0) project.RotatePicture(index, picture.Rotate);
        // The lists take quarter turns where the project takes degrees: 270 is passed on as 3.
        store->QBKImageList_Tag->AddImg(picture.PicName, false, picture.Rotate / 90);
        magLib->AddImg(picture.PicName, false, picture.Rotate / 90);
    }
    // A picture book's list.
    TTxtPageFlash* flash = main_.PageEditQBKFile->TxtPageFlash;
    // The tree is the parent of each new item and owns it.
    for (const QString& picture : d.PictureBook) {
        SetPictureBookItem(new QTreeWidgetItem(flash->List_eBOOKPicLib), picture);
    }
    if (!d.PictureBook.isEmpty())
        flash->Lab_eBOOKPageNOa->setText(QStringLiteral("0/%1").arg(d.PictureBook.size()));

    // Text attributes, in the records and on the attribute page.
    main_.TextDocFont = d.TextFont;
    main_.CoverTextFont = d.CoverFont;
    main_.MagTextBoxFont = d.MagFont;
    TTxtPageFont* font = main_.PageEditQBKFile->TxtPageFont;
    // Selects a text only if the list has it; otherwise the box keeps its selection, while the
    // record still gets the saved value further down.
    const auto choose = [](QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        if (at >= 0) box->setCurrentIndex(at);
    };
    choose(font->Cmb_FontNamea, d.TextFont.FontName);
    choose(font->Cmb_FontSizea, QString::number(d.TextFont.FontSize));
    choose(font->Cmb_LindeSpace, QString::number(d.TextFont.LineSpace));
    choose(font->Cmb_CharSpace, QString::number(d.TextFont.CharSpace));
    font->suiColorBox1->Select(d.TextFont.FontColor);
    (d.TextFont.Horizontal != 0 ? font->rg_dispmode_Heng : font->rg_dispmode_Shu)->setChecked(true);
    // The lists' handlers wrote the records as they changed: the saved values stand.
    main_.TextDocFont = d.TextFont;
    // Hands the saved text files back to the workflow, from which Capture reads them as BookText
    // and EmptyText.
    main_.Workflow->SetHeldTextFiles(d.BookText, d.EmptyText);

    // The make page.
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    // The first box goes before the second, whose entries depend on it. The count is checked
    // because the lists may be shorter than when the project was saved.
    if (d.SortOneIndex < build->Cmb_Sortone->count()) build->Cmb_Sortone->setCurrentIndex(d.SortOneIndex);
    if (d.SortTwoIndex < build->Cmb_SortTwo->count()) build->Cmb_SortTwo->setCurrentIndex(d.SortTwoIndex);
    build->Edit_BookName->setText(d.NameField);
    build->Edit_AuthorName->setText(d.AuthorField);

    // The step it was saved on.
    const int step = std::clamp(d.Step, 1, d.Kind == TQBK::kFlashBook || d.Kind == TQBK::kPictureBook ? 2 : 4);
    TWorkflow* workflow = main_.Workflow;
    // step has been clamped to what the kind offers, 1 to 2 for Flash and picture books and 1 to 4
    // for the others, so a saved 0 opens step 1 and a 9 in a magazine opens step 4.
    switch (d.Kind) {
    case TQBK::kTextBook: workflow->GoTextStep(step); break;
    case TQBK::kMagazine: workflow->GoMagazineStep(step); break;
    case TQBK::kFlashBook: workflow->GoFlashStep(step); break;
    default: workflow->GoPictureStep(step); break;
    }
    workflow->UpdateUndoButtons();
}

// ---------------------------------------------------------------------------------------------
// Recent projects

QStringList TProjectKeeper::RecentProjects() const {
    const platform::ProfileFile config(PathOf(main_.Folders.WrittenConfig));
    QStringList files;
    for (int i = 1; i <= kRecentCount; ++i) {
        const std::u16string key = u"File" + QString::number(i).toStdU16String();
        const QString file = PathFromConfig(QString::fromStdU16String(config.ReadString(kRecentSection, key.c_str(), u"")));
        // Empty slots and repeated entries are skipped, so the list can be shorter than
        // kRecentCount and holds each path once.
        if (!file.isEmpty() && !files.contains(file)) files << file;
    }
    return files;
}

void TProjectKeeper::RememberRecent(const QString& path) {
    QStringList files = RecentProjects();
    // Removing before prepending moves a known project to the front instead of listing it twice: C
    // opened from A, B, C gives C, A, B.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentCount) files.removeLast();
    platform::ProfileFile config(PathOf(main_.Folders.WrittenConfig));
    // Writes every slot, the unused ones as empty text, so no old entry survives when the list has
    // become shorter.
    for (int i = 1; i <= kRecentCount; ++i) {
        const std::u16string key = u"File" + QString::number(i).toStdU16String();
        config.WriteString(kRecentSection, key.c_str(),
                           i <= files.size() ? PathForConfig(files[i - 1]).toStdU16String() : std::u16string());
    }
    RefreshRecentMenu();
}

void TProjectKeeper::RefreshRecentMenu() {
    Menu_RecentProjects->clear();
    QAction* open = Menu_RecentProjects->addAction(
        LangText(QStringLiteral("Main_Btn_OpenProjectFile"), QStringLiteral("打开项目文件…")));
    open->setObjectName(QStringLiteral("Action_OpenProjectFile"));
    connect(open, &QAction::triggered, this, [this] { OpenProjectClick(); });
    const QStringList files = RecentProjects();
    if (!files.isEmpty()) Menu_RecentProjects->addSeparator();
    for (const QString& file : files) {
        // Name, kind, date and a small cover; a file that went away is shown disabled.
        const TProjectSummary summary = ReadProjectSummary(file);
        // Falls back to the file name when the name field is blank or the summary could not be
        // read.
        QString name = summary.Description.NameField.trimmed();
        if (name.isEmpty()) name = DisplayPath(CompleteBaseNameOf(file));
        QString text = name;
        if (summary.Read) {
            text += QStringLiteral("  (%1, %2)")
                        .arg(KindName(summary.Description.Kind),
                             summary.Description.SavedAt.toLocalTime().toString(
                                 QStringLiteral("yyyy-MM-dd HH:mm")));
        }
        QAction* action = Menu_RecentProjects->addAction(text);
        action->setToolTip(DisplayPath(file));
        action->setData(file);
        QImage cover;
        // Missing or unreadable cover data leaves the entry without an icon.
        if (cover.loadFromData(summary.CoverJpeg)) action->setIcon(QIcon(QPixmap::fromImage(cover)));
        action->setEnabled(summary.Read);
        // The path is captured by value, because the list it comes from is gone by the time the
        // entry is chosen.
        connect(action, &QAction::triggered, this, [this, file] { OpenProject(file); });
    }
}

// ---------------------------------------------------------------------------------------------
// Autosave and recovery

bool TProjectKeeper::AutoSave() {
    // Returns true only when a new autosave was written. The flags keep it from running in
    // unattended runs, after the session's end, during a build or on a project that is half
    // loaded.
    if (unattended_ || ended_ || main_.CurrentProject == nullptr || main_.Building || loading_) return false;
    const QString file = AutoSaveFile();
    if (file.isEmpty()) return false;
    const QByteArray fingerprint = Fingerprint();
    // The scratch files (a recording, captures) count too: they are lost in a crash.
    const QByteArray whole = fingerprint + lastScratchStamp_;
    // Nothing changed since the last autosave and its file is still there. If the file was deleted
    // meanwhile, it is written again.
    if (whole == autosavedFingerprint_ && ExistsAt(file)) return false;
    // A project the author has saved and not changed since needs no rescue.
    if (fingerprint == savedFingerprint_ && lastScratchStamp_ == savedScratch_) {
        // Remembered although no file is written, and the older autosave goes too: it holds a
        // state that the author has since saved or taken back.
        autosavedFingerprint_ = whole;
        DiscardOwnAutosave();
        return false;
    }
    QDir().mkpath(AutoSaveFolder());
    // This session's lock, taken before its first autosave: the autosave is an orphan only once
    // the lock's process is gone.
    if (!sessionLock_) {
        sessionLock_ = std::make_unique<QLockFile>(AutoSaveFolder() + sessionStem_ + QStringLiteral(".lock"));
        // With 0 a lock does not grow stale by age, so a session may run for days. QLockFile still
        // takes over a lock whose process no longer exists, which is what OfferRecovery builds on.
        sessionLock_->setStaleLockTime(0);
        // Does not wait. On failure the object is dropped, so the next autosave tries to lock
        // again.
        if (!sessionLock_->tryLock(0)) sessionLock_.reset();
    }
    // Without its lock another maker started meanwhile would take the autosave for an orphan.
    if (!sessionLock_) return false;
    if (!WriteTo(file, false)) return false;
    // Set only after a successful write, so DiscardOwnAutosave touches nothing that this session
    // did not write.
    writtenAutosave_ = file;
    QString origin = file;
    // The .origin file holds the path of the author's own project as raw bytes, or nothing for one
    // that was never saved. OfferRecovery passes it to Load as the file for later saves.
    origin.chop(5);
    QFile originFile(origin + QStringLiteral(".origin"));
    if (originFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) originFile.write(platform::PathBytesFromQString(projectFile_));
    autosavedFingerprint_ = whole;
    return true;
}

bool TProjectKeeper::OfferRecovery() {
    QDir folder(AutoSaveFolder());
    const QFileInfoList saves =
        folder.entryInfoList({QStringLiteral("autosave-*.qbkp")}, QDir::Files, QDir::Time);
    // Sorted by time, the newest first. The loop ends with the first one restored; older ones stay
    // for the next start.
    for (const QFileInfo& save : saves) {
        const QString stem = save.absolutePath() + u'/' + save.completeBaseName();
        // This session may already have an autosave of its own by the time the offer runs.
        if (save.absoluteFilePath() == AutoSaveFile()) continue;
        // Still locked: another maker that is running owns it.
        QLockFile lock(stem + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        // Taking the lock succeeds when its process is gone, which marks the autosave as an
        // orphan. A missing lock file counts as an orphan as well.
        if (ExistsAt(lock.fileName()) && !lock.tryLock(0)) continue;
        QFile originFile(stem + QStringLiteral(".origin"));
        const QString origin =
            originFile.open(QIODevice::ReadOnly) ? platform::QStringFromPathBytes(originFile.readAll()) : QString();
        originFile.close();
        // Reads just the summary for the question; the project is unpacked only if the author
        // agrees.
        const TProjectSummary summary = ReadProjectSummary(save.absoluteFilePath());
        QString name = summary.Description.NameField.trimmed();
        if (name.isEmpty() && !origin.isEmpty()) name = DisplayPath(CompleteBaseNameOf(origin));
        if (name.isEmpty()) name = KindName(summary.Description.Kind);
        // The save time stored in the project is preferred, with the file's own time as a stand-by
        // when it is not valid.
        const QDateTime at = summary.Description.SavedAt.isValid() ? summary.Description.SavedAt
                                                                  : save.lastModified();
        const QString text =
            LangText(QStringLiteral("MSG_RESTOREPROJECT"),
                     QStringLiteral("QBK Maker 没有正常关闭。要恢复 %T 保存的“%S”吗？"))
                .replace(QLatin1String("%S"), name)
                .replace(QLatin1String("%T"), at.toLocalTime().toString(QStringLiteral("HH:mm")));
        bool restored = false;
        if (ShowMessageBox(text, false, 1) == TFrm_MessageBox::kOk)
            restored = Load(save.absoluteFilePath(), origin, true);
        // Offered once: restored into this session (whose autosave takes over) or declined.
        RemoveFileAt(save.absoluteFilePath());
        RemoveFileAt(originFile.fileName());
        // Released after the autosave and its origin are gone, so another maker cannot pick them
        // up in between.
        lock.unlock();
        RemoveFileAt(lock.fileName());
        if (restored) {
            // The restored state now exists only in memory, so it is written at once under this
            // session's name and lock.
            AutoSave();
            return true;
        }
    }
    return false;
}

}  // namespace maker
