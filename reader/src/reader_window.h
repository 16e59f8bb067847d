// The reader's one window: the library of books, and the open book's spreads (or its Flash
// movie) with the tools to turn, find, size and listen.
#pragma once

#include <QAudioOutput>
#include <QMainWindow>
#include <QMediaPlayer>
#include <functional>
#include <memory>

#include "book_shelf.h"
#include "ombrevix_library.h"
#include "reader_book.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolBar;

namespace platform {
class FlashPlayer;
}

namespace reader {

class SpreadView;

class ReaderWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Options {
        QString libraryPath;  // the container library to load
        QString bookFolder;   // the reader's book folder
        platform::RegistryStore store;
        QString programFolder;  // where the category files are; empty: categories unnamed
    };
    explicit ReaderWindow(Options options, QWidget* parent = nullptr);
    ~ReaderWindow() override;

    // Seams: how messages are shown and which file the open dialog picks (empty: cancelled).
    using MessageSink = std::function<void(const QString& caption, const QString& text)>;
    void SetMessageSink(MessageSink sink) { messageSink_ = std::move(sink); }
    using FileChooser = std::function<QString()>;
    void SetFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    // The export's save dialog: the filter and a suggested path; empty when cancelled.
    using SaveChooser = std::function<QString(const QString& filter, const QString& suggested)>;
    void SetSaveChooser(SaveChooser chooser) { saveChooser_ = std::move(chooser); }

    // What the library offers for the selected book besides reading it (its context menu).
    QAction* ShowInFolderAction() const { return showInFolderAction_; }
    QAction* ExportAction() const { return exportAction_; }
    QAction* SendAction() const { return sendAction_; }

    bool LibraryLoaded() const { return library_.IsLoaded(); }
    const OmbrevixLibrary& Library() const { return library_; }

    // The library view: the shelf's books with cover, name, author and kind.
    void ShowLibrary();
    QListWidget* BookList() const { return bookList_; }

    // Opens a book at the page it was last read at; false after a message when it cannot be
    // shown (the library view then stays as it was).
    bool OpenBook(const QString& path);
    // Stores the page read into the book and returns to the library.
    void CloseBook();
    ReaderBook* Book() const { return book_.get(); }

    // Turning pages.
    int CurrentSpread() const { return spread_; }
    void ShowSpread(int spread);
    void NextSpread();
    void PreviousSpread();
    void FirstSpread();
    void LastSpread();
    // Goes to a page counted from 1 (0: the cover).
    void GoToPage(int page);
    // The page number shown on the current spread (1-based; 0 for the covers).
    int CurrentPage() const;

    // Text books: font size (kBookFontSize, 24, 26, 38), keeping the place in the text.
    void SetFontChoice(int choice);
    // Text books: the device's exact pages, or the reader's own line breaking; keeps the place.
    void SetDevicePages(bool device);
    // Finds text after the current place (wrapping around); false after a message.
    bool FindText(const QString& text);

    void SetZoom(double zoom);
    void ToggleFullScreen();

    QMediaPlayer* MusicPlayer() const { return music_; }
    QAudioOutput* MusicOutput() const { return audio_; }
    void SetMusicPaused(bool paused);
    void SetMuted(bool muted);
    platform::FlashPlayer* FlashView() const { return flash_; }
    SpreadView* Spreads() const { return spreadView_; }

    // Handles a page-turning key; false when the key is no such key.
    bool HandleKey(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTools();
    void UpdateTools();
    void ShowMessage(const QString& text);
    void OpenFromDialog();
    void SaveLastPage();
    // Stores the page read, stops the music and lets the book go.
    void LeaveBook();
    void ApplyFontChoiceToTools();
    // Lays the open text book out anew by change(), keeping its first shown character in view.
    void RelayOut(const std::function<void()>& change);

    OmbrevixLibrary library_;
    BookShelf shelf_;
    platform::BookCategoryTable categories_;
    MessageSink messageSink_;
    FileChooser fileChooser_;
    SaveChooser saveChooser_;
    QString libraryPath_;
    QAction* openAction_ = nullptr;
    QAction* showInFolderAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QAction* sendAction_ = nullptr;
    QProgressBar* sendProgress_ = nullptr;
    QString SelectedBook() const;
    void ExportSelected();
    void SendSelected();
    std::unique_ptr<ReaderBook> book_;
    int spread_ = 0;
    int findFrom_ = 0;

    QStackedWidget* stack_ = nullptr;
    QListWidget* bookList_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    SpreadView* spreadView_ = nullptr;
    platform::FlashPlayer* flash_ = nullptr;
    QToolBar* tools_ = nullptr;
    QAction* libraryAction_ = nullptr;
    QAction* pageSeparator_ = nullptr;
    QAction* musicSeparator_ = nullptr;
    QAction* previousAction_ = nullptr;
    QAction* nextAction_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QAction* pageBoxAction_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* fontLabel_ = nullptr;
    QAction* fontLabelAction_ = nullptr;
    QComboBox* fontBox_ = nullptr;
    QAction* fontBoxAction_ = nullptr;
    QAction* devicePagesAction_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QAction* findEditAction_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* zoomInAction_ = nullptr;
    QAction* zoomOutAction_ = nullptr;
    QAction* zoomFitAction_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* muteAction_ = nullptr;
    QMediaPlayer* music_ = nullptr;
    QAudioOutput* audio_ = nullptr;
};

}  // namespace reader
