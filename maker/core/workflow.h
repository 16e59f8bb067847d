// TWorkflow: the road an author walks through the main window. The book-type menu starts a
// project, the step functions move between the notebook pages of its kind, the page strip keeps
// step with the editor's pages, and the make page turns the project into a book file. Pages call
// it; it owns no page.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFrame;
class QScrollArea;
class QToolButton;

namespace platform {
class TQBKMakerCtl;
}

namespace maker {

class TFrmMain;
class TsuiImageButton;

// The six texts handed to the download-centre program, in this order.
struct TQBKSeedInfo {
    QString BookFile;
    QString CoverThumb;
    QString BookName;
    QString AuthorName;
    QString Sort;
    QString Memo;
};

// Starts a program with its arguments, each its own argument-vector element, without waiting.
// Tests replace it to record the starts.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
ProcessStarter SetProcessStarter(ProcessStarter starter);
// Opens an address with the desktop's URL opener. Tests replace it.
using UrlOpener = std::function<void(const QString& url)>;
UrlOpener SetUrlOpener(UrlOpener opener);

// Makes the book-name field's text legal: the text with blanks removed at both ends and every
// forbidden character removed; offending is set to the first forbidden character found (in the
// order of the list), or stays empty.
QString FilterBookName(const QString& text, QString* offending);
// The 22 characters a book name may not hold, in the order they are looked for.
const QString& ForbiddenBookNameChars();
// 1 for ".MP3", 2 for ".WMA", 3 for ".MID" (any case); 0 for any other extension.
int MusicTypeOf(const QString& path);
// The help address as opened: a relative address naming a file of the program folder becomes
// that file's address; any other address stays as configured.
QString HelpAddress(const QString& configured, const QString& appDir);

class TWorkflow : public QObject {
public:
    explicit TWorkflow(TFrmMain& main);
    ~TWorkflow() override;

    // The container library's file name in the program folder.
    static QString ContainerLibraryName();

    // --- Menu and steps
    void Main_FlashFSCommand(const QString& command, const QString& arguments);
    void PlaceDefaultCovers();
    void GoTextStep(int step);
    void GoMagazineStep(int step);
    void GoFlashStep(int step);
    void GoPictureStep(int step);
    void ReturnToTypeMenu();
    void Btn_NextClick();
    void Btn_PriorClick();
    void suiImageButton67Click();
    void StepButtonClick(TsuiImageButton* button);
    void PageControlPageChanged(int index);

    // --- Text books
    void Cmb_FontNameaChange(QObject* control);
    void rg_dispmodeClick();
    void suiImageButton17Click();  // preview
    void suiImageButton18Click();  // import
    // Lays text out as the book's text (replacing an earlier one) with the step's attributes;
    // false, with a message, when its scratch file cannot be written.
    bool ImportBookText(const QString& text);
    // The text attributes on step 2 and the page margins of the settings, to the editor: before
    // the preview, every import and every make.
    void SendTextAttributes();
    // A new text book's attributes on step 2 and in TextDocFont: the default family, size 14,
    // line spacing 9, character spacing 2, black, horizontal lines; nothing of an earlier book.
    void ResetTextAttributes();

    // --- Page strip
    void AddStripButton();
    void RemoveLastStripButton();
    void RebuildPageStrip(int count);
    void StripButtonClick(QToolButton* button);
    void Btn_AddPageClick();
    void Btn_DeletePageClick();
    void suiImageButton63Click();  // "Cover"
    void suiImageButton64Click();  // "backCover"
    void suiImageButton65Click();  // "TurnPageNext"
    void suiImageButton66Click();  // "TurnPagePrior"
    const std::vector<QToolButton*>& StripButtons() const { return strip_; }

    // --- Undo and redo of the editor's changes
    void Btn_UndoClick();
    void Btn_RedoClick();
    // Ctrl+Z (undo) and Ctrl+Y or Ctrl+Shift+Z (redo) on the editing page; a focused text field
    // keeps its own undo.
    void HistoryKey(bool undo);
    // The text-box style buttons show the two attribute records (bold, italic, underline and the
    // alignment in force pressed).
    void ShowStyleStates();
    // The buttons follow what the editor can undo and redo; the strip follows its pages.
    void UpdateUndoButtons();
    // Marks the strip's button of the spread the editor shows (none for the covers).
    void FrameCurrentSpread();
    // Something may have changed the book (input ended, the editor posted a notification):
    // the buttons are brought up to date once the event at hand is handled.
    void EditorMayHaveChanged();

    // --- Make page
    void Edit_BookNameChange();
    void suiImageButton16Click(TsuiImageButton* button);
    // 0: download-centre program not found; 2: book file missing; 1: handed over.
    int UploadBook(const TQBKSeedInfo& seed);
    // The reader's book folder from its registry value, or empty.
    QString ReaderBookDir() const;

    // The movie's first frame as the cover picture (SnapshotFlash); tests put their own here.
    std::function<int(const QString& movie, const QString& target)> SnapshotMovie;

    // --- Hooks of the project keeper (maker/project/)
    // Asked before Prior on step 1 or the book-type button leaves a project; false keeps it.
    std::function<bool()> ConfirmLeaveProject;
    // After the menu started a project, a step other than 0 was entered, the project was given up.
    std::function<void()> OnProjectStarted;
    std::function<void(int step)> OnStepEntered;
    std::function<void()> OnProjectClosed;
    // The text book's text file the editor holds, and the empty one later imports hand over.
    const QString& HeldTextFile() const { return bookText_; }
    // The pages the reader shows of the text held, at the book's own size; -1 without text.
    int ReaderPageCount() const;
    const QString& HeldEmptyText() const { return emptyText_; }
    void SetHeldTextFiles(const QString& text, const QString& empty) {
        bookText_ = text;
        emptyText_ = empty;
        laidOutStyle_.clear();  // the editor's pages came with the project
    }
    // Lays the book's text out again when the text style changed since it was laid out (a
    // style chosen after the import): the editor then shows the pages the book will have.
    void FollowTextStyle();

    TsuiImageButton* Btn_DeletePage;
    TsuiImageButton* Btn_AddPage;
    TsuiImageButton* suiImageButton63;
    TsuiImageButton* suiImageButton64;
    TsuiImageButton* suiImageButton65;
    TsuiImageButton* suiImageButton66;
    TsuiImageButton* Btn_Undo;
    TsuiImageButton* Btn_Redo;
    QWidget* Panel3;
    QScrollArea* PageScroll;
    QFrame* Shape_PageButton;

private:
    void CreateStripControls();
    void Connect();
    // The common rules of the step functions; false when step is the current one.
    bool EnterStep(int step, int lastStep, const std::vector<TsuiImageButton*>& buttons);
    void ShowCoverSnapshot(bool flash);
    // A Flash movie whose first picture could not be taken: the default cover takes its place
    // at cover, and the author is told.
    void UseDefaultCover(const QString& cover);
    // The make page's page count and size of the book.
    void ShowBookFacts();
    void RefreshStripMetrics();
    // The strip holds one button per content page of the editor, the current one framed.
    void FollowEditorPages();
    // Moves Shape_PageButton around button and shows it.
    void FrameStripButton(QToolButton* button);
    // The file handed to AddText for text: the editor lays out every file it was given, so the
    // book's text lives in one file each import rewrites, and later imports hand over an empty
    // file. Empty (after a message) when the text cannot be written.
    QString BookTextFile(const QString& text);
    void ScrollStripTo(int position);
    // False (with the message and the focus on the field) when the name or the author is empty.
    bool NamesGiven(const QString& name, const QString& author);
    void MakeBook();
    // False (after a message naming them) when files the book is made from are gone: the text,
    // the background, the music, the movie.
    bool BookFilesPresent();
    // Picture books: pictures that are gone or no longer decode are named once; the author makes
    // the book without them (pictures keeps the others) or stops (false).
    bool KeepPresentPictures(QStringList& pictures);
    // The save dialog's book file (".QBK" added to a name without a suffix, and a question when
    // that file exists); empty when the author cancelled.
    QString ChooseBookFile(const QString& name);
    // A made book: the success message, then back to the menu.
    void BookMade(const QString& name);
    void SaveDraft();
    void Upload();
    void Message(const QString& key, const QString& fallback, const QString& value = {});

    TFrmMain& main_;
    std::vector<QToolButton*> strip_;
    bool refreshPending_ = false;
    QString bookText_;   // the text file the editor holds, empty before the first import
    QString emptyText_;  // the empty file later imports hand over
    QString laidOutStyle_;  // TextStyleKey() of the layout the editor shows; empty: not known
    QString TextStyleKey() const;
    // A new empty file "<stem>-XXXXXX.txt" in the scratch folder; empty when none can be made.
    QString ScratchTextFile(const char* stem) const;
    QString EmptyTextFile();
    // Hands the file to the editor, which lays out all its text anew in the style sent, and
    // shows the first content page.
    void LayOutText(platform::TQBKMakerCtl& editor, const QString& file);
};

}  // namespace maker
