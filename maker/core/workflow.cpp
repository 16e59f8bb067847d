/*
 * Takes a book from the type menu through numbered steps to a written file, a draft or an upload.
 * A menu command creates the project; the Go...Step methods then switch pages after EnterStep has
 * done the shared work, and step 0 returns to the menu. The project, the building flag and the
 * strip position live in the main window and are shared with its pages, while the imported text
 * file, its laid-out style and the strip buttons are kept here. The editor holds the pages, so the
 * strip and undo buttons are refreshed from it. It can be null, and callers test for that.
 */
#include "workflow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "book_library.h"
#include "color_box.h"
#include "dialogs.h"
#include "file_utils.h"
#include "frm_base.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "frm_book_made.h"
#include "frm_text_import.h"
#include "text_import.h"
#include "lang_text.h"
#include "pages/page_background_set.h"
#include "pages/page_build_qbk.h"
#include "pages/page_edit_qbk.h"
#include "pages/page_picture_store.h"
#include "pages/page_select_type.h"
#include "pages/txt_page_audio.h"
#include "pages/txt_page_flash.h"
#include "pages/txt_page_video.h"
#include "pages/txt_page_font.h"
#include "pages/txt_page_seal.h"
#include "pages/txt_page_import.h"
#include "media/picture_check.h"
#include "pages/txt_page_textbox.h"
#include "pages/text_box_tools.h"
#include "platform/file_io.h"
#include "platform/language.h"
#include "platform/qstring_path.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "platform/registry_store.h"
#include "reader_layout.h"
#include "snapshot_flash.h"
#include "tbook_type.h"
#include "tqbk.h"
#include "widgets.h"
#include "media/file_names.h"

namespace maker {
namespace {

// Both keys are read for a value called Path. This one is looked up under the current user and the
// next under the local machine, so a program registered in the other root is not found.
constexpr std::u16string_view kReaderKey = u"Software\\Ombrevix\\Tolvo\\Reader";
constexpr std::u16string_view kRelaydockKey = u"SOFTWARE\\Ombrevix\\Relaydock";
// Equals the distance between two strip buttons, 48 pixels of button and 2 of gap, so one click on
// a scroll arrow moves the strip by one button. Change it together with the geometry in
// AddStripButton.
constexpr int kStripStep = 50;
// A single-file book (a Flash book) is its header followed by the movie.
constexpr qint64 kSingleFileHeaderBytes = 348;

// Holds the replaceable process starter. It comes back by reference so that SetProcessStarter can
// swap it in place, and as a function-local static it exists from the first call on. Empty means
// that real processes are started.
ProcessStarter& Starter() {
    static ProcessStarter starter;
    return starter;
}

// Same arrangement for opening web addresses. While it is empty the help command uses the
// desktop's own handler; BookMade also hands the current value on to its dialog.
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

// Starts the program and does not wait for it. With no replacement starter set the process is
// detached, so it outlives this program, and whether it started is not reported to the caller.
void StartProcess(const QString& program, const QStringList& arguments) {
    if (Starter()) {
        Starter()(program, arguments);
        return;
    }
    QProcess::startDetached(program, arguments);
}

// The length is passed along, so the text need not end in a zero and may hold one. The result owns
// its characters and does not depend on the argument afterwards.
QString FromU16(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A book file of that name in the folder, whatever the letter case of the name: the reader and
// the author's eye take Views.qbk and Views.QBK for one book.
bool BookFileExists(const QString& folder, const QString& fileName) {
    // Hidden and system entries are listed too, because a name taken by one of them is just as
    // taken. The folder is listed and compared name by name, since asking the file system for one
    // exact name would miss another letter case.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(names.begin(), names.end(), [&fileName](const QString& existing) {
        return existing.compare(fileName, Qt::CaseInsensitive) == 0;
    });
}

// A magazine and a picture book start in the category made for them ("Magazines and albums":
// lifestyle magazines, photo albums) where the category file has it; other kinds start at the
// first entry.
void SelectKindCategory(TFrmMain& main, int kind) {
    // The categories may not be loaded, and then both lists stay as they are. Text and Flash books
    // leave here too, so the lists keep their present choice for them.
    const TBookType* categories = main.BookCategories.get();
    TPageBuildQBKFile* build = main.PageBuildQBKFile;
    if (categories == nullptr || (kind != TQBK::kMagazine && kind != TQBK::kPictureBook)) return;
    constexpr std::int32_t kAlbums = 9;
    // A magazine looks for second-level id 901 and a picture book for 902, both under first-level
    // id 9. The ids are searched for and not taken as list positions, so the order of the category
    // file does not matter.
    const std::int32_t wanted = kind == TQBK::kMagazine ? 901 : 902;
    for (int first = 0; first < build->Cmb_Sortone->count(); ++first) {
        if (categories->FirstLevelId(first) != kAlbums) continue;
        build->Cmb_Sortone->setCurrentIndex(first);  // fills the second list
        // This count must be read after the first list has changed, because that change refills
        // the second list. If the wanted id is absent, the second list stays at whatever entry the
        // refill left.
        for (int second = 0; second < build->Cmb_SortTwo->count(); ++second)
            if (categories->SecondLevelId(first, second) == wanted) build->Cmb_SortTwo->setCurrentIndex(second);
        return;
    }
}

}  // namespace

// Returns the previous starter so that a caller can put it back later. Setting an empty one brings
// back the real process start.
ProcessStarter SetProcessStarter(ProcessStarter starter) {
    return std::exchange(Starter(), std::move(starter));
}

// Works like SetProcessStarter: the old opener is handed back, and an empty one restores the
// desktop handler for the help command.
UrlOpener SetUrlOpener(UrlOpener opener) { return std::exchange(Opener(), std::move(opener)); }

// One list serves both the check in FilterBookName and the message in NamesGiven, so what is
// refused and what the author is told cannot drift apart. The reference stays valid until the
// program ends.
const QString& ForbiddenBookNameChars() {
    static const QString chars = QStringLiteral("~!@#$%^&*_:\";'<>?,./\\|");
    return chars;
}

// Trims the text and takes out each forbidden character wherever it occurs. The reported character
// is the first in the order of the forbidden list, not of the text: "a?b:c" gives "abc" and
// reports ":" because ":" stands before "?" in the list. The output is written only if it is
// empty, so callers pass an empty string and can read "still empty" as "nothing forbidden found".
// Null is accepted when the character is not wanted.
QString FilterBookName(const QString& text, QString* offending) {
    QString t = text.trimmed();
    for (const QChar c : ForbiddenBookNameChars()) {
        if (t.contains(c)) {
            if (offending != nullptr && offending->isEmpty()) *offending = c;
            t.remove(c);
        }
    }
    return t;
}

QString HelpAddress(const QString& configured, const QString& appDir) {
    const QString address = configured.trimmed();
    if (address.isEmpty() || !QUrl(address).scheme().isEmpty() || QDir::isAbsolutePath(address)) return address;
    // "help/help_GB.html" is a file of the program folder, not the web server "help".
    const QString local = QDir(appDir).absoluteFilePath(address);
    return IsFileAt(local) ? QUrl::fromLocalFile(local).toString() : address;
}

// Goes by the file name's suffix alone, in either letter case, so "song.mp3" gives 1. Zero means
// an unlisted suffix; MakeBook then leaves the editor's music type untouched but still passes the
// file.
int MusicTypeOf(const QString& path) {
    const QString extension = SuffixOf(path).toUpper();
    if (extension == QLatin1String("MP3")) return 1;
    if (extension == QLatin1String("WMA")) return 2;
    if (extension == QLatin1String("MID")) return 3;
    return 0;
}

// The main window is both the parent, which deletes this object, and the source of the controls
// used here. The strip buttons must be created first, because skinning, hints and Connect all
// reach for them.
TWorkflow::TWorkflow(TFrmMain& main) : QObject(&main), main_(main) {
    CreateStripControls();
    // The strip's buttons are made after the window took its language and skin.
    ApplyFormSkin(main_.Panel_PageControl);
    // These hints replace the plain captions that CreateStripControls set, now looked up in the
    // interface language with the Chinese text as the fallback.
    Btn_Undo->SetHint(LangText(QStringLiteral("Main_Btn_Undo"), QStringLiteral("撤销")));
    Btn_Redo->SetHint(LangText(QStringLiteral("Main_Btn_Redo"), QStringLiteral("重做")));
    Connect();
}

TWorkflow::~TWorkflow() = default;

// Callers put this directly behind the program folder's path, so that path has to end with a
// separator.
QString TWorkflow::ContainerLibraryName() { return QStringLiteral("libOmbrevix.so"); }

void TWorkflow::CreateStripControls() {
    // Each button as large as its skin picture, the strip's view 402 wide between the arrows.
    QWidget* bar = main_.Panel_PageControl;
    // Makes a button as a child of the bar, which therefore owns and deletes it. The keyword is
    // passed on as the second name that Named takes.
    const auto button = [bar](const char* name, const char* keyword, const QString& caption,
                              const QRect& geometry) {
        auto* b = Named(new TsuiImageButton(bar), name, QLatin1String(keyword));
        b->setText(caption);
        b->setGeometry(geometry);
        return b;
    };
    // Left to right: undo and redo, delete and append, the cover, the strip between its two
    // scroll buttons, the back cover (sizes of the skin pictures).
    Btn_Undo = button("Btn_Undo", "Undo", QStringLiteral("撤销"), QRect(0, 5, 26, 22));
    Btn_Redo = button("Btn_Redo", "Redo", QStringLiteral("重做"), QRect(28, 5, 26, 22));
    Btn_DeletePage = button("Btn_DeletePage", "DeletePage", QStringLiteral("删除"), QRect(64, 5, 26, 22));
    Btn_AddPage = button("Btn_AddPage", "AppendPage", QStringLiteral("添加"), QRect(92, 5, 26, 22));
    // The cover buttons are wide enough for "Back cover" whole.
    suiImageButton63 = button("suiImageButton63", "Cover", QStringLiteral("封面"), QRect(122, 5, 66, 22));
    suiImageButton66 = button("suiImageButton66", "TurnPagePrior", QStringLiteral("<"), QRect(192, 5, 22, 22));
    Panel3 = Named(new QWidget(bar), "Panel3");
    Panel3->setGeometry(218, 5, 388, 22);
    // Both scroll bars are switched off for the eye only. The horizontal one still holds the
    // position and range, and ScrollStripTo and RefreshStripMetrics work through it.
    PageScroll = Named(new QScrollArea(Panel3), "PageScroll");
    PageScroll->setGeometry(0, 0, 388, 22);
    PageScroll->setFrameShape(QFrame::NoFrame);
    PageScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent, because setWidget hands its ownership to the scroll area. The
    // strip buttons become its children later, so they move along when the area scrolls.
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("PageScrollContent"));
    strip->resize(388, 22);
    PageScroll->setWidget(strip);
    // The frame that marks the current spread shares its parent with the buttons, so it uses their
    // coordinates and scrolls with them. It stays hidden until FrameStripButton places it.
    Shape_PageButton = Named(new QFrame(strip), "Shape_PageButton");
    Shape_PageButton->setFrameShape(QFrame::Box);
    Shape_PageButton->setStyleSheet(QStringLiteral("color: #1b679b;"));
    Shape_PageButton->hide();
    suiImageButton65 = button("suiImageButton65", "TurnPageNext", QStringLiteral(">"), QRect(610, 5, 22, 22));
    suiImageButton64 = button("suiImageButton64", "backCover", QStringLiteral("封底"), QRect(636, 5, 66, 22));
    // Both start disabled because there is nothing to undo yet. UpdateUndoButtons enables them
    // when the editor reports a step it can take back or repeat.
    for (TsuiImageButton* b : {Btn_Undo, Btn_Redo}) {
        b->SetHint(b->text());
        b->setEnabled(false);
    }
    // Hidden until a menu command decides whether page insertion and removal are offered.
    Btn_DeletePage->hide();
    Btn_AddPage->hide();
}

void TWorkflow::Connect() {
    // Runs once, at the end of the constructor. The connections name this object as their
    // receiver, so Qt drops them when it is destroyed and no lambda runs on a dead object.
    connect(main_.PageSelectType, &TPageSelectType::MenuCommand, this,
            &TWorkflow::Main_FlashFSCommand);
    // The step buttons of the different book kinds share one handler. The button itself is passed
    // along, and StepButtonClick reads the step from its tag and the book kind from its panel and
    // the project.
    for (TsuiImageButton* b : {main_.Btn_Text_Background, main_.Btn_Text_SetAttri,
                               main_.Btn_Text_Edit, main_.Btn_Text_MakeQBK,
                               main_.Btn_Mag_background, main_.Btn_Mag_PicLib, main_.Btn_Mag_Edit,
                               main_.Btn_Mag_MakeQBK, main_.Btn_flash_Edit,
                               main_.Btn_flash_MakeQBK})
        connect(b, &QAbstractButton::clicked, this, [this, b] { StepButtonClick(b); });
    connect(main_.Btn_Next, &QAbstractButton::clicked, this, &TWorkflow::Btn_NextClick);
    connect(main_.Btn_Prior, &QAbstractButton::clicked, this, &TWorkflow::Btn_PriorClick);
    connect(main_.suiImageButton67, &QAbstractButton::clicked, this,
            &TWorkflow::suiImageButton67Click);
    connect(main_.PageControl, &QStackedWidget::currentChanged, this,
            &TWorkflow::PageControlPageChanged);
    connect(main_.PageEditQBKFile->Notebook_TxtPage, &QStackedWidget::currentChanged, this,
            [this] { main_.PageEditQBKFile->HideDragImages(); });

    TTxtPageFont* font = main_.PageEditQBKFile->TxtPageFont;
    // The five boxes share one handler that tells them apart by tag. The cast for the color box is
    // needed because a braced list must hold one pointer type.
    for (QComboBox* box : {font->Cmb_FontNamea, font->Cmb_FontSizea, font->Cmb_LindeSpace,
                           static_cast<QComboBox*>(font->suiColorBox1), font->Cmb_CharSpace})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { Cmb_FontNameaChange(box); });
    // One radio button is enough here: toggled fires both when it is switched on and when it is
    // switched off, and the handler reads its state afresh.
    connect(font->rg_dispmode_Heng, &QRadioButton::toggled, this, &TWorkflow::rg_dispmodeClick);
    connect(font->suiImageButton17, &QAbstractButton::clicked, this, &TWorkflow::suiImageButton17Click);
    connect(main_.PageEditQBKFile->TxtPageImport->suiImageButton18, &QAbstractButton::clicked,
            this, &TWorkflow::suiImageButton18Click);

    connect(Btn_AddPage, &QAbstractButton::clicked, this, &TWorkflow::Btn_AddPageClick);
    connect(Btn_DeletePage, &QAbstractButton::clicked, this, &TWorkflow::Btn_DeletePageClick);
    connect(suiImageButton63, &QAbstractButton::clicked, this, &TWorkflow::suiImageButton63Click);
    connect(suiImageButton64, &QAbstractButton::clicked, this, &TWorkflow::suiImageButton64Click);
    connect(suiImageButton65, &QAbstractButton::clicked, this, &TWorkflow::suiImageButton65Click);
    connect(suiImageButton66, &QAbstractButton::clicked, this, &TWorkflow::suiImageButton66Click);
    connect(Btn_Undo, &QAbstractButton::clicked, this, &TWorkflow::Btn_UndoClick);
    connect(Btn_Redo, &QAbstractButton::clicked, this, &TWorkflow::Btn_RedoClick);
    // The shortcuts belong to the main window and so work whichever child has the focus.
    // HistoryKey then decides whether the key is meant for the book or for a text field. Redo has
    // two combinations, Ctrl+Y and Ctrl+Shift+Z.
    const auto key = [this](QKeyCombination combination, bool undo) {
        auto* shortcut = new QShortcut(QKeySequence(combination), &main_);
        connect(shortcut, &QShortcut::activated, this, [this, undo] { HistoryKey(undo); });
    };
    key(Qt::ControlModifier | Qt::Key_Z, true);
    key(Qt::ControlModifier | Qt::Key_Y, false);
    key(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, false);

    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    connect(build->Edit_BookName, &QLineEdit::textChanged, this, &TWorkflow::Edit_BookNameChange);
    // These tags are the switch values in suiImageButton16Click: 0 makes the book, 1 saves a draft
    // and 2 uploads. Change both places together.
    SetTag(build->suiImageButton16, 0);
    SetTag(build->Btn_SaveDraft, 1);
    SetTag(build->suiImageButton14, 2);
    for (TsuiImageButton* b : {build->suiImageButton16, build->Btn_SaveDraft, build->suiImageButton14})
        connect(b, &QAbstractButton::clicked, this, [this, b] { suiImageButton16Click(b); });
}

void TWorkflow::Message(const QString& key, const QString& fallback, const QString& value) {
    // The same value replaces both placeholders, since a message uses %S for text or %D for a
    // number. The test is for null and not for empty: without a value the text stays as it is,
    // while an empty string that is not null removes the placeholder.
    QString text = LangText(key, fallback);
    if (!value.isNull()) text.replace(QLatin1String("%S"), value).replace(QLatin1String("%D"), value);
    ShowMessageBox(text, false, 0);
}

// --- Menu

void TWorkflow::Main_FlashFSCommand(const QString& command, const QString& arguments) {
    // Arguments 1, 2, 3 and 5 start a text book, a magazine, a Flash book and a picture book,
    // while 4 opens the help. Other commands and arguments return before anything is touched, so
    // the open project survives them.
    if (command != QLatin1String("qbk")) return;
    static const QStringList handled{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4"), QStringLiteral("5")};
    if (!handled.contains(arguments)) return;
    main_.EnsureEditingLists();
    // The old project is destroyed before a new one is created on the same working folder, so two
    // projects never share it. From here until a branch below makes the new one, code that is
    // called must cope with a null project.
    main_.CurrentProject.reset();
    // A new book in the editor holds no text file yet, and its strip starts at its beginning.
    bookText_.clear();
    emptyText_.clear();
    laidOutStyle_.clear();
    // The remembered position and the scroll bar are separate values, so both are set back. With
    // only the bar moved, the next arrow click would jump to where the last book stood.
    main_.StripPos = 0;
    ScrollStripTo(0);
    const bool pages = arguments == QLatin1String("2") || arguments == QLatin1String("4");
    Btn_DeletePage->setVisible(pages);
    Btn_AddPage->setVisible(pages);
    // The editor can be missing. Its calls are guarded one by one so that the project and the
    // pages are still set up without it.
    platform::TQBKMakerCtl* editor = main_.Editor();
    const QString library = main_.Folders.AppDir + ContainerLibraryName();
    const QString workDir = main_.Folders.Tmp1Dir;
    const QString firstBackground = main_.BackgroundFiles.isEmpty() ? QString() : main_.BackgroundFiles.first();
    if (arguments == QLatin1String("1")) {
        if (editor != nullptr) editor->MakeQBK(1, library);
        // Resetting the attributes comes before the project and the step, so the attribute page
        // already shows the defaults when the author reaches it.
        ResetTextAttributes();
        PlaceDefaultCovers();
        main_.Panel_Text->show();
        // The project has to exist before GoTextStep, because EnterStep refuses to move without
        // one. The background goes both into the project, which later steps read, and into the
        // editor, which shows it now.
        main_.CurrentProject = std::make_unique<TQBK>(TQBK::kTextBook, workDir);
        main_.CurrentProject->SetBackground(firstBackground);
        if (editor != nullptr && !firstBackground.isEmpty()) editor->SetBackgroundImage(firstBackground);
        GoTextStep(1);
    } else if (arguments == QLatin1String("2")) {
        if (editor != nullptr) editor->MakeQBK(2, library);
        PlaceDefaultCovers();
        main_.Panel_Magazine->show();
        main_.CurrentProject = std::make_unique<TQBK>(TQBK::kMagazine, workDir);
        TTxtPageSeal* seals = main_.PageEditQBKFile->TxtPageSeal;
        // setCurrentIndex sends no signal when the list already stands at 0, so the seals are
        // loaded by a call of their own on the next line.
        if (seals->Cmb_SealSort->count() > 0) seals->Cmb_SealSort->setCurrentIndex(0);
        seals->LoadSealSort(1);
        GoMagazineStep(1);
        main_.CurrentProject->SetBackground(firstBackground);
    } else if (arguments == QLatin1String("3")) {
        if (editor != nullptr) {
            // An earlier book's background is taken out before the Flash book is set up, as this
            // kind is given none.
            editor->SetBackgroundImage(QString());
            editor->MakeQBK(3, library);
        }
        main_.Panel_flash->show();
        main_.CurrentProject = std::make_unique<TQBK>(TQBK::kFlashBook, workDir);
        GoFlashStep(1);
    } else if (arguments == QLatin1String("4")) {
        // Help creates no project, which is why the code after the branches tests for one. An
        // empty help address opens nothing and shows no message.
        const QString url = HelpAddress(main_.Settings.HelpUrl, main_.Folders.AppDir);
        if (!url.isEmpty()) {
            // A replacement opener takes the address as it is and its result is not checked. The
            // failure message below belongs to the desktop handler alone.
            if (Opener()) {
                Opener()(url);
            } else if (!QDesktopServices::openUrl(QUrl::fromUserInput(url))) {
                // No program on this system shows web pages: say where the help is.
                const QUrl address = QUrl::fromUserInput(url);
                ShowMessageBox(LangText(QStringLiteral("MSG_HELPFAIL"),
                                        QStringLiteral("无法打开帮助：系统中没有可以显示网页的程序。帮助在 %S"))
                                   .replace(QStringLiteral("%S"), address.isLocalFile()
                                                                      ? DisplayPath(address.toLocalFile())
                                                                      : url),
                               false, 0);
            }
        }
    } else {
        // The pictures are packed without the editor, but nothing of an earlier book (a Flash
        // book's movie) may stay in it under the picture book's preview.
        if (editor != nullptr) {
            editor->SetBackgroundImage(QString());
            editor->CloseQBK();
        }
        main_.Panel_flash->show();
        main_.CurrentProject = std::make_unique<TQBK>(TQBK::kPictureBook, workDir);
        GoPictureStep(1);
    }
    // Runs after the branches because the suitable category depends on the kind of the new
    // project.
    if (main_.CurrentProject) SelectKindCategory(main_, main_.CurrentProject->Kind());
    main_.Btn_Prior->show();
    main_.Btn_Next->show();
    // What the maker placed (default covers, the background) is the book's start, no step the
    // author's first Undo takes away.
    if (editor != nullptr && main_.CurrentProject) {
        editor->ClearUndo();
        UpdateUndoButtons();
    }
    // The background page frames and ticks what the new project holds, nothing of the last one.
    main_.PageBackgroundSet->ShowProjectChoices();
    // The callback comes last so that its owner sees a finished start: project, first step,
    // category, empty undo history and button states are in place. It is left out when no project
    // was started.
    ShowStyleStates();
    if (main_.CurrentProject && OnProjectStarted) OnProjectStarted();
}

void TWorkflow::PlaceDefaultCovers() {
    // The front cover goes on the page the editor shows at the call, the back cover on page 1,
    // after which page 0 is shown again. Both pictures are 440 by 630: the front starts at x 440
    // and ends at 880, the back fills 0 to 440. A missing picture is skipped and the other is
    // still placed.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr) return;
    const QString cover = main_.Folders.DefaultCoverDir + QStringLiteral("cover.jpg");
    const QString back = main_.Folders.DefaultCoverDir + QStringLiteral("Backcover.jpg");
    if (ExistsAt(cover)) editor->AddImage(cover, 440, 0, 440, 630, 0);
    if (ExistsAt(back)) {
        editor->GotoPage(1);
        editor->AddImage(back, 0, 0, 440, 630, 0);
        editor->GotoPage(0);
    }
}

// --- Steps

bool TWorkflow::EnterStep(int step, int lastStep, const std::vector<TsuiImageButton*>& buttons) {
    // Does what the step changes of the four book kinds have in common and tells the caller
    // whether to go on. False means no project or a step that is already current, and the caller
    // then leaves its pages alone. A click on the current step therefore reloads nothing.
    TQBK* project = main_.CurrentProject.get();
    if (project == nullptr || project->Step() == step) return false;
    // A recording belongs to the editing step it was started on.
    main_.PageEditQBKFile->TxtPageAudio->StopRecording();
    const int kind = project->Kind();
    // The last step has nowhere to go, so Next disappears there and returns when the author steps
    // back.
    main_.Btn_Next->setVisible(step != lastStep);
    // The page strip belongs to the editing step of the two kinds that have editable pages.
    // UpdateUndoButtons further down reads this visibility, so it must be set before that call.
    main_.Panel_PageControl->setVisible(step == 3 && (kind == TQBK::kTextBook || kind == TQBK::kMagazine));
    // Leaving for any step but the first stops the music preview.
    if (step != 1 && (kind == TQBK::kTextBook || kind == TQBK::kMagazine))
        main_.PageBackgroundSet->StopMusic();
    // These panels cover the editor for picture books and would otherwise stay in front of a book
    // of another kind.
    if (kind != TQBK::kPictureBook) {
        main_.PageEditQBKFile->Panel_ImporteBOOKPic->hide();
        main_.PageEditQBKFile->Panel_eBOOKImage->hide();
    }
    // The list starts with step 1, so step s uses entry s - 1. Step 0 and numbers past the end
    // have no button and are ignored, which lets the two calls below pass them unchecked.
    const auto picture = [&buttons](int s, const QString& suffix) {
        if (s < 1 || s > static_cast<int>(buttons.size())) return;
        TsuiImageButton* b = buttons[static_cast<std::size_t>(s - 1)];
        LoadButtonPicture(b, suffix);  // a missing picture leaves the button as it was
        b->update();
    };
    picture(step, QStringLiteral("_on.bmp"));
    // Here the project still reports the step being left, so its button can be switched off. That
    // is why SetStep comes afterwards.
    picture(project->Step(), QStringLiteral("_off.bmp"));
    // Step 0 is not stored, since the caller is about to drop the project in ReturnToTypeMenu.
    if (step != 0) project->SetStep(static_cast<std::uint8_t>(step));
    UpdateUndoButtons();
    // The callback runs before the caller has switched the visible page, so it may rely on the
    // project's step but not on the page shown.
    if (step != 0 && OnStepEntered) OnStepEntered(step);
    return true;
}

void TWorkflow::ShowCoverSnapshot(bool flash) {
    // Callers have passed EnterStep, so a project exists. The cover path is stored whether or not
    // a picture results, so later users such as Upload test for the file itself.
    TQBK* project = main_.CurrentProject.get();
    const QString cover = main_.Folders.Tmp2Dir + QStringLiteral("QBKCover.jpg");
    project->SetCover(cover);
    TImage* preview = main_.PageBuildQBKFile->Image_CoverPreview;
    preview->SetPicture(QPixmap());  // nothing of an earlier book
    if (project->Kind() == TQBK::kPictureBook) {
        // A picture book opens at its first picture.
        const QStringList pictures = main_.PageEditQBKFile->TxtPageFlash->PicturePaths();
        // With no pictures loaded the preview stays blank, and the facts below show 0 pages.
        if (!pictures.isEmpty()) ShowPicturePreview(pictures.front(), preview);  // whole, upright
    } else if (flash) {
        // Without a movie there is nothing to take a frame from; the make page then opens with an
        // empty preview and MakeBook refuses the book.
        if (!project->FlashMovie().isEmpty()) {
            // The movie's first frame takes a few seconds: the make page comes first, so what
            // the author types meanwhile goes into its fields; making and going back wait for
            // the cover.
            ShowBookFacts();
            main_.PageControl->setCurrentIndex(4);
            main_.PageBuildQBKFile->Edit_BookName->setFocus();  // typing goes into the title
            TsuiImageButton* make = main_.PageBuildQBKFile->suiImageButton16;
            // The earlier states are remembered and restored later, so a button that was disabled
            // for another reason does not come back enabled.
            const bool makeWas = make->isEnabled(), priorWas = main_.Btn_Prior->isEnabled();
            make->setEnabled(false);
            main_.Btn_Prior->setEnabled(false);
            // Events are handled while the movie plays, so the window may be closed and its
            // widgets deleted meanwhile. This pointer turns null in that case and is tested before
            // widgets are touched again.
            const QPointer<TsuiImageButton> makeAlive(make);
            // The preview says what it waits for, never a blank area.
            auto* coming = new QLabel(LangText(QStringLiteral("Build_Lab_CoverComing"),
                                               QStringLiteral("正在从动画中取封面……")), preview);
            coming->setObjectName(QStringLiteral("Lab_CoverComing"));
            coming->setAlignment(Qt::AlignCenter);
            coming->setWordWrap(true);
            coming->setStyleSheet(QStringLiteral("QLabel { color: #4a5a6a; background: #eef2f6; }"));
            coming->setGeometry(preview->rect());
            coming->show();
            // The label is a child of the preview and may already have gone with it. The guarded
            // pointer prevents a second delete.
            const QPointer<QLabel> comingAlive(coming);
            // A replacement snapshot function is used if one is set. Either way 1 means success,
            // and the file is looked for as well before the picture is believed.
            const int made = SnapshotMovie ? SnapshotMovie(project->FlashMovie(), cover)
                                           : SnapshotFlash(project->FlashMovie(), cover, false);
            if (comingAlive) delete comingAlive.data();
            if (!makeAlive) return;  // the window went while the movie started
            make->setEnabled(makeWas);
            main_.Btn_Prior->setEnabled(priorWas);
            if (made != 1 || !ExistsAt(cover)) UseDefaultCover(cover);
            // Tested again because the default cover can be missing too; the preview then stays
            // empty.
            if (ExistsAt(cover)) preview->LoadPicture(cover);
        }
    } else {
        // Text books and magazines take the cover from the editor's own pages, so for a text book
        // the layout must be current before this call. GoTextStep sees to that.
        if (platform::TQBKMakerCtl* editor = main_.Editor()) editor->GetTextCoverImage(cover);
        if (ExistsAt(cover)) preview->LoadPicture(cover);
    }
    // For a Flash book this repeats the earlier call after the wait, because events were handled
    // in between.
    ShowBookFacts();
    main_.PageControl->setCurrentIndex(4);
    // Typing goes into the title, never into a button that happened to hold the focus (a space
    // would press it).
    main_.PageBuildQBKFile->Edit_BookName->setFocus();
}

void TWorkflow::UseDefaultCover(const QString& cover) {
    // QFile::copy refuses to write over an existing file, so without this removal a broken
    // snapshot would stay as the cover.
    RemoveFileAt(cover);  // nothing half written stays
    const QString fallback = main_.Folders.DefaultCoverDir + QStringLiteral("cover.jpg");
    if (IsFileAt(fallback)) QFile::copy(fallback, cover);
    Message(QStringLiteral("MSG_FLASHCOVERDEFAULT"),
            QStringLiteral("无法从Flash影片取得封面图片，书籍使用默认封面。"));
}

void TWorkflow::ShowBookFacts() {
    // Needs a project and fills the two fact labels of the make page. A text book writes its
    // labels and returns early; the other kinds set pages and bytes, which the end of the method
    // shows.
    TQBK* project = main_.CurrentProject.get();
    platform::TQBKMakerCtl* editor = main_.Editor();
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    // Pages of the book the make would write, and the size of the book file where the maker
    // knows it beforehand (a text book's or magazine's pages are drawn only by the make): the
    // header and what goes in as it will go in (a picture book's converted pages and cover).
    int pages = 0;
    // Below zero means that the size is not known yet and appears as "-". Zero would be read as an
    // empty file.
    qint64 bytes = -1;
    switch (project->Kind()) {
    case TQBK::kTextBook: {
        // The reader lays the text out anew on its own page; the author is told the pages a
        // reader of the book will see (its "Page 1 of N" at the book's size) and, when the
        // editor's spreads hold another number, that one too.
        const int editorPages = editor != nullptr ? 2 * std::max(0, editor->GetTotalPage() - 2) : 0;
        // Minus one means that no imported text can be read. Then, or when both counts agree, a
        // single number is shown, which is the editor's.
        const int readerPages = ReaderPageCount();
        if (readerPages < 0 || readerPages == editorPages) {
            build->Lab_BookPage->setText(QString::number(editorPages));
        } else {
            build->Lab_BookPage->setText(
                LangText(QStringLiteral("Main_Lab_BookPageReader"), QStringLiteral("阅读器中 %1 页（编辑器中 %2 页）"))
                    .replace(QLatin1String("%1"), QString::number(readerPages))
                    .replace(QLatin1String("%2"), QString::number(editorPages)));
        }
        build->Lab_BookSize->setText(QStringLiteral("-"));
        return;
    }
    case TQBK::kMagazine:
        // The editor's total includes the two covers, and a content spread holds two pages: a
        // total of 5 gives 3 spreads and 6 pages. The lower bound keeps a total under 2 from
        // giving a negative count.
        if (editor != nullptr) pages = 2 * std::max(0, editor->GetTotalPage() - 2);
        break;
    case TQBK::kFlashBook:
        if (!project->FlashMovie().isEmpty()) {
            pages = 1;
            // A movie of 1000 bytes is shown as 1348. A negative size, the sign of a file that
            // cannot be measured, counts as 0, so the header alone is shown.
            bytes = kSingleFileHeaderBytes + std::max<qint64>(0, FileSizeAt(project->FlashMovie()));
        }
        break;
    default: {
        const QStringList pictures = main_.PageEditQBKFile->TxtPageFlash->PicturePaths();
        // One picture makes one page here, unlike the spreads of the other kinds.
        pages = static_cast<int>(pictures.size());
        bytes = PictureBookBytes(pictures);
        break;
    }
    }
    build->Lab_BookPage->setText(QString::number(pages));
    // Sizes are counted in units of 1024 under the familiar names, so 2,097,152 bytes appear as 2
    // MB with two decimals in the system's number format.
    build->Lab_BookSize->setText(bytes >= 0 ? QLocale::system().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat) : QStringLiteral("-"));
}

int TWorkflow::ReaderPageCount() const {
    // Lays the imported text out by the reader's rules and counts the pages. Minus one, for no
    // text or an unreadable file, must stay distinct from an actual count because ShowBookFacts
    // tests for it.
    QFile file(bookText_);
    if (bookText_.isEmpty() || !file.open(QIODevice::ReadOnly)) return -1;
    QByteArray bytes = file.readAll();
    // BookTextFile writes UTF-16 with the low byte first behind this two-byte mark. The mark is no
    // character of the book and would shift the count if it were laid out.
    if (bytes.startsWith("\xFF\xFE")) bytes.remove(0, 2);
    // Two bytes make one character, so 2D 4E becomes U+4E2D; an odd byte at the end is left out.
    // The memory is not filled beforehand because the loop writes each position.
    QString text(static_cast<qsizetype>(bytes.size() / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                              static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    // As the reader lays a book out at the book's own size (the font size and spacings the
    // editor received, lines or columns).
    const TTextDocFont& f = main_.TextDocFont;
    const int size = f.FontSize > 0 ? f.FontSize : 24;
    const reader::DeviceGeometry geometry{size + f.CharSpace, size + f.LineSpace, f.Horizontal == 1 ? 1 : 0};
    return static_cast<int>(reader::ReaderPageStarts(text, geometry).size());
}

void TWorkflow::GoTextStep(int step) {
    // The order of the buttons is the order of the steps: background, attributes, editing, make.
    // EnterStep finds them by position.
    if (!EnterStep(step, 4, {main_.Btn_Text_Background, main_.Btn_Text_SetAttri,
                             main_.Btn_Text_Edit, main_.Btn_Text_MakeQBK}))
        return;
    QStackedWidget* side = main_.PageEditQBKFile->Notebook_TxtPage;
    switch (step) {
    case 0: ReturnToTypeMenu(); break;
    case 1: main_.PageControl->setCurrentIndex(1); break;
    case 2:
        // Attributes and editing share one main page, and the side notebook tells them apart: its
        // page 0 holds the attributes and page 1 the editing tools.
        main_.PageControl->setCurrentIndex(3);
        side->setCurrentIndex(0);
        break;
    case 3: {
        // Comes first so that attributes changed in step 2 are laid out before the editor's pages
        // are shown.
        FollowTextStyle();
        if (platform::TQBKMakerCtl* editor = main_.Editor()) {
            editor->SetBackgroundImage(main_.CurrentProject->Background());
            const QString music = main_.CurrentProject->GetMusic();
            if (!music.isEmpty()) editor->SetBackgroundAudio(music);
            // Editing shows the book, not the sample Preview left in the editor.
            if (editor->GetCurPage() < 0) {
                // With content present the first content spread is shown, which is page 2 because
                // 0 and 1 are the covers. Without content it is page 0. A negative current page is
                // the mark of the sample text.
                editor->GotoPage(editor->GetTotalPage() > 2 ? 2 : 0);
                UpdateUndoButtons();
            }
        }
        main_.PageControl->setCurrentIndex(3);
        side->setCurrentIndex(1);
        break;
    }
    case 4:
        FollowTextStyle();  // the make page counts the editor's pages too
        ShowCoverSnapshot(false);
        break;
    default: break;
    }
}

void TWorkflow::GoMagazineStep(int step) {
    if (!EnterStep(step, 4, {main_.Btn_Mag_background, main_.Btn_Mag_PicLib, main_.Btn_Mag_Edit,
                             main_.Btn_Mag_MakeQBK}))
        return;
    QWidget* tools = main_.PageEditQBKFile->Panel_SelectTools;
    // The tool panel belongs to the editing step, so moving to another step hides it.
    tools->setVisible(step == 3);
    switch (step) {
    case 0: ReturnToTypeMenu(); break;
    case 1: main_.PageControl->setCurrentIndex(1); break;
    case 2: main_.PageControl->setCurrentIndex(2); break;
    case 3: {
        if (platform::TQBKMakerCtl* editor = main_.Editor()) {
            // The background may have been changed in step 1, so the editor receives it each time
            // editing is entered. Music is sent only if there is some.
            editor->SetBackgroundImage(main_.CurrentProject->Background());
            const QString music = main_.CurrentProject->GetMusic();
            if (!music.isEmpty()) editor->SetBackgroundAudio(music);
        }
        main_.PageControl->setCurrentIndex(3);
        main_.PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(3);
        main_.PageEditQBKFile->PlaceToolBar();
        break;
    }
    case 4: ShowCoverSnapshot(false); break;
    default: break;
    }
}

void TWorkflow::GoFlashStep(int step) {
    // Flash and picture books share the same two step buttons, so the project's kind and not the
    // button decides which of the two methods runs.
    if (!EnterStep(step, 2, {main_.Btn_flash_Edit, main_.Btn_flash_MakeQBK})) return;
    switch (step) {
    case 0: ReturnToTypeMenu(); break;
    case 1:
        main_.PageControl->setCurrentIndex(3);
        main_.PageEditQBKFile->Notebook_TxtPage->setCurrentIndex(2);
        break;
    case 2: ShowCoverSnapshot(true); break;
    default: break;
    }
}

void TWorkflow::GoPictureStep(int step) {
    if (!EnterStep(step, 2, {main_.Btn_flash_Edit, main_.Btn_flash_MakeQBK})) return;
    TPageEditQBKFile* edit = main_.PageEditQBKFile;
    // The page counter is shown while pictures are being chosen and hidden for the other steps.
    edit->TxtPageFlash->Lab_eBOOKPageNOa->setVisible(step == 1);
    switch (step) {
    case 0:
        edit->TxtPageFlash->Lab_eBOOKPageNOa->setText(QStringLiteral("0/0"));
        ReturnToTypeMenu();
        break;
    case 1:
        // The picture view takes over the editor's rectangle, copied on entry so that it follows a
        // changed window layout.
        edit->Panel_eBOOKImage->setGeometry(edit->Panel_Editor->geometry());
        edit->Panel_ImporteBOOKPic->show();
        edit->Panel_eBOOKImage->show();
        main_.PageControl->setCurrentIndex(3);
        edit->Notebook_TxtPage->setCurrentIndex(2);
        break;
    // The argument makes no difference for this kind, because ShowCoverSnapshot tests for a
    // picture book before it looks at the flag.
    case 2: ShowCoverSnapshot(true); break;
    default: break;
    }
}

void TWorkflow::StepButtonClick(TsuiImageButton* button) {
    // The sign of the tag is dropped, so a step may be stored as a positive or a negative number.
    // The button's panel must fit the project's kind, otherwise the click does nothing; the
    // remaining buttons serve two kinds, and there the kind alone decides.
    const int step = std::abs(TagOf(button));
    const int kind = main_.ProjectKind();
    if (button->parentWidget() == main_.Panel_Text) {
        if (kind == TQBK::kTextBook) GoTextStep(step);
    } else if (button->parentWidget() == main_.Panel_Magazine) {
        if (kind == TQBK::kMagazine) GoMagazineStep(step);
    } else if (kind == TQBK::kPictureBook) {
        GoPictureStep(step);
    } else if (kind == TQBK::kFlashBook) {
        GoFlashStep(step);
    }
}

void TWorkflow::Btn_NextClick() {
    TQBK* project = main_.CurrentProject.get();
    if (project == nullptr) return;
    // Moves on only from steps that have a successor: 1 to 3 for text books and magazines, 1 for
    // the other two kinds. On the last step a call changes nothing.
    const int step = project->Step();
    switch (project->Kind()) {
    case TQBK::kTextBook: if (step >= 1 && step <= 3) GoTextStep(step + 1); break;
    case TQBK::kMagazine: if (step >= 1 && step <= 3) GoMagazineStep(step + 1); break;
    case TQBK::kFlashBook: if (step == 1) GoFlashStep(2); break;
    case TQBK::kPictureBook: if (step == 1) GoPictureStep(2); break;
    default: break;
    }
}

void TWorkflow::Btn_PriorClick() {
    TQBK* project = main_.CurrentProject.get();
    // Stepping back is refused while a book is being written, since step 0 would delete the
    // project and folders the writing still uses.
    if (main_.Building || project == nullptr) return;
    const int step = project->Step();
    if (step < 1) return;
    // Going back from step 1 drops the project, so that is where the author is asked. Without a
    // callback the project is left without a question.
    if (step == 1 && ConfirmLeaveProject && !ConfirmLeaveProject()) return;
    switch (project->Kind()) {
    case TQBK::kTextBook: GoTextStep(step - 1); break;
    case TQBK::kMagazine: GoMagazineStep(step - 1); break;
    case TQBK::kFlashBook: GoFlashStep(step - 1); break;
    case TQBK::kPictureBook: GoPictureStep(step - 1); break;
    default: break;
    }
}

void TWorkflow::suiImageButton67Click() {
    // Leads home from whichever step is shown. It goes through step 0 of the current kind and not
    // straight to the menu, so that EnterStep ends a recording and the music as for other step
    // changes.
    if (main_.Building) return;
    if (main_.CurrentProject && ConfirmLeaveProject && !ConfirmLeaveProject()) return;
    main_.PageBuildQBKFile->Panel_DoQBKProgress->hide();
    switch (main_.ProjectKind()) {
    case TQBK::kTextBook: GoTextStep(0); break;
    case TQBK::kMagazine: GoMagazineStep(0); break;
    case TQBK::kFlashBook: GoFlashStep(0); break;
    case TQBK::kPictureBook: GoPictureStep(0); break;
    default: break;
    }
}

void TWorkflow::PageControlPageChanged(int index) {
    if (index == 1 && !main_.BackgroundListLoaded) main_.BackgroundListLoaded = true;
    // A floating thumbnail of the page left behind is not carried onto the next one.
    main_.PageEditQBKFile->HideDragImages();
}

void TWorkflow::ReturnToTypeMenu() {
    // Before its folder is emptied: the recording ends, and one never used may be saved.
    main_.PageEditQBKFile->TxtPageAudio->LeaveRecording();
    main_.PageEditQBKFile->TxtPageVideo->ClearCaptures();  // their files go with the folder
    // The project goes before the pages are reset, so ShowProjectChoices and UpdateUndoButtons
    // below find none and show the empty state.
    main_.CurrentProject.reset();
    // Both files lie in the second temporary folder, which is deleted below. A path kept here
    // would point to nothing in the next project.
    bookText_.clear();
    emptyText_.clear();
    main_.PageControl->setCurrentIndex(0);
    TPageEditQBKFile* edit = main_.PageEditQBKFile;
    edit->Panel_ImporteBOOKPic->hide();
    edit->Panel_eBOOKImage->hide();
    edit->Lab_SamplePreview->hide();
    for (QWidget* hidden : {static_cast<QWidget*>(main_.Btn_Prior), static_cast<QWidget*>(main_.Btn_Next),
                            main_.Panel_Text, main_.Panel_Magazine, main_.Panel_flash,
                            edit->Panel_SelectTools,
                            static_cast<QWidget*>(edit->TxtPageFlash->Lab_eBOOKPageNOa)})
        hidden->hide();
    TPageBackgroundSet* background = main_.PageBackgroundSet;
    background->StopMusic();
    background->PrivewWindow->Clear();
    background->edtimg->clear();
    background->edtmusic->clear();
    background->ShowProjectChoices();
    // Fields of the other pages, found by name so each page keeps its own controls.
    for (const char* name : {"Edit_Localseal", "Edit_RecordAudio_Time", "Edit_ImportAudioFile",
                             "Edit_RecordVideo_Time", "Edit_ImportVideoFile"})
        if (auto* field = main_.findChild<QLineEdit*>(QLatin1String(name))) field->clear();
    main_.PagePictureStore->ClearLibrary();  // both thumbnail lists and the preview
    edit->TxtPageFlash->ResetPictureBook();  // the list, its preview and "0/0"
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    if (build->Cmb_Sortone->count() > 0) build->Cmb_Sortone->setCurrentIndex(0);
    if (build->Cmb_SortTwo->count() > 0) build->Cmb_SortTwo->setCurrentIndex(0);
    build->Edit_BookName->clear();
    build->Edit_AuthorName->clear();
    build->Memo1->clear();
    main_.BookBuilt = false;
    build->Panel_DoQBKProgress->hide();
    main_.Panel_PageControl->hide();
    RebuildPageStrip(0);
    Shape_PageButton->hide();
    main_.StripPos = 0;
    ScrollStripTo(0);
    UpdateUndoButtons();
    // The folders are deleted with their contents and made again at once, because snapshots,
    // scratch texts and drafts are written into them without looking whether they exist. Users of
    // the files must have let go before this, as the recording and the captures did at the top.
    DeleteFolderOf(main_.Folders.Tmp1Dir);
    DeleteFolderOf(main_.Folders.Tmp2Dir);
    QDir().mkpath(main_.Folders.Tmp1Dir);
    QDir().mkpath(main_.Folders.Tmp2Dir);
    // Style and alignment return to 0 first, and ShowStyleStates then brings the buttons into line
    // with these values.
    main_.MagTextBoxFont.FontStyle = 0;
    main_.MagTextBoxFont.FontAlign = 0;
    main_.CoverTextFont.FontStyle = 0;
    main_.CoverTextFont.FontAlign = 0;
    ShowStyleStates();
    // No step of a book is marked while no book is made.
    for (TsuiImageButton* b : {main_.Btn_Text_Background, main_.Btn_Text_SetAttri, main_.Btn_Text_Edit,
                               main_.Btn_Text_MakeQBK, main_.Btn_Mag_background, main_.Btn_Mag_PicLib,
                               main_.Btn_Mag_Edit, main_.Btn_Mag_MakeQBK, main_.Btn_flash_Edit,
                               main_.Btn_flash_MakeQBK})
        if (LoadButtonPicture(b, QStringLiteral("_off.bmp"))) b->update();
    // Comes last so that the callback finds the menu showing, no project and empty temporary
    // folders.
    if (OnProjectClosed) OnProjectClosed();
}

void TWorkflow::ShowStyleStates() {
    // Shows the stored style and alignment on two separate button groups, one for magazine text
    // boxes and one for cover text. Call it after changing either font record from code.
    ShowStyleState(main_.PageEditQBKFile->TxtPageTextBox->StyleButtons, main_.MagTextBoxFont.FontStyle,
                   main_.MagTextBoxFont.FontAlign);
    ShowStyleState(main_.PageEditQBKFile->TxtPageImport->StyleButtons, main_.CoverTextFont.FontStyle,
                   main_.CoverTextFont.FontAlign);
}

// --- Text books

void TWorkflow::Cmb_FontNameaChange(QObject* control) {
    // Copies one control into the attribute record, chosen by tag. It serves both as the handler
    // of a change and as the way SendTextAttributes reads the page. Text that is no number becomes
    // 0, and the numbers are kept in eight bits, so entries above 255 do not fit.
    TTxtPageFont* font = main_.PageEditQBKFile->TxtPageFont;
    TTextDocFont& f = main_.TextDocFont;
    switch (TagOf(control)) {
    case 0: f.FontName = font->Cmb_FontNamea->currentText(); break;
    case 1: f.FontSize = static_cast<std::uint8_t>(font->Cmb_FontSizea->currentText().toInt()); break;
    case 2: f.LineSpace = static_cast<std::uint8_t>(font->Cmb_LindeSpace->currentText().toInt()); break;
    case 3: f.FontColor = font->suiColorBox1->Selected(); break;
    case 4: f.CharSpace = static_cast<std::uint8_t>(font->Cmb_CharSpace->currentText().toInt()); break;
    default: break;
    }
}

void TWorkflow::rg_dispmodeClick() {
    // 1 stands for horizontal lines and 0 for vertical columns. The cover buttons and the reader's
    // page count depend on this value.
    main_.TextDocFont.Horizontal = main_.PageEditQBKFile->TxtPageFont->rg_dispmode_Heng->isChecked() ? 1 : 0;
}

void TWorkflow::ResetTextAttributes() {
    TTxtPageFont* font = main_.PageEditQBKFile->TxtPageFont;
    // An entry missing from a list leaves that box where it stood, so a font that is not installed
    // does not blank the field.
    const auto choose = [](QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        if (at >= 0) box->setCurrentIndex(at);
    };
    choose(font->Cmb_FontNamea, font->DefaultFamily);
    choose(font->Cmb_FontSizea, QStringLiteral("14"));
    choose(font->Cmb_LindeSpace, QStringLiteral("9"));
    choose(font->Cmb_CharSpace, QStringLiteral("2"));
    font->suiColorBox1->Select(0);  // black
    font->rg_dispmode_Heng->setChecked(true);
    // The record is written whole because a box already at its default sends no change signal. The
    // font name is read back from the box, as the wanted family may not have been in the list; the
    // numbers are size 14, color 0, line space 9, character space 2 and horizontal text.
    main_.TextDocFont = TTextDocFont{font->Cmb_FontNamea->currentText(), 14, 0, 9, 2, 1};
}

void TWorkflow::SendTextAttributes() {
    // Must run before text is laid out or a text book is saved. It first refreshes the record from
    // the page and then passes it to the editor; the margins come from the program settings.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr) return;
    // What the step shows is what the book gets, whether or not the author looked at a preview.
    TTxtPageFont* font = main_.PageEditQBKFile->TxtPageFont;
    for (QObject* box : {static_cast<QObject*>(font->Cmb_FontNamea), static_cast<QObject*>(font->Cmb_FontSizea),
                         static_cast<QObject*>(font->Cmb_LindeSpace), static_cast<QObject*>(font->suiColorBox1),
                         static_cast<QObject*>(font->Cmb_CharSpace)})
        Cmb_FontNameaChange(box);
    rg_dispmodeClick();
    const TTextDocFont& f = main_.TextDocFont;
    editor->SetTextFontFamily(f.FontName);
    editor->SetTextFontSize(f.FontSize);
    editor->SetTextLineSpace(f.LineSpace);
    editor->SetWordSpace(f.CharSpace);
    editor->SetTextFontColor(static_cast<std::int32_t>(f.FontColor));
    editor->SetTextDirect(f.Horizontal);
    editor->SetLeftMargin(main_.Settings.MargL);
    editor->SetRightMargin(main_.Settings.MargR);
    editor->SetTopMargin(main_.Settings.MargT);
    editor->SetBottomMargin(main_.Settings.MargB);
}

void TWorkflow::suiImageButton17Click() {
    // Shows the sample text in the chosen style. The attributes go first because the preview is
    // laid out with them, and without a project the background is cleared.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr) return;
    SendTextAttributes();
    editor->SetBackgroundImage(main_.CurrentProject ? main_.CurrentProject->Background() : QString());
    const QString sample = main_.Folders.AppDir + QStringLiteral("TextDocTest.txt");
    // The sample is said to be one while the editor shows it: an author without a text yet took
    // it for the book.
    if (ExistsAt(sample) && editor->PreTextView(sample) == 1 && editor->GetCurPage() < 0) {
        main_.PageEditQBKFile->Lab_SamplePreview->show();
        main_.PageEditQBKFile->Lab_SamplePreview->raise();
    }
}

void TWorkflow::suiImageButton18Click() {
    // Leads from the chosen file to the laid-out book: the text is read or converted to bytes,
    // shown in the preview dialog and imported on acceptance. Leaving earlier, through a cancel or
    // an error, keeps the book as it was.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr) return;
    // Plain text, and manuscripts whose text is read out first (EPUB, HTML, DOCX, ODT, Markdown).
    QString patterns = QStringLiteral("*.txt");
    // Adds the importable patterns to the plain text one, separated by semicolons, so the file
    // dialog offers them in one filter.
    for (const std::string& pattern : qbkexport::ImportPatterns()) patterns += u';' + QString::fromStdString(pattern);
    const QString file = OpenFileDialog(&main_, QStringLiteral("Text Documents|") + patterns, FileKind::Text);
    if (file.isEmpty()) return;
    QByteArray bytes;
    // The manuscript's own bytes name it (a GBK name from a Windows archive stays as it is).
    const std::string fileBytes = platform::PathBytesFromQString(file).toStdString();
    const auto source = qbkexport::ImportSourceOf(fileBytes);
    // Tested before the conversion so that the author learns which program is missing and does not
    // just read that the file failed.
    if (source == qbkexport::ImportSource::Pandoc && !qbkexport::PandocAvailable()) {
        Message(QStringLiteral("TextImport_NoPandoc"),
                QStringLiteral("读取 %S 需要 pandoc，本机尚未安装（请安装 Debian 软件包 pandoc）"), DisplayPath(file));
        return;
    }
    if (source != qbkexport::ImportSource::PlainText) {
        qbkexport::ImportedText imported;
        std::string error;
        if (!qbkexport::ImportText(fileBytes, imported, error)) {
            Message(QStringLiteral("TextImport_ReadFail"), QStringLiteral("无法读取文件 %S"), DisplayPath(file));
            return;
        }
        // The preview shows the text as it will be laid out (UTF-8 behind its mark).
        bytes = QByteArray("\xEF\xBB\xBF") + QByteArray::fromStdString(imported.text);
    } else {
        const auto in = platform::OpenFileForReading(file);  // by the bytes of its name
        if (!in) {
            Message(QStringLiteral("TextImport_ReadFail"), QStringLiteral("无法读取文件 %S"), DisplayPath(file));
            return;
        }
        bytes = in->readAll();
    }
    // Nothing is laid out before the author has seen the text read in the chosen encoding.
    TFrm_TextImport preview(file, bytes, DetectTextEncoding(bytes, platform::SystemDefaultLanguageId()),
                            &main_);
    if (RunModal(preview) != QDialog::Accepted) return;
    ImportBookText(preview.Decoded().Text);
}

bool TWorkflow::ImportBookText(const QString& text) {
    // True means that the text was stored and handed to the editor. The attributes are sent
    // between writing the file and adding it, because the layout uses them; a failed write returns
    // before the editor is touched.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr) return false;
    const QString laidOut = BookTextFile(text);
    if (laidOut.isEmpty()) return false;
    SendTextAttributes();
    LayOutText(*editor, laidOut);
    return true;
}

void TWorkflow::LayOutText(platform::TQBKMakerCtl& editor, const QString& file) {
    // The result counts the two covers as well, so 5 pages give a strip of 3 buttons. With 2 or
    // fewer there is no content, the strip is emptied and the cover is shown.
    const int n = editor.AddText(file);
    // Records the style this layout was made in, which FollowTextStyle compares with later
    // choices.
    laidOutStyle_ = TextStyleKey();
    if (n > 2) {
        editor.GotoPage(2);
        RebuildPageStrip(n - 2);
        // AddStripButton frames the button it adds, which leaves the frame on the last one, so it
        // is moved to the first. The strip cannot be empty here because n is above 2.
        FrameStripButton(strip_.front());  // the editor shows the first content page
    } else {
        editor.GotoPage(0);
        RebuildPageStrip(0);
    }
    UpdateUndoButtons();
}

QString TWorkflow::TextStyleKey() const {
    // Joins the values that SendTextAttributes passes on into one text, so two layouts can be
    // compared with a single test. An attribute added there has to be added here too, or changing
    // it would not lay the book out again.
    const TTextDocFont& f = main_.TextDocFont;
    const TProgramSettings& s = main_.Settings;
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
        .arg(f.FontName)
        .arg(f.FontSize)
        .arg(f.LineSpace)
        .arg(f.CharSpace)
        .arg(f.FontColor)
        .arg(f.Horizontal)
        .arg(s.MargL)
        .arg(s.MargR)
        .arg(s.MargT)
        .arg(s.MargB);
}

QString TWorkflow::ScratchTextFile(const char* stem) const {
    // Creates an empty file with a unique name and returns its path, or an empty string if that
    // fails. Automatic removal is off because the file must outlive this object; it goes when
    // ReturnToTypeMenu deletes the folder.
    const QString folder = main_.Folders.Tmp2Dir;
    QDir().mkpath(folder);
    QTemporaryFile file(folder + QLatin1String(stem) + QStringLiteral("-XXXXXX.txt"));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

QString TWorkflow::EmptyTextFile() {
    // The same empty file is used again and again, and a new one is made if it has disappeared.
    // Callers rely on its staying empty, so nothing may write to it.
    if (emptyText_.isEmpty() || !ExistsAt(emptyText_)) emptyText_ = ScratchTextFile("NoText");
    return emptyText_;
}

void TWorkflow::FollowTextStyle() {
    // Lays the book out again if its attributes changed since the last layout. It does nothing for
    // other kinds, without an imported text or when the style is the same, so moving between steps
    // does not repeat the work.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr || !main_.CurrentProject || main_.ProjectKind() != TQBK::kTextBook ||
        bookText_.isEmpty() || !ExistsAt(bookText_))
        return;
    SendTextAttributes();
    const QString style = TextStyleKey();
    // A text without a recorded style is taken to be in the present one, so the comparison below
    // finds no difference and no layout runs.
    if (laidOutStyle_.isEmpty()) laidOutStyle_ = style;
    if (style == laidOutStyle_) return;
    // The editor holds the book's text already: an empty file added lays all of it out anew
    // in the style just sent, the cover kept.
    const QString empty = EmptyTextFile();
    if (!empty.isEmpty()) LayOutText(*editor, empty);
}

QString TWorkflow::BookTextFile(const QString& text) {
    // Stores the book's text and returns the file the editor should be given, or an empty string
    // after a failure it has already reported. For the first text that is the text file itself.
    // For a later one the known file is rewritten and an empty file is returned, since adding the
    // text file again would hand it over twice.
    const QString folder = main_.Folders.Tmp2Dir;
    const bool first = bookText_.isEmpty() || !ExistsAt(bookText_);
    QString target = first ? ScratchTextFile("BookText") : bookText_;
    // The byte mark and the low-byte-first order must match what ReaderPageCount reads back.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    // Beside the target and renamed into place whole: a failed write leaves the text the editor
    // holds as it was.
    bool written = !target.isEmpty() &&
                   platform::ReplaceFileContents(platform::PathFromQString(target), bytes.constData(),
                                                 static_cast<std::size_t>(bytes.size()));
    QString handOver = target;
    if (written && !first) {
        // The editor already holds the book's file, now rewritten; it takes an empty one.
        handOver = EmptyTextFile();
        written = !handOver.isEmpty();
    }
    if (!written) {
        // Removes only a file created by this call. When an earlier text was to be replaced its
        // file stays, since the editor works with it.
        if (first && !target.isEmpty()) RemoveFileAt(target);
        Message(QStringLiteral("TextImport_WriteFail"), QStringLiteral("无法写入临时文件夹 %S"), folder);
        return {};
    }
    // Remembered only after the write succeeded, so a path held here has had a book text written
    // to it.
    if (first) bookText_ = target;
    return handOver;
}

// --- Undo and redo

void TWorkflow::UpdateUndoButtons() {
    // Brings the undo buttons, the strip and the sample note into line with the editor. Call it
    // after an action that may change pages or history, and after the strip's visibility has been
    // set.
    platform::TQBKMakerCtl* editor = main_.Editor();
    // The editor is not asked while it writes a book (it lets events through meanwhile).
    const bool editing = editor != nullptr && main_.CurrentProject != nullptr && !main_.Building &&
                         !main_.Panel_PageControl->isHidden();
    // The flag is tested first, so the editor is not called when it is null or busy writing.
    Btn_Undo->setEnabled(editing && editor->CanUndo() == 1);
    Btn_Redo->setEnabled(editing && editor->CanRedo() == 1);
    if (editing) FollowEditorPages();
    // Any page shown ends the sample's preview.
    QLabel* sample = main_.PageEditQBKFile->Lab_SamplePreview;
    if (!sample->isHidden() && !main_.Building && (editor == nullptr || editor->GetCurPage() >= 0)) sample->hide();
}

void TWorkflow::EditorMayHaveChanged() {
    // Many editor events may arrive in a row, and they lead to one refresh: the first sets the
    // flag and queues the work, the others return. The refresh runs once control is back in the
    // event loop, after the editor has finished its own step.
    if (refreshPending_) return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change reported while it runs queues another one and is
        // not lost.
        refreshPending_ = false;
        UpdateUndoButtons();
    });
}

void TWorkflow::Btn_UndoClick() {
    // Refused while a book is being written, because the pages would change under the writer. The
    // refresh afterwards is needed since an undo may alter the page count, the spread shown and
    // what can be redone.
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr || main_.CurrentProject == nullptr || main_.Building) return;
    editor->Undo();
    UpdateUndoButtons();
}

void TWorkflow::Btn_RedoClick() {
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr || main_.CurrentProject == nullptr || main_.Building) return;
    editor->Redo();
    UpdateUndoButtons();
}

void TWorkflow::HistoryKey(bool undo) {
    // The keys count only on main page 3, where the book is edited, and while the strip is
    // showing.
    if (main_.PageControl->currentIndex() != 3 || main_.Panel_PageControl->isHidden()) return;
    // A text field with the focus keeps its own undo, so the book is not changed while the author
    // corrects a word. Without a focused widget the casts give null and the key goes to the book.
    const QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<const QLineEdit*>(focus) != nullptr || qobject_cast<const QTextEdit*>(focus) != nullptr ||
        qobject_cast<const QPlainTextEdit*>(focus) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(focus) != nullptr)
        return;
    undo ? Btn_UndoClick() : Btn_RedoClick();
}

void TWorkflow::FollowEditorPages() {
    platform::TQBKMakerCtl* editor = main_.Editor();
    const int kind = main_.ProjectKind();
    if (editor == nullptr || (kind != TQBK::kTextBook && kind != TQBK::kMagazine)) return;
    // An undone or redone page insertion or removal changes the count behind the strip's back.
    const int pages = std::max(0, editor->GetTotalPage() - 2);
    if (static_cast<int>(strip_.size()) != pages) RebuildPageStrip(pages);
    // An undo may also show another spread: the strip marks the one shown.
    FrameCurrentSpread();
}

void TWorkflow::FrameCurrentSpread() {
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (editor == nullptr) return;
    // Page 2 belongs to button 0. On a cover the result is negative, and the frame stays where it
    // was.
    const int current = editor->GetCurPage() - 2;  // the strip starts at the first content spread
    if (current >= 0 && current < static_cast<int>(strip_.size()))
        FrameStripButton(strip_[static_cast<std::size_t>(current)]);
}

// --- Page strip

void TWorkflow::RefreshStripMetrics() {
    // Call this after buttons were added or removed. The last button's right edge plus 3 gives the
    // width needed: with 7 buttons that is 352, so the view's 388 is used and nothing scrolls;
    // with 9 it is 452 and the bar may move by 64. The arrows read the two numbers stored in the
    // main window.
    QWidget* content = PageScroll->widget();
    const int width = strip_.empty() ? PageScroll->width()
                                     : std::max(PageScroll->width(), strip_.back()->geometry().right() + 3);
    content->resize(width, PageScroll->height());
    QScrollBar* bar = PageScroll->horizontalScrollBar();
    main_.StripViewWidth = PageScroll->viewport()->width();
    main_.StripMax = width;
    bar->setRange(0, std::max(0, width - main_.StripViewWidth));
}

void TWorkflow::ScrollStripTo(int position) {
    // Qt limits the value to the bar's range, but the remembered position is left alone. Callers
    // that mean to move for good set StripPos too.
    PageScroll->horizontalScrollBar()->setValue(position);
}

void TWorkflow::AddStripButton() {
    ScrollStripTo(0);
    auto* b = new QToolButton(PageScroll->widget());
    // Numbered from 1. The number gives the place, the label and the tag: button 3 sits at x 102,
    // reads "5-6" and opens editor page 4.
    const int t = static_cast<int>(strip_.size()) + 1;
    b->setObjectName(QStringLiteral("StripButton%1").arg(t));
    b->setAutoRaise(true);
    b->setGeometry(2 * t + 48 * (t - 1), 1, 48, 20);
    b->setText(QStringLiteral("%1-%2").arg(2 * t - 1).arg(2 * t));
    b->setFont(QFont(QStringLiteral("Arial"), 9));
    b->setStyleSheet(QStringLiteral("color: rgb(27, 103, 155);"));
    SetTag(b, t);
    b->show();
    connect(b, &QToolButton::clicked, this, [this, b] { StripButtonClick(b); });
    strip_.push_back(b);
    // The content has to grow before the scroll below, or the remembered position could lie
    // outside the old range and be cut.
    RefreshStripMetrics();
    FrameStripButton(b);
    // A newer child is drawn above older ones, so without this the new button would cover part of
    // the frame.
    Shape_PageButton->raise();
    ScrollStripTo(main_.StripPos);
    RefreshStripMetrics();
}

void TWorkflow::RemoveLastStripButton() {
    // Buttons carry consecutive numbers, so the last one goes whichever page was removed, and the
    // labels stay without a gap. On an empty strip nothing is deleted.
    if (!strip_.empty()) {
        delete strip_.back();
        strip_.pop_back();
        RefreshStripMetrics();
    }
    Shape_PageButton->setVisible(!strip_.empty() && Shape_PageButton->isVisible());
}

// Deletes the buttons from the end and creates new ones, so pointers to old buttons are no longer
// valid afterwards. The frame ends up on the last new button, and callers then move it to the
// spread shown.
void TWorkflow::RebuildPageStrip(int count) {
    while (!strip_.empty()) RemoveLastStripButton();
    for (int i = 0; i < count; ++i) AddStripButton();
}

void TWorkflow::FrameStripButton(QToolButton* button) {
    // One pixel is added on each side, so the frame surrounds a button of 48 by 20 with 50 by 22.
    Shape_PageButton->setGeometry(button->geometry().adjusted(-1, -1, 1, 1));
    Shape_PageButton->show();
}

void TWorkflow::StripButtonClick(QToolButton* button) {
    FrameStripButton(button);
    // Button 1 opens page 2, since pages 0 and 1 are the covers.
    if (platform::TQBKMakerCtl* editor = main_.Editor()) editor->GotoPage(TagOf(button) + 1);
}

void TWorkflow::suiImageButton65Click() {
    // Steps right while part of the strip lies beyond the view. With a width of 452 and a view of
    // 388 the first click goes to 50, and the second asks for 100, which the bar limits to 64.
    if (main_.StripMax - main_.StripViewWidth - main_.StripPos > 0) {
        main_.StripPos += kStripStep;
        ScrollStripTo(main_.StripPos);
    }
}

void TWorkflow::suiImageButton66Click() {
    // Steps left only if a whole step remains, so the remembered position does not fall below 0.
    if (main_.StripPos - kStripStep >= 0) {
        main_.StripPos -= kStripStep;
        ScrollStripTo(main_.StripPos);
    }
}

void TWorkflow::suiImageButton63Click() {
    suiImageButton66Click();
    // In a vertical text book the covers change places: its front cover is editor page 1 and the
    // back cover page 0. The back cover button below uses the same test the other way round, so
    // the two must be changed together.
    const bool vertical = main_.ProjectKind() == TQBK::kTextBook && main_.TextDocFont.Horizontal != 1;
    if (platform::TQBKMakerCtl* editor = main_.Editor()) editor->GotoPage(vertical ? 1 : 0);
}

void TWorkflow::suiImageButton64Click() {
    suiImageButton65Click();
    const bool vertical = main_.ProjectKind() == TQBK::kTextBook && main_.TextDocFont.Horizontal != 1;
    if (platform::TQBKMakerCtl* editor = main_.Editor()) editor->GotoPage(vertical ? 0 : 1);
}

void TWorkflow::Btn_AddPageClick() {
    platform::TQBKMakerCtl* editor = main_.Editor();
    // Pages can be inserted only in a magazine; a text book's pages come from its text.
    if (main_.ProjectKind() != TQBK::kMagazine || editor == nullptr) return;
    AddStripButton();
    editor->InsertPage(0);
}

void TWorkflow::Btn_DeletePageClick() {
    platform::TQBKMakerCtl* editor = main_.Editor();
    if (main_.ProjectKind() != TQBK::kMagazine || editor == nullptr) return;
    // Both covers are refused by their page numbers, each with its own message, and a book of 2
    // pages or fewer has no content left to remove. For the rest the editor removes the spread
    // shown, and the strip loses its last button because the following spreads move up by one.
    const int total = editor->GetTotalPage();
    const int current = editor->GetCurPage();
    if (current == 0) {
        Message(QStringLiteral("MSG_CANTDELETECOVERPAGE"), QStringLiteral("无法删除封面"));
    } else if (current == 1) {
        Message(QStringLiteral("MSG_CANTDELETEBACKCOVERPAGE"), QStringLiteral("无法删除封底页"));
    } else if (total <= 2) {
        Message(QStringLiteral("MSG_CANTDELETELeastPage"), QStringLiteral("已删除至最少页，无法再删除"));
    } else if (editor->GetTotalPage() >= 3) {
        editor->RemoveCurPage();
        RemoveLastStripButton();
    }
}

// --- Make page

QString TWorkflow::ReaderBookDir() const {
    // The registered value is the path of a file, and the books lie in Reader/QBK beside it:
    // /opt/r/reader gives /opt/r/Reader/QBK/. The slash at the end is needed because MakeBook
    // appends the name directly. An empty result means that no reader is registered.
    const auto path = main_.Registry().GetString(platform::RegistryRoot::CurrentUser, kReaderKey, u"Path");
    if (!path) return {};
    return QFileInfo(FromU16(*path)).absolutePath() + QStringLiteral("/Reader/QBK/");
}

void TWorkflow::Edit_BookNameChange() {
    // Nothing interrupts the typing: a name that cannot be a file name (pasted, or read from a
    // project) is named beside the field, and the make refuses it with the whole list.
    QString offending;
    // Only the reported character is used; the filtered text is dropped so that the field keeps
    // what was typed. An empty report is passed on as well, so the note follows a corrected name.
    FilterBookName(main_.PageBuildQBKFile->Edit_BookName->text(), &offending);
    main_.PageBuildQBKFile->ShowNameProblem(offending);
}

void TWorkflow::suiImageButton16Click(TsuiImageButton* button) {
    // Stops the preview music before the lengthy work of making, saving or uploading starts.
    main_.PageBackgroundSet->StopMusic();
    switch (TagOf(button)) {
    case 0: MakeBook(); break;
    case 1: SaveDraft(); break;
    case 2: Upload(); break;
    default: break;
    }
}

bool TWorkflow::NamesGiven(const QString& name, const QString& author) {
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    // Reports the first problem found and puts the cursor into its field, so the author sees one
    // message at a time. Callers pass trimmed texts, and a name of spaces therefore counts as
    // empty.
    if (name.isEmpty()) {
        Message(QStringLiteral("MSG_PLEASEINPUTBOOKNAME"), QStringLiteral("请输入书籍名称"));
        build->Edit_BookName->setFocus();
        return false;
    }
    if (author.isEmpty()) {
        Message(QStringLiteral("MSG_PLEASEINPUTAUTHORNAME"), QStringLiteral("请输入作者名称"));
        build->Edit_AuthorName->setFocus();
        return false;
    }
    QString offending;
    FilterBookName(name, &offending);
    if (!offending.isEmpty()) {
        // The offending character, then on a line of its own the whole list, in the interface
        // language.
        const QString text =
            LangText(QStringLiteral("MSG_BOOKNAMEBADCHAR"),
                     QStringLiteral("错误的书名，不可含有字符：“%S”！书名不超过20个字符且不可包含下列字符"))
                .replace(QLatin1String("%S"), offending) +
            QStringLiteral("\r\n") + ForbiddenBookNameChars();
        QMessageBox box(QMessageBox::Warning, QStringLiteral("QBKMaker"), text, QMessageBox::Ok, &main_);
        RunModal(box);
        build->Edit_BookName->setFocus();
        return false;
    }
    // The fields hold at most kNameLimit characters; whatever reached them some other way is
    // refused here rather than cut by the book's header or the file system.
    if (name.size() > TPageBuildQBKFile::kNameLimit) {
        Message(QStringLiteral("MSG_BOOKNAMETOOLONG"), QStringLiteral("书名不能超过20个字符，请缩短书名"));
        build->Edit_BookName->setFocus();
        return false;
    }
    if (author.size() > TPageBuildQBKFile::kNameLimit) {
        Message(QStringLiteral("MSG_AUTHORNAMETOOLONG"), QStringLiteral("作者名不能超过20个字符，请缩短作者名"));
        build->Edit_AuthorName->setFocus();
        return false;
    }
    return true;
}

void TWorkflow::MakeBook() {
    // Checks the names and materials first, then fills in the project, chooses the target and
    // writes. A refusal before the flag is set leaves the project's fields unchanged, and success
    // ends in BookMade.
    TQBK* project = main_.CurrentProject.get();
    platform::TQBKMakerCtl* editor = main_.Editor();
    // The window takes input while a book is written; a second make waits for the first.
    if (project == nullptr || main_.Building) return;
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    const QString name = build->Edit_BookName->text().trimmed();
    const QString author = build->Edit_AuthorName->text().trimmed();
    if (!NamesGiven(name, author)) return;
    const int kind = project->Kind();
    const int total = editor != nullptr ? editor->GetTotalPage() : 0;
    // A picture book needs pictures, not the editor; it is refused before a target is asked for.
    QStringList pictures = main_.PageEditQBKFile->TxtPageFlash->PicturePaths();
    // Besides a picture book, each kind needs the editor. A Flash book also needs its movie, while
    // text books and magazines need more than the 2 cover pages.
    if (kind == TQBK::kPictureBook ? pictures.isEmpty()
                                   : editor == nullptr ||
                                         (kind == TQBK::kFlashBook && project->FlashMovie().isEmpty()) ||
                                         ((kind == TQBK::kMagazine || kind == TQBK::kTextBook) && total <= 2)) {
        Message(QStringLiteral("MSG_PLEASELOADFILE"), QStringLiteral("请导入文件"));
        return;
    }
    // Files can go between the import and the make (another program, the author): a book is not
    // made without them and reported made.
    if (!BookFilesPresent()) return;
    if (kind == TQBK::kPictureBook && !KeepPresentPictures(pictures)) return;
    // Set before the first event handling below, so that undo, stepping back, going home and a
    // second make are refused meanwhile.
    main_.Building = true;
    // The destructor takes the flag back on whichever path the method is left. Without it an early
    // return, such as a cancelled file dialog, would leave the window locked. It also runs after
    // BookMade, so the flag is still set while that dialog is open.
    struct Clear {
        TFrmMain& main;
        ~Clear() {
            main.Building = false;
            main.PageBuildQBKFile->Panel_DoQBKProgress->hide();
        }
    } clear{main_};
    const int first = build->Cmb_Sortone->currentIndex();
    const int second = build->Cmb_SortTwo->currentIndex();
    const std::int32_t id2 = main_.BookCategories->SecondLevelId(first, second);
    project->SetBookName(name);
    project->SetAuthorName(author);
    project->SetSortOne(main_.BookCategories->FirstLevelId(first));
    project->SetSortTwo(id2);
    project->SetMemo(build->Memo1->toPlainText());

    const QString readerDir = ReaderBookDir();
    // With a reader's book folder present the book goes there without a dialog, and a name already
    // taken is refused and not overwritten. Otherwise the author chooses the file.
    if (!readerDir.isEmpty() && IsFolderAt(readerDir)) {
        main_.BuiltBookPath = readerDir + name + QStringLiteral(".QBK");
        if (BookFileExists(readerDir, name + QStringLiteral(".QBK"))) {
            Message(QStringLiteral("MSG_EXISTSSAMEQBKFILE"),
                    QStringLiteral("书名为<<%S>>的书籍文件已经存在，请重新设置书籍名称"),
                    build->Edit_BookName->text());
            build->Edit_BookName->setFocus();
            return;
        }
    } else {
        // The dialog starts in the folder of the settings' "Save books in".
        QDir().mkpath(main_.Folders.OutputDir);
        const QString chosen = ChooseBookFile(main_.Folders.OutputDir + name);
        if (chosen.isEmpty()) return;
        main_.BuiltBookPath = chosen;
    }
    main_.BookBuilt = false;

    build->ShowMakeProgress(0, 0);
    build->Panel_DoQBKProgress->show();
    build->Panel_DoQBKProgress->repaint();
    // Lets the progress panel appear before the long call. Input is handled here as well, which
    // the building flag has to cover.
    QApplication::processEvents();
    if (kind == TQBK::kPictureBook) {
        // The container library packs the pictures itself; the window takes input after each.
        int packed = 0;
        // The counter is captured by reference and lives until the call returns, so the callback
        // must not be kept longer. Success here is a result other than 0, whereas the editor's
        // save calls further down report it with 1.
        const int r = PackPictureBook(main_.Folders.AppDir + ContainerLibraryName(), pictures,
                                      main_.BuiltBookPath, author, name, id2,
                                      [build, &packed, count = static_cast<int>(pictures.size())] {
                                          build->ShowMakeProgress(++packed, count);
                                          QApplication::processEvents();
                                      });
        build->Panel_DoQBKProgress->hide();
        if (r != 0)
            BookMade(name);
        else
            Message(QStringLiteral("MSG_MAKEQBKFAIL"), QStringLiteral("QBK文件制作失败[ErrorCode : %D]"),
                    QString::number(r));
        return;
    }
    editor->SetBookType(static_cast<std::int16_t>(id2));
    editor->SetBackgroundImage(project->Background());
    editor->SetAuthor(author);
    editor->SetBookName(name);
    // Music of an earlier make is removed first, so a project without music does not inherit it.
    editor->SetBackgroundAudio(QString());
    const QString music = project->GetMusic();
    if (!music.isEmpty()) {
        // The type is set before the file is passed. A file whose suffix is not listed gives 0 and
        // skips this call.
        if (const int type = MusicTypeOf(music)) editor->SetMusicType(static_cast<std::int16_t>(type));
        editor->SetBackgroundAudio(music);
    } else {
        editor->SetMusicType(0);
    }
    int r = 0;
    if (kind == TQBK::kTextBook) {
        // Sent again right before saving, so the book gets what the attribute page shows now.
        SendTextAttributes();
        r = editor->SaveTextQBK(main_.BuiltBookPath);
    } else if (kind == TQBK::kFlashBook) {
        r = editor->SaveFlashQBK(main_.BuiltBookPath);
    } else {
        r = editor->SaveMagQBK(main_.BuiltBookPath, 0);
    }
    build->Panel_DoQBKProgress->hide();
    // Results other than 1 are failures and are shown to the author as the error code.
    if (r == 1) {
        BookMade(name);
    } else {
        Message(QStringLiteral("MSG_MAKEQBKFAIL"), QStringLiteral("QBK文件制作失败[ErrorCode : %D]"),
                QString::number(r));
    }
}

bool TWorkflow::BookFilesPresent() {
    // Needs a project. Empty paths mean that the book does not use that item and are passed over;
    // a path that is set but leads to no file stops the make, and the missing files are listed
    // together.
    const TQBK* project = main_.CurrentProject.get();
    QStringList needed{project->Background(), project->Music()};  // GetMusic hides a lost file
    if (project->Kind() == TQBK::kTextBook) needed << bookText_;
    if (project->Kind() == TQBK::kFlashBook) needed << project->FlashMovie();
    QStringList missing;
    for (const QString& file : needed)
        if (!file.isEmpty() && !IsFileAt(file)) missing << DisplayPath(file);
    if (missing.isEmpty()) return true;
    ShowFileList(QStringLiteral("MSG_BOOKFILESMISSING"), QStringLiteral("书籍需要的以下文件已经不存在，书籍没有制作："),
                 missing, 0);
    return false;
}

bool TWorkflow::KeepPresentPictures(QStringList& pictures) {
    // Splits the pictures into readable and unreadable ones by decoding them, so a damaged file is
    // found as well as a lost one. The caller's list changes only if the author agrees to go on
    // without the missing ones; with none readable there is nothing to ask and the make ends.
    QStringList missing;
    QStringList present;
    for (const QString& picture : pictures) {
        if (PictureDecodes(picture))
            present << picture;
        else
            missing << DisplayPath(picture);
    }
    if (missing.isEmpty()) return true;
    if (present.isEmpty()) {
        ShowFileList(QStringLiteral("MSG_BOOKFILESMISSING"), QStringLiteral("书籍需要的以下文件已经不存在，书籍没有制作："),
                     missing, 0);
        return false;
    }
    // The author chooses: a book without them, or none until they are back.
    if (ShowFileList(QStringLiteral("MSG_PICTURESMISSING"),
                     QStringLiteral("以下图片已经不存在或无法读取。要制作不含这些图片的书籍吗？"), missing,
                     1) != TFrm_MessageBox::kOk)
        return false;
    pictures = present;
    return true;
}

QString TWorkflow::ChooseBookFile(const QString& name) {
    // Empty means cancelled. A name with a suffix is returned as it came, since the dialog has
    // dealt with it. A bare "Views" becomes "Views.QBK", and if that file exists the author is
    // asked here.
    QString chosen = SaveFileDialog(&main_, QStringLiteral("QBK Files |*.QBK"), name, QStringLiteral("QBK"));
    if (chosen.isEmpty() || !SuffixOf(chosen).isEmpty()) return chosen;
    // A name that came back without its suffix was not the one the dialog asked about.
    chosen += QStringLiteral(".QBK");
    if (!ExistsAt(chosen)) return chosen;
    const QString question = LangText(QStringLiteral("MSG_REPLACEQBKFILE"),
                                      QStringLiteral("%S 已经存在。要替换它吗？"))
                                 .replace(QLatin1String("%S"), DisplayPath(FileNameOf(chosen)));
    return ShowMessageBox(question, false, 1) == TFrm_MessageBox::kOk ? chosen : QString();
}

void TWorkflow::BookMade(const QString& name) {
    // Holds while the result box is open and is taken back after it closes.
    main_.BookBuilt = true;
    // The message names where the book went: the reader's bookcase only when it went
    // there. The box offers what can be done with the book next (reader, folder, export, device).
    const QFileInfo book(main_.BuiltBookPath);
    const QString readerDir = ReaderBookDir();
    // Compared as folders and not as texts, so the slash at the end of the reader's path makes no
    // difference.
    const bool inReader = !readerDir.isEmpty() && book.absoluteDir() == QDir(readerDir);
    const QString where =
        inReader ? LangText(QStringLiteral("MSG_MAKEQBKOK"),
                            QStringLiteral("制作成功，已经保存至Tolvo Reader→我的书柜→书籍管理！"))
                 : LangText(QStringLiteral("MSG_MAKEQBKSAVEDAS"), QStringLiteral("制作成功，已经保存为 %S"))
                       .replace(QLatin1String("%S"), DisplayPath(book.absoluteFilePath()));
    TBookMadeInfo info;
    info.BookPath = main_.BuiltBookPath;
    const int kind = main_.CurrentProject ? main_.CurrentProject->Kind() : TQBK::kTextBook;
    // Text books give 3, Flash books 4, and magazines and picture books share 2.
    info.MaterialType = kind == TQBK::kTextBook ? 3 : kind == TQBK::kFlashBook ? 4 : 2;
    info.LibraryPath = main_.Folders.AppDir + ContainerLibraryName();
    if (const auto reader = main_.Registry().GetString(platform::RegistryRoot::CurrentUser, kReaderKey, u"Path"))
        info.ReaderPath = FromU16(*reader);
    info.AppDir = main_.Folders.AppDir;
    info.OpenUrl = Opener();
    // The book's size is known now for every kind (a text book's and a magazine's pages are
    // drawn only by the make).
    const qint64 madeBytes = FileSizeAt(main_.BuiltBookPath);
    // A negative size means that the file could not be measured, and the label then keeps its
    // earlier text.
    if (madeBytes >= 0)
        main_.PageBuildQBKFile->Lab_BookSize->setText(
            QLocale::system().formattedDataSize(madeBytes, 2, QLocale::DataSizeTraditionalFormat));
    TFrm_BookMade box(DisplayPath(FileNameOf(main_.BuiltBookPath)) + QStringLiteral(" ") + where, info);  // the file as it is named
    RunModal(box);
    // The author stays on the made project: a correction and a second make need it, and it is
    // left (home, another project, Exit) through the question every unsaved project gets.
    main_.BookBuilt = false;
}

void TWorkflow::SaveDraft() {
    TQBK* project = main_.CurrentProject.get();
    platform::TQBKMakerCtl* editor = main_.Editor();
    // Needs the editor for each kind of book, since the editor writes the content that is packed.
    if (project == nullptr || editor == nullptr) return;
    TPageBuildQBKFile* build = main_.PageBuildQBKFile;
    const QString name = build->Edit_BookName->text().trimmed();
    const QString author = build->Edit_AuthorName->text().trimmed();
    if (!NamesGiven(name, author)) return;
    const QString draft = main_.Folders.DraftDir + build->Edit_BookName->text() + QStringLiteral(".ebb");
    // An existing draft is not replaced; the author has to choose another book name.
    if (ExistsAt(draft)) {
        Message(QStringLiteral("MSG_SAMEDRAFTFILENAME"), QStringLiteral("该草稿文件已经存在，请重新设置书籍名称"));
        build->Edit_BookName->setFocus();
        return;
    }
    const int first = build->Cmb_Sortone->currentIndex();
    project->SetBookName(name);
    project->SetAuthorName(author);
    project->SetSortOne(main_.BookCategories->FirstLevelId(first));
    project->SetSortTwo(main_.BookCategories->SecondLevelId(first, build->Cmb_SortTwo->currentIndex()));
    project->SetMemo(build->Memo1->toPlainText());
    editor->SetBackgroundAudio(project->GetMusic());
    QDir().mkpath(main_.Folders.DraftDir);
    // Emptied first so that the working folder holds nothing older when the editor writes its file
    // there and the draft is packed.
    DeleteFolderOf(main_.Folders.Tmp1Dir);
    QDir().mkpath(main_.Folders.Tmp1Dir);
    const int r = editor->SaveMagQBK(main_.Folders.Tmp1Dir + name + QStringLiteral(".QBKx"), 1);
    build->Panel_DoQBKProgress->hide();
    // Packing runs only if the editor reported 1, so a failed save does not leave a draft built on
    // incomplete content. Either failure gives the same message.
    if (r == 1 && project->PackDraft(draft))
        Message(QStringLiteral("MSG_SAVEDRAFTFILEOK"), QStringLiteral("保存草稿文件成功"));
    else
        Message(QStringLiteral("MSG_SAVEDRAFTFILEFAIL"), QStringLiteral("保存草稿文件失败"));
}

void TWorkflow::Upload() {
    TQBK* project = main_.CurrentProject.get();
    // Needs a book marked as made whose file still exists; otherwise the click has no effect and
    // shows no message.
    if (!main_.BookBuilt || project == nullptr || !ExistsAt(main_.BuiltBookPath)) return;
    TQBKSeedInfo seed;
    seed.BookFile = main_.BuiltBookPath;
    // A fresh unique name keeps thumbnails of earlier uploads apart. If the cover is missing or
    // cannot be scaled, the field stays empty and the upload goes on without it.
    const QString thumb = TempFolder() + NewGuidText() + QStringLiteral(".Jpg");
    if (ExistsAt(project->Cover()) &&
        MakeJpegThumbnail(project->Cover(), thumb, main_.Settings.SeedCoverWidth,
                          main_.Settings.SeedCoverHeight) == 1)
        seed.CoverThumb = thumb;
    seed.BookName = project->BookName();
    seed.AuthorName = project->AuthorName();
    seed.Sort = QString::number(project->SortOne());
    seed.Memo = project->Memo();
    if (UploadBook(seed) == 1) {
        Message(QStringLiteral("MSG_UPLoadQBKOK"), QStringLiteral("上传书籍成功"));
        // After a successful upload the project is closed and its temporary folders are emptied,
        // so nothing below may use the project pointer any more.
        ReturnToTypeMenu();
    } else {
        Message(QStringLiteral("MSG_UPLoadQBKFail"), QStringLiteral("上传书籍失败"));
    }
}

int TWorkflow::UploadBook(const TQBKSeedInfo& seed) {
    // Returns 0 if the uploading program is not registered or not there, 2 if the book file is
    // gone, and 1 once the program has been launched. The 1 tells nothing about how the transfer
    // ended.
    const auto path = main_.Registry().GetString(platform::RegistryRoot::LocalMachine, kRelaydockKey, u"Path");
    const QString exe = path ? FromU16(*path) : QString();
    if (exe.isEmpty() || !IsFileAt(exe)) return 0;
    if (!ExistsAt(seed.BookFile)) return 2;
    const QStringList arguments{QStringLiteral("-QBK ") + seed.BookFile,
                                QStringLiteral("-BOOKNAME ") + seed.BookName,
                                QStringLiteral("-BOOKCOVER ") + seed.CoverThumb,
                                QStringLiteral("-BOOKAUTHOR ") + seed.AuthorName,
                                QStringLiteral("-BOOKSORT ") + seed.Sort,
                                QStringLiteral("-BOOKMEMO ") + seed.Memo,
                                QStringLiteral("-MAKE"),
                                QStringLiteral("-CLEAR")};
    // Each item starts the program once with a single argument, so "-BOOKNAME " and the name
    // travel together as one string, spaces included. The launches follow the order of the list,
    // with the make and clear commands after the data.
    for (const QString& argument : arguments) StartProcess(exe, {argument});
    return 1;
}

}  // namespace maker
