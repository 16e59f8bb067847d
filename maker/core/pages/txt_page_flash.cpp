/*
 * Brings a Flash movie into the project, and keeps a picture book's ordered list of pictures
 * together with its preview. The tree widget is itself the list: PicturePaths reads the rows from
 * top to bottom, and each row carries its full path as written by SetPictureBookItem. Importing,
 * moving and removing start from SelectedIndex and end by bringing the "position/count" label up
 * to date, and the preview too where another picture comes to be shown. quiet_ holds back the
 * selection handler while the code itself changes the rows or the selection. The preview is added
 * later through AttachPreview, so Image_eBOOKPreview is tested for null.
 */
#include "txt_page_flash.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

#include "dialogs.h"
#include "file_utils.h"
#include "frm_main.h"
#include "frm_message_box.h"
#include "lang_text.h"
#include "media/picture_check.h"
#include "platform/qt/tqbk_maker_ctl.h"
#include "program_values.h"
#include "tqbk.h"
#include "widgets.h"
#include "media/file_names.h"

namespace maker {
namespace {

// The list hides this column; it carries the folder to PictureLineDelegate, which draws it as the
// second line of the name's cell.
constexpr int kFolderColumn = 1;

// Goes by the name alone and in any letter case: "a.Png" gives ".PNG" and passes. Whether the file
// really decodes is tested separately in ImportPictureFolder.
bool IsBookPicture(const QString& path) {
    const QString extension = QLatin1Char('.') + SuffixOf(path).toUpper();
    return extension == QLatin1String(".JPG") || extension == QLatin1String(".JPEG") ||
           extension == QLatin1String(".BMP") || extension == QLatin1String(".PNG");
}

// The picture's path, byte for byte (the columns show it as the author reads it).
QString FullPathOf(const QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toString(); }

// Each picture on two lines: its name, and under it the folder it came from, so pictures of the
// same name from two folders are told apart (the hint holds the whole path).
class PictureLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Two lines of text and the margins of 2 that paint leaves above and below: a font 14 high
    // gives rows of 32.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(2 * option.fontMetrics.height() + 4);
        return size;
    }

    // The style first draws the item with its text emptied, then both lines are drawn by hand on
    // top. The index is that of the name; the folder comes from the hidden column of the same row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QString name = row.text;
        row.text.clear();  // the background and the selection over both lines
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QRect area = option.rect.adjusted(3, 2, -3, -2);
        const int line = option.fontMetrics.height();
        // For show only: on Windows this turns "/" into "\", while the path kept in the item is
        // unchanged.
        const QString folder = QDir::toNativeSeparators(index.siblingAtColumn(kFolderColumn).data().toString());
        // The view uses the same painter for the other cells, so the font and pen set here must be
        // undone by restore.
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(area.left(), area.top(), area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(name, Qt::ElideMiddle, area.width()));
        // The folder is paler than the name, except on a selected row, where the disabled colour
        // could be lost against the highlight.
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Disabled, QPalette::Text));
        // The folder's end is what tells two folders apart.
        painter->drawText(QRect(area.left(), area.top() + line, area.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(folder, Qt::ElideLeft, area.width()));
        painter->restore();
    }
};

}  // namespace

// The one place that writes a row, so its path, its two texts and its hint cannot drift apart.
// "/pics/a/p1.png" is shown as "p1.png" and "/pics/a/"; with no "/" in the path, lastIndexOf gives
// −1 and the folder is empty.
void SetPictureBookItem(QTreeWidgetItem* item, const QString& path) {
    item->setData(0, Qt::UserRole, path);
    item->setText(0, DisplayPath(FileNameOf(path)));
    item->setText(kFolderColumn, DisplayPath(path.left(path.lastIndexOf(u'/') + 1)));
    for (int column : {0, kFolderColumn}) item->setToolTip(column, DisplayPath(path));
}

// Shrinks a picture that is too large, never enlarges a small one, and centres the result. In a
// control of 400 × 400, a picture of 800 × 600 becomes 400 × 300 at (0, 50), and one of 100 × 50
// keeps its size at (150, 175).
QRect PreviewPlacement(const QSize& picture, const QSize& control) {
    QSize size = picture;
    if (picture.width() > control.width() || picture.height() > control.height())
        size = picture.scaled(control, Qt::KeepAspectRatio);
    return {(control.width() - size.width()) / 2, (control.height() - size.height()) / 2,
            size.width(), size.height()};
}

// False when the picture could not be shown. Unless control is null, it is repainted in that case
// too, with a message and the file's name.
bool ShowPicturePreview(const QString& path, TImage* control) {
    if (control == nullptr) return false;
    PictureFile source(path);  // by the bytes of its name
    QImageReader& reader = source.Reader();
    // The size is asked for before anything is decoded. A file that did not open, or a reader that
    // cannot tell the size, gives an invalid one; the picture then stays null and the message is
    // drawn.
    const QSize full = source.IsOpen() ? reader.size() : QSize();
    QImage picture;
    QRect place;
    if (full.isValid() && !control->size().isEmpty()) {
        place = PreviewPlacement(full, control->size());
        // Decoded straight at the size shown: a large scan needs no full-size copy in memory.
        reader.setScaledSize(place.size());
        picture = reader.read();
    }
    QPixmap canvas(control->size());
    // Whatever the picture does not cover stays white, so a small or narrow picture gets white
    // margins.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    if (picture.isNull()) {
        // Never the previous picture for this one: the preview says it cannot show it.
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(canvas.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         LangText(QStringLiteral("MSG_PICTURENOTSHOWN"), QStringLiteral("无法显示此图片")) +
                             QStringLiteral("\n") + DisplayPath(FileNameOf(path)));
    } else {
        painter.drawImage(place, picture);
    }
    // The painter has to let go of the canvas before the pixmap is handed on.
    painter.end();
    control->SetPicture(canvas);
    return !picture.isNull();
}

// Looks at the first three bytes and not at the extension; they are the marks of an uncompressed,
// a zlib and an LZMA movie. A file shorter than that matches none of them.
bool IsFlashMovie(const QString& path) {
    const auto file = platform::OpenFileForReading(path);  // by the bytes of its name
    if (!file) return false;
    const QByteArray head = file->read(3);
    return head == "FWS" || head == "CWS" || head == "ZWS";
}

TTxtPageFlash::TTxtPageFlash(TFrmMain& main, QWidget* parent)
    : TMakerPage(main, "TxtPage_Flash", parent) {
    Btn_ImportSwf = AddButton("Btn_ImportSwf", "ImportSwf", QStringLiteral("导入Flash"), QRect(5, 10, 140, 30));
    connect(Btn_ImportSwf, &QAbstractButton::clicked, this, &TTxtPageFlash::ImportSwfClick);

    // The picture-book panel covers the page, the Flash button included.
    Panel_ImporteBOOKPic = Named(new QWidget(this), "Panel_ImporteBOOKPic");
    Panel_ImporteBOOKPic->setGeometry(0, 0, 150, 630);
    Panel_ImporteBOOKPic->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one panel, so the background is not passed on to the list and the
    // buttons inside it.
    Panel_ImporteBOOKPic->setStyleSheet(QStringLiteral("QWidget#Panel_ImporteBOOKPic { background: #eaf1f8; }"));
    Panel_ImporteBOOKPic->hide();
    const auto button = [this](const char* name, const char* keyword, const QString& caption,
                               const QRect& geometry) {
        TsuiImageButton* b = AddButton(name, keyword, caption, geometry);
        // setParent hides a widget, hence the show after it; the button still stays out of sight
        // as long as the panel is hidden.
        b->setParent(Panel_ImporteBOOKPic);
        b->show();  // shown with the panel
        return b;
    };
    Btn_ImporteBOOKPic = button("Btn_ImporteBOOKPic", "ImporteBOOKPic", QStringLiteral("导入图片"), QRect(5, 10, 140, 30));
    connect(Btn_ImporteBOOKPic, &QAbstractButton::clicked, this, &TTxtPageFlash::ImporteBOOKPicClick);

    List_eBOOKPicLib = Named(new QTreeWidget(Panel_ImporteBOOKPic), "List_eBOOKPicLib");
    List_eBOOKPicLib->setGeometry(5, 46, 140, 474);
    List_eBOOKPicLib->setColumnCount(2);
    List_eBOOKPicLib->setHeaderHidden(true);
    List_eBOOKPicLib->setRootIsDecorated(false);
    List_eBOOKPicLib->setItemsExpandable(false);
    // The view may measure one row and use its height for all. That holds because the delegate's
    // height depends on the font and not on the text.
    List_eBOOKPicLib->setUniformRowHeights(true);
    // A view does not own its delegate; as a child of the list it is deleted along with it.
    List_eBOOKPicLib->setItemDelegateForColumn(0, new PictureLineDelegate(List_eBOOKPicLib));
    // The name takes the whole width (a long one cut in its middle, so its end shows), the
    // folder it came from on a second line; the hint holds the full path.
    List_eBOOKPicLib->header()->setMinimumSectionSize(0);
    List_eBOOKPicLib->header()->setStretchLastSection(true);
    List_eBOOKPicLib->setColumnHidden(kFolderColumn, true);
    List_eBOOKPicLib->setTextElideMode(Qt::ElideMiddle);
    List_eBOOKPicLib->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List_eBOOKPicLib->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List_eBOOKPicLib->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected at once: removing takes them all, while moving and the preview
    // use the topmost.
    List_eBOOKPicLib->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List_eBOOKPicLib->setContextMenuPolicy(Qt::CustomContextMenu);
    // Without the quiet_ test, the half-finished selections inside SelectOnly and RemoveSelected
    // could reach the preview and the label.
    connect(List_eBOOKPicLib, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!quiet_) List_eBOOKPicLibClick();
    });

    Btn_eBOOKMoveUp = button("Btn_eBOOKMoveUp", "eBOOKMoveUp", QStringLiteral("上移"), QRect(5, 526, 140, 26));
    // 0 is up and 1 is down, the same values the menu entries N1 and N2 pass to MoveClick.
    SetTag(Btn_eBOOKMoveUp, 0);
    Btn_eBOOKMoveDown = button("Btn_eBOOKMoveDown", "eBOOKMoveDown", QStringLiteral("下移"), QRect(5, 556, 140, 26));
    SetTag(Btn_eBOOKMoveDown, 1);
    for (TsuiImageButton* b : {Btn_eBOOKMoveUp, Btn_eBOOKMoveDown})
        connect(b, &QAbstractButton::clicked, this, [this, b] { MoveClick(TagOf(b)); });

    Lab_eBOOKPageNOa = Named(new QLabel(QStringLiteral("0/0"), Panel_ImporteBOOKPic), "Lab_eBOOKPageNOa");
    Lab_eBOOKPageNOa->setGeometry(5, 590, 140, 20);
    Lab_eBOOKPageNOa->setAlignment(Qt::AlignCenter);
    Lab_eBOOKPageNOa->hide();

    PMenu_eBOOKLib = Named(new QMenu(this), "PMenu_eBOOKLib");
    N1 = PMenu_eBOOKLib->addAction(QStringLiteral("Move Front"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PMenu_eBOOKLib->addAction(QStringLiteral("Move Back"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PMenu_eBOOKLib->addAction(QStringLiteral("Remove"));
    N3->setObjectName(QStringLiteral("N3"));
    connect(N1, &QAction::triggered, this, [this] { MoveClick(0); });
    connect(N2, &QAction::triggered, this, [this] { MoveClick(1); });
    connect(N3, &QAction::triggered, this, &TTxtPageFlash::RemoveSelected);
    // The entries are enabled or greyed just before the menu appears, so they fit the selection of
    // that moment.
    connect(PMenu_eBOOKLib, &QMenu::aboutToShow, this, &TTxtPageFlash::PMenu_eBOOKLibPopup);
    // For a scroll area such as the list, the position is given in the viewport's coordinates, so
    // the viewport does the mapping.
    connect(List_eBOOKPicLib, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PMenu_eBOOKLib->popup(List_eBOOKPicLib->viewport()->mapToGlobal(at));
    });
    List_eBOOKPicLib->installEventFilter(this);  // the Delete key removes the selection
}

// The preview becomes a child of the given panel and is deleted with it. The event filter set here
// keeps it at the panel's size from then on.
void TTxtPageFlash::AttachPreview(QWidget* panel) {
    Image_eBOOKPreview = Named(new TImage(panel), "Image_eBOOKPreview");
    // Switched off so that the size follows the panel and not the picture.
    Image_eBOOKPreview->SetAutoSize(false);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The rule applies to a panel with the object name Panel_eBOOKImage; under another name it has
    // no effect.
    panel->setStyleSheet(QStringLiteral("QWidget#Panel_eBOOKImage { background: white; }"));
    Image_eBOOKPreview->setGeometry(panel->rect());
    panel->installEventFilter(this);
}

// One filter serves two objects: the list for the Delete key and the preview's panel for its size.
// The key is used up here, while a resize goes on to the base class and the panel still receives
// it.
bool TTxtPageFlash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List_eBOOKPicLib && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveSelected();
        return true;
    }
    // The preview fills its panel whatever size the workflow gives the panel.
    if (event->type() == QEvent::Resize && Image_eBOOKPreview != nullptr &&
        watched == Image_eBOOKPreview->parentWidget())
        Image_eBOOKPreview->setGeometry(Image_eBOOKPreview->parentWidget()->rect());
    return TMakerPage::eventFilter(watched, event);
}

void TTxtPageFlash::ImportSwfClick() {
    // Tested before the dialog opens, since without a project the chosen movie would have nowhere
    // to go.
    if (Main().CurrentProject == nullptr) return;
    const QString movie = OpenFileDialog(&Main(), QStringLiteral("shockwave Swf|*.swf"), FileKind::Movie);
    if (!movie.isEmpty()) ImportSwf(movie);
}

// Tests the project again because it can be called without ImportSwfClick. A file that merely
// bears the name of a movie is refused before the project or the editor hears of it.
void TTxtPageFlash::ImportSwf(const QString& movie) {
    TQBK* project = Main().CurrentProject.get();
    if (project == nullptr) return;
    if (!IsFlashMovie(movie)) {
        ShowMessageBox(LangText(QStringLiteral("MSG_NOTFLASHMOVIE"), QStringLiteral("所选文件不是Flash动画：%S"))
                           .replace(QLatin1String("%S"), DisplayPath(FileNameOf(movie))),
                       false, 0);
        return;
    }
    project->SetFlashMovie(movie);
    if (platform::TQBKMakerCtl* editor = Main().Editor()) editor->AddFlashQBK(movie);
}

QStringList TTxtPageFlash::PicturePaths() const {
    QStringList paths;
    for (int i = 0; i < List_eBOOKPicLib->topLevelItemCount(); ++i)
        paths << FullPathOf(List_eBOOKPicLib->topLevelItem(i));
    return paths;
}

// The topmost selected row counted from 0, or −1 when nothing is selected. selectedItems promises
// no row order, so the smallest index is searched for: with rows 4 and 2 selected the answer is 2.
int TTxtPageFlash::SelectedIndex() const {
    int first = -1;
    for (QTreeWidgetItem* item : List_eBOOKPicLib->selectedItems()) {
        const int index = List_eBOOKPicLib->indexOfTopLevelItem(item);
        if (first < 0 || index < first) first = index;
    }
    return first;
}

// position counts from 1, with 0 for no selection, so callers pass their index plus one: index 2
// of 12 pictures shows "3/12".
void TTxtPageFlash::SetPosition(int position) {
    Lab_eBOOKPageNOa->setText(QStringLiteral("%1/%2").arg(position).arg(List_eBOOKPicLib->topLevelItemCount()));
}

// An index outside the list leaves nothing selected. As quiet_ keeps the handler from running, the
// caller must see to the preview and the label itself.
void TTxtPageFlash::SelectOnly(int index) {
    quiet_ = true;
    List_eBOOKPicLib->clearSelection();
    if (QTreeWidgetItem* item = List_eBOOKPicLib->topLevelItem(index)) {
        List_eBOOKPicLib->setCurrentItem(item);
        item->setSelected(true);
    }
    quiet_ = false;
}

void TTxtPageFlash::ImporteBOOKPicClick() {
    ImportPictureFolder(BrowseForFolder(QString(), Panel_ImporteBOOKPic, FileKind::Picture));
}

void TTxtPageFlash::ImportPictureFolder(const QString& chosen) {
    // Taken before rows are added, to tell later whether the author already had a picture
    // selected. The new rows go to the end, so this index still means the same picture.
    const int selected = SelectedIndex();
    if (!IsFolderAt(chosen)) return;
    TFrmMain& main = Main();
    main.Building = true;
    // Clears Building however the function is left, by an exception too. The message about the
    // files left out still falls within the busy time.
    struct Idle {
        TFrmMain& main;
        ~Idle() { main.Building = false; }
    } idle{main};
    const QString folder = WithSlash(chosen);
    QStringList files;
    ListFiles(files, folder, QStringLiteral("*.*"));
    SortNatural(files);  // page2 before page10
    bool added = false;
    QStringList leftOut;
    for (const QString& file : files) {
        // Files of other kinds are passed over in silence; only something named as a picture is
        // worth reporting. The cheap test of the name also spares the others a decoding.
        if (!IsBookPicture(file)) continue;
        // Hidden files and files that do not decode would be blank or broken pages.
        if (IsHiddenFileName(FileNameOf(file)) || !PictureDecodes(file)) {
            leftOut << FileNameOf(file);
            continue;
        }
        SetPictureBookItem(new QTreeWidgetItem(List_eBOOKPicLib), file);
        added = true;
    }
    // A folder without pictures leaves the list, its selection and the label as they were. The
    // label counts the new pictures before the message about the files left out is shown.
    if (added) {
        if (selected < 0) {
            SelectOnly(0);
            ShowPicturePreview(FullPathOf(List_eBOOKPicLib->topLevelItem(0)), Image_eBOOKPreview);
            List_eBOOKPicLib->setFocus();
        }
        // With an earlier selection the preview stays and only the count grows: "2/5" becomes
        // "2/9" after four new pictures.
        SetPosition(SelectedIndex() + 1);
    }
    if (!leftOut.isEmpty()) ShowLeftOutFiles(leftOut);
}

// Runs on changes of the selection made by the author. When the selection becomes empty, the last
// preview and label stay.
void TTxtPageFlash::List_eBOOKPicLibClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    // A picture that is gone or does not decode says so in the preview.
    ShowPicturePreview(FullPathOf(List_eBOOKPicLib->topLevelItem(i)), Image_eBOOKPreview);
    SetPosition(i + 1);
}

// Exchanges the contents of two neighbouring rows and leaves the items in place. With a, b, c and
// b selected, moving up gives b, a, c, row 0 selected and "1/3". At either end nothing happens; of
// several selected rows the topmost moves, and it alone stays selected.
void TTxtPageFlash::MoveClick(int tag) {
    const int i = SelectedIndex();
    if (i < 0) return;
    const int target = tag == 0 ? i - 1 : i + 1;
    if (target < 0 || target >= List_eBOOKPicLib->topLevelItemCount()) return;
    QTreeWidgetItem* from = List_eBOOKPicLib->topLevelItem(i);
    QTreeWidgetItem* to = List_eBOOKPicLib->topLevelItem(target);
    const QString moved = FullPathOf(from);
    SetPictureBookItem(from, FullPathOf(to));
    SetPictureBookItem(to, moved);
    SelectOnly(target);  // the preview already shows the moved picture
    List_eBOOKPicLib->setFocus();
    SetPosition(target + 1);
}

// Uses the same limits as MoveClick, so an entry that would do nothing is greyed: N1 on the first
// row, N2 on the last, both when there is one row, and all three without a selection.
void TTxtPageFlash::PMenu_eBOOKLibPopup() {
    const int i = SelectedIndex();
    const bool any = i >= 0;
    N1->setEnabled(any && i > 0);
    N2->setEnabled(any && i < List_eBOOKPicLib->topLevelItemCount() - 1);
    N3->setEnabled(any);
}

void TTxtPageFlash::RemoveSelected() {
    const int first = SelectedIndex();
    if (first < 0) return;
    quiet_ = true;
    // Deleting an item takes it out of the tree and can change the selection each time, hence
    // quiet_ around it. selectedItems returns a list of its own, which does not shift while the
    // rows go.
    qDeleteAll(List_eBOOKPicLib->selectedItems());
    quiet_ = false;
    const int count = List_eBOOKPicLib->topLevelItemCount();
    if (count == 0) {
        if (Image_eBOOKPreview != nullptr) Image_eBOOKPreview->Clear();
        SetPosition(0);
        return;
    }
    // The picture that moved up into the first gap is selected next, or the new last one. Removing
    // rows 1 and 3 of five gives min(1, 2) = 1; removing rows 3 and 4 gives min(3, 2) = 2.
    const int next = std::min(first, count - 1);
    SelectOnly(next);
    ShowPicturePreview(FullPathOf(List_eBOOKPicLib->topLevelItem(next)), Image_eBOOKPreview);
    SetPosition(next + 1);
}

// Empties the list, the preview and the label, which then reads "0/0"; the project itself is not
// touched.
void TTxtPageFlash::ResetPictureBook() {
    quiet_ = true;
    List_eBOOKPicLib->clear();
    quiet_ = false;
    if (Image_eBOOKPreview != nullptr) Image_eBOOKPreview->Clear();
    SetPosition(0);
}

}  // namespace maker
