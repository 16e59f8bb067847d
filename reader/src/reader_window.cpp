/*
 * Runs the reader's main window, where a stack switches between the shelf of books, a view of page
 * spreads and a Flash player under one tool bar. Opening a book builds the new one first and only
 * then leaves the old one. Page moves from buttons, keys, clicks, the page box and the search end
 * in ShowSpread, which clamps the index, passes it to the view and refreshes the tools. The open
 * book and the current spread index are the state these paths share. The last page read goes back
 * to the library when a paged book is left or the window closes.
 */
#include "reader_window.h"

#include "platform/qstring_path.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <filesystem>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "book_actions.h"
#include "book_delivery.h"
#include "picture_pdf.h"
#include "platform/qt/flash_player.h"
#include "reader_texts.h"
#include "spread_view.h"

namespace reader {
namespace {

constexpr QSize kCoverIcon(132, 189);  // a half page, scaled

// These are the indices QStackedWidget gives its pages in the order the constructor adds them:
// list, scroll area, Flash player. Adding them in another order would bring up the wrong page.
enum StackPage { kLibraryPage = 0, kSpreadPage = 1, kFlashPage = 2 };

// Draws on a canvas of fixed size so that all icons fill the grid alike. A cover keeps its
// proportions and is centred: one of 264 x 300 shrinks to 132 x 150 and starts (189 - 150) / 2 =
// 19 rows down, with grey above and below. A book without a cover gets a card made from its
// summary.
QPixmap CoverIcon(const BookSummary& summary) {
    QImage icon(kCoverIcon, QImage::Format_RGB32);
    icon.fill(QColor(0x4A, 0x4F, 0x57));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (summary.cover.isNull()) {
        painter.drawImage(0, 0, MakeCard(summary, kCoverIcon));
    } else {
        const QImage scaled = summary.cover.scaled(kCoverIcon, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation);
        painter.drawImage((kCoverIcon.width() - scaled.width()) / 2,
                          (kCoverIcon.height() - scaled.height()) / 2, scaled);
    }
    return QPixmap::fromImage(icon);
}

}  // namespace

// Only options.store is given away by move, so the other options can still be read in the body.
// The order below matters: the views and the player come first, then the tools that act on them,
// and the shelf last, because ShowLibrary ends in UpdateTools, which touches every tool.
ReaderWindow::ReaderWindow(Options options, QWidget* parent)
    : QMainWindow(parent), shelf_(options.bookFolder, std::move(options.store)) {
    // Without a program folder categories_ keeps its initial value, and the shelf is summarized
    // with that.
    if (!options.programFolder.isEmpty())
        categories_ = platform::ReadSystemBookCategories(
            std::filesystem::path(QFile::encodeName(options.programFolder).toStdString()));
    setObjectName(QStringLiteral("ReaderWindow"));
    setWindowTitle(Tr(Text::WindowTitle));
    resize(1080, 780);

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("Panel_Pages"));
    setCentralWidget(stack_);

    bookList_ = new QListWidget(stack_);
    bookList_->setObjectName(QStringLiteral("List_Books"));
    bookList_->setViewMode(QListView::IconMode);
    bookList_->setIconSize(kCoverIcon);
    // Each cell is 132 + 52 = 184 wide and 189 + 96 = 285 high; the extra height holds the
    // caption, which has three or four lines before wrapping.
    bookList_->setGridSize(QSize(kCoverIcon.width() + 52, kCoverIcon.height() + 96));
    bookList_->setResizeMode(QListView::Adjust);
    bookList_->setMovement(QListView::Static);
    bookList_->setWordWrap(true);
    bookList_->setSpacing(6);
    bookList_->setTextElideMode(Qt::ElideNone);
    // Lines measured with the Chinese face, so names in any of the three languages fit.
    QFont listFont = bookList_->font();
    listFont.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")});
    bookList_->setFont(listFont);
    bookList_->setStyleSheet(QStringLiteral(
        "QListWidget#List_Books { background: #3b3f46; color: #f2f2f2; }"
        "QListWidget#List_Books::item:selected { background: #5b8fd9; color: white; }"));
    // Each book's path travels in the item's UserRole data, so the caption can change freely
    // without affecting what is opened.
    connect(bookList_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        OpenBook(item->data(Qt::UserRole).toString());
    });
    stack_->addWidget(bookList_);
    // The selected book: open it, show its folder, export it, send it to the reading device.
    bookList_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Makes an action owned by the list and adds it there. Under ActionsContextMenu the list's own
    // actions are its context menu, in the order they are added.
    const auto bookAction = [this](Text text, const char* name, auto slot) {
        auto* action = new QAction(Tr(text), bookList_);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        bookList_->addAction(action);
        return action;
    };
    openAction_ = bookAction(Text::ActionOpen, "Action_Open", [this] {
        if (const QString book = SelectedBook(); !book.isEmpty()) OpenBook(book);
    });
    showInFolderAction_ = bookAction(Text::ActionShowInFolder, "Action_ShowInFolder", [this] {
        if (const QString book = SelectedBook(); !book.isEmpty()) qbkexport::ShowInFolder(book);
    });
    exportAction_ = bookAction(Text::ActionExport, "Action_Export", [this] { ExportSelected(); });
    sendAction_ = bookAction(Text::ActionSend, "Action_Send", [this] { SendSelected(); });
    sendProgress_ = new QProgressBar(this);
    sendProgress_->setObjectName(QStringLiteral("Bar_Send"));
    sendProgress_->setMaximumWidth(200);
    sendProgress_->setTextVisible(false);
    statusBar()->addPermanentWidget(sendProgress_);
    // The bar and the status bar around it stay hidden except while SendSelected is running.
    sendProgress_->hide();
    statusBar()->hide();

    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("Panel_Scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignCenter);
    spreadView_ = new SpreadView;
    scroll_->setWidget(spreadView_);
    // The filters go on only after spreadView_ is set, because eventFilter reads the view's zoom
    // for events from either object.
    scroll_->installEventFilter(this);
    spreadView_->installEventFilter(this);
    connect(spreadView_, &SpreadView::HalfClicked, this, [this](bool left) {
        // A click on the left half goes back in a left-to-right book and forward in a
        // right-to-left one. With no book open the result does not matter, since ShowSpread
        // returns at once.
        const bool back = book_ && book_->LeftToRight() ? left : !left;
        back ? PreviousSpread() : NextSpread();
    });
    connect(spreadView_, &SpreadView::Wheeled, this, [this](int steps) {
        // One spread for each step, with the sign as direction: 3 goes three spreads forward, -2
        // two back. Only one of the loops runs, and steps past either end stay on the last or
        // first spread.
        for (; steps > 0; --steps) NextSpread();
        for (; steps < 0; ++steps) PreviousSpread();
    });
    stack_->addWidget(scroll_);

    flash_ = new platform::FlashPlayer(stack_);
    flash_->setObjectName(QStringLiteral("Panel_Flash"));
    stack_->addWidget(flash_);

    music_ = new QMediaPlayer(this);
    music_->setObjectName(QStringLiteral("Player_Music"));
    audio_ = new QAudioOutput(this);
    music_->setAudioOutput(audio_);
    music_->setLoops(QMediaPlayer::Infinite);

    // The message box and both file dialogs sit behind stored callables that are tested before
    // use. With an empty sink a message is dropped, and an empty chooser counts as a cancelled
    // dialog.
    messageSink_ = [this](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, this);
        box.exec();
    };
    saveChooser_ = [this](const QString& filter, const QString& suggested) {
        return QFileDialog::getSaveFileName(this, Tr(Text::ExportTitle), suggested, filter);
    };
    // Kept beyond the constructor because exporting and sending load the container functions from
    // this path themselves, apart from library_.
    libraryPath_ = options.libraryPath;
    fileChooser_ = [this] {
        return QFileDialog::getOpenFileName(this, Tr(Text::OpenTitle), shelf_.BookFolder(),
                                            Tr(Text::OpenFilter));
    };

    BuildTools();
    // A failed load still leaves a working window: the shelf shows its placeholder and OpenBook
    // refuses with the same message. The shelf is filled before the message, since the message box
    // blocks until it is answered.
    if (!library_.Load(options.libraryPath)) {
        ShowLibrary();
        ShowMessage(Tr(Text::LibraryMissing).arg(library_.ErrorText()));
        return;
    }
    // The library's own file messages come through this window's sink.
    library_.SetPresenter([this](const QString& caption, const QString& text) {
        if (messageSink_) messageSink_(caption, text);
    });
    ShowLibrary();
}

// The body runs before the members are destroyed, so book_ and library_ are both still there to
// record the page.
ReaderWindow::~ReaderWindow() {
    SaveLastPage();
    music_->stop();
}

void ReaderWindow::BuildTools() {
    tools_ = addToolBar(Tr(Text::WindowTitle));
    tools_->setObjectName(QStringLiteral("Bar_Tools"));
    tools_->setMovable(false);
    tools_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* style = this->style();
    // The action and its button share one object name. Slots hang on triggered, which a user's
    // click raises but setChecked does not, so SetDevicePages, SetMusicPaused and SetMuted can set
    // their own button without calling themselves again.
    const auto add = [&](const char* name, const QIcon& icon, Text text, auto slot) {
        QAction* action = tools_->addAction(icon, Tr(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        if (QWidget* button = tools_->widgetForAction(action)) button->setObjectName(QString::fromLatin1(name));
        return action;
    };
    libraryAction_ = add("Btn_Library", style->standardIcon(QStyle::SP_DirHomeIcon), Text::Library,
                         [this] { CloseBook(); });
    add("Btn_Open", style->standardIcon(QStyle::SP_DialogOpenButton), Text::Open,
        [this] { OpenFromDialog(); });
    pageSeparator_ = tools_->addSeparator();
    previousAction_ = add("Btn_Previous", style->standardIcon(QStyle::SP_ArrowBack), Text::Previous,
                          [this] { PreviousSpread(); });
    nextAction_ = add("Btn_Next", style->standardIcon(QStyle::SP_ArrowForward), Text::Next,
                      [this] { NextSpread(); });
    previousAction_->setToolTip(Tr(Text::Previous));
    nextAction_->setToolTip(Tr(Text::Next));

    pageBox_ = new QSpinBox(tools_);
    pageBox_->setObjectName(QStringLiteral("Edit_Page"));
    pageBox_->setToolTip(Tr(Text::GoToPage));
    // Without keyboard tracking the box reports a number once typing is finished; entering 120
    // does not first jump to pages 1 and 12.
    pageBox_->setKeyboardTracking(false);
    pageBox_->setMinimumWidth(70);
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int page) {
        // A value equal to the current page needs no move. After a move UpdateTools sets the box
        // to CurrentPage, which can differ from the number typed when a spread shows two pages.
        if (book_ && page != CurrentPage()) GoToPage(page);
    });
    pageBoxAction_ = tools_->addWidget(pageBox_);
    pageLabel_ = new QLabel(tools_);
    pageLabel_->setObjectName(QStringLiteral("Lab_Page"));
    pageLabel_->setContentsMargins(6, 0, 10, 0);
    tools_->addWidget(pageLabel_);

    // The size box says what it is: "Font size: Book (14)".
    fontLabel_ = new QLabel(Tr(Text::FontSizeLabel), tools_);
    fontLabel_->setObjectName(QStringLiteral("Lab_FontSize"));
    fontLabel_->setContentsMargins(0, 0, 4, 0);
    fontLabelAction_ = tools_->addWidget(fontLabel_);
    fontBox_ = new QComboBox(tools_);
    fontBox_->setObjectName(QStringLiteral("Cmb_FontSize"));
    fontLabel_->setBuddy(fontBox_);
    fontBox_->setToolTip(Tr(Text::FontSize));
    // The book's own size must stay at index 0, because ApplyFontChoiceToTools rewrites the text
    // of that item. Its %1 is filled with nothing until a text book supplies a size.
    fontBox_->addItem(Tr(Text::BookFontSize).arg(QString()), kBookFontSize);
    for (int size : kDeviceFontSizes) fontBox_->addItem(QString::number(size), size);
    // The activated signal comes only from the user's choice, so setCurrentIndex in
    // ApplyFontChoiceToTools does not start another layout.
    connect(fontBox_, &QComboBox::activated, this,
            [this](int index) { SetFontChoice(fontBox_->itemData(index).toInt()); });
    fontBoxAction_ = tools_->addWidget(fontBox_);
    devicePagesAction_ = add("Btn_DevicePages", QIcon(), Text::DevicePages,
                             [this](bool checked) { SetDevicePages(checked); });
    devicePagesAction_->setCheckable(true);
    devicePagesAction_->setToolTip(Tr(Text::DevicePagesTip));

    findEdit_ = new QLineEdit(tools_);
    findEdit_->setObjectName(QStringLiteral("Edit_Find"));
    findEdit_->setPlaceholderText(Tr(Text::Find));
    findEdit_->setClearButtonEnabled(true);
    findEdit_->setMaximumWidth(170);
    connect(findEdit_, &QLineEdit::returnPressed, this, [this] { FindText(findEdit_->text()); });
    findEditAction_ = tools_->addWidget(findEdit_);
    findAction_ = add("Btn_FindNext", style->standardIcon(QStyle::SP_FileDialogContentsView),
                      Text::FindNext, [this] { FindText(findEdit_->text()); });
    findAction_->setText(QString());
    findAction_->setToolTip(Tr(Text::FindNext));

    // Zooming multiplies or divides by 1.25, so one step in and one step out cancel: 1.0 to 1.25
    // and back to 1.0.
    zoomOutAction_ = add("Btn_ZoomOut", QIcon(), Text::ZoomOut,
                         [this] { SetZoom(spreadView_->Zoom() / 1.25); });
    zoomOutAction_->setText(QStringLiteral("−"));
    zoomOutAction_->setToolTip(Tr(Text::ZoomOut));
    zoomFitAction_ = add("Btn_ZoomFit", QIcon(), Text::ZoomFit, [this] { SetZoom(1.0); });
    zoomInAction_ = add("Btn_ZoomIn", QIcon(), Text::ZoomIn,
                        [this] { SetZoom(spreadView_->Zoom() * 1.25); });
    zoomInAction_->setText(QStringLiteral("+"));
    zoomInAction_->setToolTip(Tr(Text::ZoomIn));

    musicSeparator_ = tools_->addSeparator();
    pauseAction_ = add("Btn_PauseMusic", style->standardIcon(QStyle::SP_MediaPause),
                       Text::PauseMusic, [this](bool checked) { SetMusicPaused(checked); });
    pauseAction_->setCheckable(true);
    muteAction_ = add("Btn_Mute", style->standardIcon(QStyle::SP_MediaVolumeMuted), Text::Mute,
                      [this](bool checked) { SetMuted(checked); });
    muteAction_->setCheckable(true);
    QAction* full = add("Btn_FullScreen", style->standardIcon(QStyle::SP_TitleBarMaxButton),
                        Text::FullScreen, [this] { ToggleFullScreen(); });
    full->setToolTip(Tr(Text::FullScreen) + QStringLiteral(" (F11)"));
}

// Shows the tools that suit the open book: page tools for all but Flash, font, device page and
// search tools for text, zoom for the other paged kinds, and music tools wherever there is a music
// path. It has to run after every change of book or spread.
void ReaderWindow::UpdateTools() {
    const bool open = book_ != nullptr;
    const bool paged = open && book_->Kind() != BookKind::Flash;
    const bool text = open && book_->Kind() == BookKind::Text;
    const bool pictures = paged && !text;
    libraryAction_->setEnabled(open);
    previousAction_->setVisible(paged);
    nextAction_->setVisible(paged);
    pageBoxAction_->setVisible(paged);
    pageLabel_->setVisible(paged);
    fontLabelAction_->setVisible(text);
    fontBoxAction_->setVisible(text);
    devicePagesAction_->setVisible(text);
    findEditAction_->setVisible(text);
    findAction_->setVisible(text);
    zoomInAction_->setVisible(pictures);
    zoomOutAction_->setVisible(pictures);
    zoomFitAction_->setVisible(pictures);
    const bool music = open && !book_->MusicPath().isEmpty();
    pauseAction_->setVisible(music);
    muteAction_->setVisible(music);
    pageSeparator_->setVisible(paged);
    musicSeparator_->setVisible(music);
    // With no book or a Flash book there is no spread to describe, so the code below, which reads
    // the spread list, must not be reached.
    if (!paged) {
        setWindowTitle(open ? book_->Summary().name + QStringLiteral(" — ") + Tr(Text::WindowTitle)
                            : Tr(Text::WindowTitle));
        return;
    }
    setWindowTitle(book_->Summary().name + QStringLiteral(" — ") + Tr(Text::WindowTitle));
    const int pages = book_->PageCount();
    // Narrowing the range can change the box's value by itself; unblocked, that would call
    // GoToPage in the middle of this update. The range begins at 0 because CurrentPage can be 0,
    // and GoToPage takes 0 as the first spread.
    const QSignalBlocker block(pageBox_);
    pageBox_->setRange(0, pages);
    pageBox_->setValue(CurrentPage());
    // The index is not checked here, so spread_ must already lie within the list; ShowSpread
    // clamps it before calling.
    const auto& shown = book_->Spreads()[static_cast<std::size_t>(spread_)];
    QString where;
    // A cover on either half decides the label, ahead of any page number on the other half.
    if (shown.left.content == HalfPage::Content::Cover || shown.right.content == HalfPage::Content::Cover)
        where = Tr(Text::CoverPage);
    else if (shown.left.content == HalfPage::Content::BackCover ||
             shown.right.content == HalfPage::Content::BackCover)
        where = Tr(Text::BackCoverPage);
    else
        where = Tr(Text::PageOf).arg(CurrentPage()).arg(pages);
    pageLabel_->setText(where);
    previousAction_->setEnabled(spread_ > 0);
    // The last spread has no next: with 5 spreads, index 4 gives 4 + 1 < 5, which is false.
    nextAction_->setEnabled(spread_ + 1 < static_cast<int>(book_->Spreads().size()));
}

void ReaderWindow::ShowMessage(const QString& text) {
    if (messageSink_) messageSink_(Tr(Text::WindowTitle), text);
}

// Empty when no item is current, and also for the empty shelf's placeholder, which carries no
// path. Callers take an empty result as nothing to do.
QString ReaderWindow::SelectedBook() const {
    const QListWidgetItem* item = bookList_->currentItem();
    return item != nullptr ? item->data(Qt::UserRole).toString() : QString();
}

// Asks the container for the book's material type, which decides the formats on offer, then lets
// the user name a target and runs the export. Every early end after the library check shows a
// message, except a cancelled dialog.
void ReaderWindow::ExportSelected() {
    const QString book = SelectedBook();
    if (book.isEmpty() || !library_.IsLoaded()) return;
    qbkexport::ContainerApi api;
    std::string error;
    if (!qbkexport::LoadContainerApi(libraryPath_.toStdString(), api, error)) {
        ShowMessage(Tr(Text::ExportFailed).arg(QString::fromStdString(error)));
        return;
    }
    int material = 0;
    api.GetMatType(book.toStdU16String().c_str(), &material);
    const auto formats = qbkexport::FormatsFor(material);
    if (formats.empty()) {
        ShowMessage(Tr(Text::ExportFailed).arg(QFileInfo(book).fileName()));
        return;
    }
    // The suggestion drops only the last suffix and adds the extension of the first format:
    // a.b.qbk is offered as a.b with that extension.
    const QFileInfo info(book);
    QString target = saveChooser_ ? saveChooser_(qbkexport::ExportFilter(material, false),
                                                 info.absolutePath() + u'/' + info.completeBaseName() +
                                                     QString::fromLatin1(qbkexport::FormatExtension(formats.front())))
                                  : QString();
    if (target.isEmpty()) return;
    // The name typed picks the format. If its extension is unknown, or belongs to a format this
    // book does not offer, the first format is used and its extension is appended to the whole
    // name, so notes.xyz keeps its .xyz in front of it.
    auto format = qbkexport::FormatOfPath(target.toStdString());
    if (!format || std::find(formats.begin(), formats.end(), *format) == formats.end()) {
        format = formats.front();
        target += QString::fromLatin1(qbkexport::FormatExtension(*format));
    }
    qbkexport::ExportRequest request;
    request.book = book.toStdString();
    request.output = target.toStdString();
    request.format = *format;
    request.replace = true;  // the save dialog asked before a file was named again
    request.categoryFolder = QCoreApplication::applicationDirPath().toStdString();
    request.pdfWriter = qbkexport::WritePicturePdf;
    const qbkexport::ExportResult result = qbkexport::ExportBook(api, request);
    if (!result.ok) {
        ShowMessage(Tr(Text::ExportFailed).arg(QString::fromStdString(result.error)));
        return;
    }
    QString said = Tr(Text::Exported).arg(target);
    // Notes can accompany a successful export; each gets its own line under the target.
    for (const std::string& note : result.notes) said += QStringLiteral("\n") + QString::fromStdString(note);
    ShowMessage(said);
}

void ReaderWindow::SendSelected() {
    const QString book = SelectedBook();
    if (book.isEmpty()) return;
    qbkexport::ContainerApi api;
    std::string error;
    if (!qbkexport::LoadContainerApi(libraryPath_.toStdString(), api, error)) {
        ShowMessage(Tr(Text::SendFailed).arg(QString::fromStdString(error)));
        return;
    }
    statusBar()->show();
    sendProgress_->setValue(0);
    sendProgress_->show();
    // The call holds this thread until the transfer ends, so the event loop does not paint
    // meanwhile. The callback therefore uses repaint, which draws the bar at once, where update
    // would only queue it.
    const auto outcome = qbkexport::SendToDevice(api, book.toStdString(), [this](int done, int total) {
        sendProgress_->setRange(0, total);
        sendProgress_->setValue(done);
        sendProgress_->repaint();
    }, error);
    sendProgress_->hide();
    statusBar()->hide();
    switch (outcome) {
        case qbkexport::DeliveryOutcome::Sent: ShowMessage(Tr(Text::Sent)); break;
        case qbkexport::DeliveryOutcome::NoDevice: ShowMessage(Tr(Text::NoDevice)); break;
        case qbkexport::DeliveryOutcome::Failed: ShowMessage(Tr(Text::SendFailed).arg(QString::fromStdString(error))); break;
    }
}

// Rebuilds the list from nothing, so it can be called again at any time; earlier items and the
// selection are lost. Without a loaded library no book is asked and only the placeholder appears.
void ReaderWindow::ShowLibrary() {
    bookList_->clear();
    if (library_.IsLoaded()) {
        // Listing asks every book; a damaged one is listed as such, without a message.
        library_.SetPresenter([](const QString&, const QString&) {});
        for (const QString& path : shelf_.Books()) {
            const BookSummary summary = SummarizeBook(library_, path, true, categories_);
            QString caption = summary.name + QLatin1Char('\n') +
                              (summary.author.isEmpty() ? Tr(Text::NoAuthor) : summary.author) +
                              QLatin1Char('\n') +
                              (summary.readable ? KindName(summary.kind) : Tr(Text::KindDamaged));
            // The category is an optional fourth line, left out for unreadable books and for those
            // without a category name.
            if (summary.readable && !summary.categoryName.isEmpty())
                caption += QLatin1Char('\n') + summary.categoryName;
            auto* item = new QListWidgetItem(QIcon(CoverIcon(summary)), caption, bookList_);
            item->setData(Qt::UserRole, path);
            item->setToolTip(QDir::toNativeSeparators(path));
        }
        // The silent presenter must be replaced again here, or later file messages from the
        // library would vanish.
        library_.SetPresenter([this](const QString& caption, const QString& text) {
            if (messageSink_) messageSink_(caption, text);
        });
    }
    if (bookList_->count() == 0) {
        auto* item = new QListWidgetItem(Tr(Text::EmptyLibrary), bookList_);
        // Without flags the placeholder can be neither selected nor activated, so it never reaches
        // OpenBook as if it were a book.
        item->setFlags(Qt::NoItemFlags);
    }
    // With a book open the list is refreshed behind it and the book stays in view.
    if (!book_) stack_->setCurrentIndex(kLibraryPage);
    UpdateTools();
}

// Returns false, with a message shown, if the library is not loaded or the book cannot be opened;
// the book already open then stays as it was.
bool ReaderWindow::OpenBook(const QString& path) {
    if (!library_.IsLoaded()) {
        ShowMessage(Tr(Text::LibraryMissing).arg(library_.ErrorText()));
        return false;
    }
    QString error;
    // The font size is stored once for the reader and not for each book, so a choice made in one
    // book carries over to the next. With nothing stored the book's own size applies.
    const auto storedChoice = shelf_.Store().GetDword(platform::RegistryRoot::CurrentUser,
                                                      kReaderKey, kFontSizeValue);
    std::unique_ptr<ReaderBook> book = ReaderBook::Open(
        library_, path, error, static_cast<int>(storedChoice.value_or(kBookFontSize)));
    if (!book) {
        ShowMessage(error);
        return false;
    }
    // Set before the view receives the book, so the first spread shown already follows the stored
    // choice; with no stored value device pages are off.
    book->SetDevicePages(shelf_.Store()
                             .GetDword(platform::RegistryRoot::CurrentUser, kReaderKey,
                                       kDevicePagesValue)
                             .value_or(0) != 0);
    // The old book is left before book_ is replaced, since SaveLastPage reads the path and page of
    // whichever book book_ holds. The page is also saved before LastPageRead is asked below, which
    // matters when the same book is opened again.
    LeaveBook();
    book_ = std::move(book);
    shelf_.RecordOpened(path);
    findFrom_ = 0;
    if (book_->Kind() == BookKind::Flash) {
        flash_->SetMovie(book_->MoviePath());
        stack_->setCurrentIndex(kFlashPage);
    } else {
        if (book_->Kind() == BookKind::Text) ApplyFontChoiceToTools();
        // The view needs the new book before GoToPage sends it a spread. Setting spread_ to 0
        // drops the old book's index, which could lie beyond the end of this one.
        spreadView_->SetBook(book_.get());
        spreadView_->SetZoom(1.0);
        stack_->setCurrentIndex(kSpreadPage);
        spread_ = 0;
        GoToPage(library_.LastPageRead(path));
        spreadView_->setFocus();
    }
    if (!book_->MusicPath().isEmpty()) {
        music_->setSource(QUrl::fromLocalFile(book_->MusicPath()));
        // Muting carries over from the button to the next book, while a pause does not: each book
        // with music starts playing.
        audio_->setMuted(muteAction_->isChecked());
        pauseAction_->setChecked(false);
        music_->play();
    }
    UpdateTools();
    return true;
}

// Writes only when the library holds another page than the one shown, so repeated calls, as on
// closing and then destroying the window, need not write twice. Flash books have no page to keep.
void ReaderWindow::SaveLastPage() {
    if (!book_ || book_->Kind() == BookKind::Flash) return;
    if (library_.LastPageRead(book_->Path()) != CurrentPage())
        library_.SetLastPageRead(book_->Path(), CurrentPage());
}

void ReaderWindow::LeaveBook() {
    if (!book_) return;
    SaveLastPage();
    music_->stop();
    music_->setSource(QUrl());
    // The view holds a plain pointer to the book, so it must be cleared before book_ is reset. The
    // players are emptied first as well, as their sources are paths taken from the book.
    spreadView_->SetBook(nullptr);
    flash_->SetMovie(QString());
    book_.reset();
}

void ReaderWindow::CloseBook() {
    // Noted before LeaveBook clears book_. Full screen ends only if a book was really closed;
    // asking for the library while already there leaves the window as it is.
    const bool wasOpen = book_ != nullptr;
    LeaveBook();
    if (wasOpen && isFullScreen()) ToggleFullScreen();
    stack_->setCurrentIndex(kLibraryPage);
    ShowLibrary();
}

void ReaderWindow::OpenFromDialog() {
    const QString chosen = fileChooser_ ? fileChooser_() : QString();
    if (chosen.isEmpty()) return;
    // The dialog shows a name that is not UTF-8 with U+FFFD: the book meant is found by its bytes.
    bool ambiguous = false;
    const QString path = platform::ExactPathOfLossy(chosen, &ambiguous);
    // When several files fit the shown name none is picked, since a guess could open the wrong
    // book.
    if (ambiguous) {
        ShowMessage(Tr(Text::NameAmbiguous).arg(chosen));
        return;
    }
    OpenBook(path);
}

// Clamping here lets the callers pass any index: with 12 spreads, 12 becomes 11 and -1 becomes 0.
// That is why NextSpread and PreviousSpread add or subtract one without a check.
void ReaderWindow::ShowSpread(int spread) {
    if (!book_ || book_->Spreads().empty()) return;
    spread_ = std::clamp(spread, 0, static_cast<int>(book_->Spreads().size()) - 1);
    spreadView_->SetSpread(spread_);
    UpdateTools();
}

void ReaderWindow::NextSpread() { ShowSpread(spread_ + 1); }
void ReaderWindow::PreviousSpread() { ShowSpread(spread_ - 1); }
void ReaderWindow::FirstSpread() { ShowSpread(0); }
void ReaderWindow::LastSpread() {
    if (book_) ShowSpread(static_cast<int>(book_->Spreads().size()) - 1);
}

// Pages count from 1 here and from 0 in SpreadOfPage, so page 1 asks for index 0. Zero and below
// mean the first spread, which also covers a stored page of 0.
void ReaderWindow::GoToPage(int page) {
    if (!book_) return;
    ShowSpread(page <= 0 ? 0 : book_->SpreadOfPage(page - 1));
}

// Gives the number GoToPage accepts: page index 4 is page 5, and a first page of -1 becomes 0.
// With no book it is 0 too.
int ReaderWindow::CurrentPage() const {
    if (!book_) return 0;
    return book_->FirstPageOf(spread_) + 1;
}

void ReaderWindow::ApplyFontChoiceToTools() {
    fontBox_->setItemText(0, Tr(Text::BookFontSize).arg(book_->Attributes().fontSize));
    // findData gives -1 for a size the box does not list; the maximum turns that into item 0, the
    // book's own size.
    fontBox_->setCurrentIndex(std::max(0, fontBox_->findData(book_->FontChoice())));
    devicePagesAction_->setChecked(book_->DevicePages());
}

// Page numbers mean nothing across two layouts, so the place is kept as a character offset. If the
// spread began at character 4000 and that character lies on page index 7 afterwards, GoToPage(8)
// shows it. The caller must make sure a text book is open.
void ReaderWindow::RelayOut(const std::function<void()>& change) {
    // Keep the first character shown in view.
    const int page = book_->FirstPageOf(spread_);
    // A spread with no text page gives -1, and the reader then returns to the first spread.
    const int character = page >= 0 ? book_->PageStarts()[static_cast<std::size_t>(page)] : -1;
    change();
    ApplyFontChoiceToTools();
    // Handing over the same book again makes the view start from the new layout before a spread is
    // chosen in it.
    spreadView_->SetBook(book_.get());
    GoToPage(character < 0 ? 0 : book_->PageOfCharacter(character) + 1);
}

void ReaderWindow::SetFontChoice(int choice) {
    if (!book_ || book_->Kind() != BookKind::Text) return;
    RelayOut([&] {
        book_->SetFontChoice(choice);
        // What is stored is the choice the book reports after the change, not the argument, so the
        // two agree even if the book settles on another value.
        shelf_.Store().SetDword(platform::RegistryRoot::CurrentUser, kReaderKey, kFontSizeValue,
                                static_cast<std::uint32_t>(book_->FontChoice()));
    });
}

// The setting is stored before the book is looked at, so it holds for the next text book even when
// none is open now. Only an open text book is laid out again.
void ReaderWindow::SetDevicePages(bool device) {
    devicePagesAction_->setChecked(device);
    shelf_.Store().SetDword(platform::RegistryRoot::CurrentUser, kReaderKey, kDevicePagesValue,
                            device ? 1 : 0);
    if (!book_ || book_->Kind() != BookKind::Text) return;
    RelayOut([&] { book_->SetDevicePages(device); });
}

// Searches forward without regard to case, then once more from the beginning, so a match before
// the current place is still found. The message appears only when the whole text has none.
bool ReaderWindow::FindText(const QString& text) {
    if (!book_ || book_->Kind() != BookKind::Text || text.isEmpty()) return false;
    const QString& body = book_->Text();
    const int page = book_->FirstPageOf(spread_);
    int from = findFrom_;
    // A search starts on the spread shown unless it goes on from the last match there.
    if (page >= 0) {
        const int shownStart = book_->PageStarts()[static_cast<std::size_t>(page)];
        // With the spread starting at 500 and a match at 520, the next search goes on from 521.
        // After turning to a spread that starts at 900, the remembered 521 lies before it and the
        // search starts at 900; turning back to an earlier spread restarts it there as well.
        if (from < shownStart || book_->SpreadOfPage(book_->PageOfCharacter(from)) != spread_)
            from = shownStart;
    }
    qsizetype found = body.indexOf(text, from, Qt::CaseInsensitive);
    if (found < 0) found = body.indexOf(text, 0, Qt::CaseInsensitive);
    if (found < 0) {
        ShowMessage(Tr(Text::NotFound).arg(text));
        return false;
    }
    // One past the start of the match, not past its end, so overlapping matches count: "aa" in
    // "aaa" is found at 0 and then at 1.
    findFrom_ = static_cast<int>(found) + 1;
    ShowSpread(book_->SpreadOfPage(book_->PageOfCharacter(static_cast<int>(found))));
    // The spread is shown first, then the match is marked by its offset and length in UTF-16
    // units, the same units the page starts use.
    spreadView_->SetHighlight(static_cast<int>(found), static_cast<int>(text.size()));
    return true;
}

void ReaderWindow::SetZoom(double zoom) {
    spreadView_->SetZoom(zoom);
    // The view is fitted again at once, because a new zoom changes the size it needs in the
    // viewport.
    spreadView_->FitTo(scroll_->viewport()->size());
}

void ReaderWindow::ToggleFullScreen() {
    if (isFullScreen()) {
        showNormal();
        tools_->show();
    } else {
        showFullScreen();
    }
}

void ReaderWindow::SetMusicPaused(bool paused) {
    // The button is set here too, so a call from code and a click leave the same state. A book
    // without music stops at the next check, so play is not called with no source.
    pauseAction_->setChecked(paused);
    if (!book_ || book_->MusicPath().isEmpty()) return;
    paused ? music_->pause() : music_->play();
}

void ReaderWindow::SetMuted(bool muted) {
    muteAction_->setChecked(muted);
    audio_->setMuted(muted);
}

// Returns true if the key was used and false if Qt should go on handling it. The window keys come
// first because they work without a book; Escape counts only in full screen.
bool ReaderWindow::HandleKey(int key) {
    switch (key) {
        case Qt::Key_F11: ToggleFullScreen(); return true;
        case Qt::Key_Escape:
            if (!isFullScreen()) return false;
            ToggleFullScreen();
            return true;
        default: break;
    }
    if (!book_ || book_->Kind() == BookKind::Flash) return false;
    // Only the Left and Right arrows follow the reading direction: in a right-to-left book Left
    // goes forward. The other keys mean the same in both directions.
    const bool ltr = book_->LeftToRight();
    switch (key) {
        case Qt::Key_Right: ltr ? NextSpread() : PreviousSpread(); return true;
        case Qt::Key_Left: ltr ? PreviousSpread() : NextSpread(); return true;
        case Qt::Key_PageDown:
        case Qt::Key_Down:
        case Qt::Key_Space: NextSpread(); return true;
        case Qt::Key_PageUp:
        case Qt::Key_Up:
        case Qt::Key_Backspace: PreviousSpread(); return true;
        case Qt::Key_Home: FirstSpread(); return true;
        case Qt::Key_End: LastSpread(); return true;
        default: return false;
    }
}

void ReaderWindow::closeEvent(QCloseEvent* event) {
    // Closing a window normally only hides it, so the page is saved now and does not wait for the
    // destructor.
    SaveLastPage();
    QMainWindow::closeEvent(event);
}

void ReaderWindow::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event->key())) QMainWindow::keyPressEvent(event);
}

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event) {
    // The scroll area would take the arrows and page keys for scrolling.
    if (event->type() == QEvent::KeyPress && (spreadView_->Zoom() <= 1.0)) {
        // True ends the event here, so a key that turned the page does not scroll as well. Above
        // zoom 1.0 this is skipped and the scroll area sees the keys first, for moving over the
        // enlarged page.
        if (HandleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    }
    if (event->type() == QEvent::Resize && watched == scroll_)
        spreadView_->FitTo(scroll_->viewport()->size());
    return QMainWindow::eventFilter(watched, event);
}

void ReaderWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The viewport is measured and not the window, since the tool bar and any scroll bars take
    // their share of the window.
    spreadView_->FitTo(scroll_->viewport()->size());
}

}  // namespace reader
