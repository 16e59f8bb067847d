// TQBKImageList: thumbnails, selection, scrolling, preview and the floating drag image.
#include "qbk_image_list.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QTransform>
#include <algorithm>
#include <utility>

#include "file_names.h"
#include "picture_check.h"

namespace maker {

const QColor TQBKImageList::kThumbBorderColor(73, 145, 217);
const QColor TQBKImageList::kHostFrameColor(255, 200, 88);

namespace {
// Names a folder load lists; EMF files match but Qt cannot decode them, so they are skipped.
const QStringList kFolderSuffixes = {"jpg", "jpeg", "bmp", "png", "gif", "emf"};
}  // namespace

TQBKShape::TQBKShape(QWidget* parent, QColor color, int penWidth)
    : QWidget(parent), color_(color), penWidth_(penWidth) {
    // The selection frame lies above the thumbnails, so it has to let the mouse through or it
    // would take their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TQBKShape::SetColor(QColor color) {
    color_ = color;
    update();
}

void TQBKShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    const int w = width(), h = height(), p = penWidth_;
    // Four bands, so the inside stays clear whatever the pen width.
    painter.drawRect(0, 0, w, p);
    painter.drawRect(0, h - p, w, p);
    painter.drawRect(0, 0, p, h);
    painter.drawRect(w - p, 0, p, h);
}

TQBKImageItem::TQBKImageItem(QWidget* parent) : QLabel(parent) {
    // The picture is stretched to the label, so a pixmap of another size, such as the 100 × 100
    // one from RenderRotated, still fills its cell.
    setScaledContents(true);
}

TQBKImageList::TQBKImageList(QWidget* parent)
    : QScrollArea(parent), content_(new QWidget), frame_(nullptr) {
    setFrameShape(QFrame::NoFrame);
    // The native bars stay hidden; the hosts' arrow buttons scroll by rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    content_->setAutoFillBackground(false);
    setWidget(content_);
    // As a child of content_ the frame scrolls together with the thumbnails and uses the same
    // coordinates as ItemPos.
    frame_ = new TQBKShape(content_, Qt::black, 2);
    frame_->hide();
    resize(337, ImgRows * ImgHeight + VSpace * (ImgRows + 1));
    content_->resize(337 - kCoverStripWidth, height());
}

TQBKImageList::~TQBKImageList() {
    // The floating panel belongs to the owner window, which may outlive the list.
    delete floatPanel_.data();
}

// Positions are counted from 1, as in the tags and currentIndex_, where 0 means no selection.
// Anything outside 1 to Count() gives null, which callers use as their range check.
TQBKImageItem* TQBKImageList::Item(int index) const {
    return index >= 1 && index <= Count() ? items_[index - 1] : nullptr;
}

void TQBKImageList::SetShapeBorderColor(QColor color) { frame_->SetColor(color); }

QColor TQBKImageList::ShapeBorderColor() const { return frame_->Color(); }

// A list that is itself the top-level window has no owner, and the floating image is then not
// available.
QWidget* TQBKImageList::OwnerForm() const {
    QWidget* form = window();
    return form == this ? nullptr : form;
}

// Turns dragging on or off. On builds the hidden panel once and does nothing without an owner
// window, so the list has to be placed in its window first. Off deletes the panel, and the image
// with it as its child, which is why floatImage_ has to be reset too.
void TQBKImageList::SetDragImage(bool on) {
    if (!on) {
        delete floatPanel_.data();
        floatImage_ = nullptr;
        dragging_ = false;
        return;
    }
    QWidget* form = OwnerForm();
    if (floatPanel_ || form == nullptr) return;
    auto* panel = new QFrame(form);
    panel->setObjectName(objectName() + "_DragPanel");
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->hide();
    floatImage_ = new TQBKImageItem(panel);
    floatImage_->setObjectName(objectName() + "_DragImage");
    floatImage_->move(0, 0);
    floatImage_->setCursor(Qt::PointingHandCursor);
    // The image delivers the presses and moves, the panel the Leave event; eventFilter handles
    // both.
    floatImage_->installEventFilter(this);
    panel->installEventFilter(this);
    floatPanel_ = panel;
}

// Sets the grid for thumbnails made from now on. Those already in the list keep their place and
// size, so the grid should be configured before pictures are added.
void TQBKImageList::Configure(int cols, int rows, int width, int height, std::uint8_t vSpace,
                              std::uint8_t hSpace) {
    ImgCols = cols;
    ImgRows = rows;
    ImgWidth = width;
    ImgHeight = height;
    VSpace = vSpace;
    HSpace = hSpace;
    ApplyLayout();
}

// Takes an index from 0, unlike the positions elsewhere. With 3 columns, cells of 100 × 100,
// HSpace 8 and VSpace 10, index 4 is row 1, column 1, at x = 8 + 108 = 116 and y = 10 + 110 = 120.
// The lower bound of one column prevents a division by zero.
QPoint TQBKImageList::ItemPos(int i) const {
    const int cols = std::max(1, ImgCols);
    const int row = i / cols, col = i % cols;
    return {HSpace + col * (ImgWidth + HSpace), VSpace + row * (ImgHeight + VSpace)};
}

void TQBKImageList::ApplyLayout() {
    const int w = ImgCols * ImgWidth + HSpace * (ImgCols + 1) + kCoverStripWidth;
    const int h = ImgRows * ImgHeight + VSpace * (ImgRows + 1);
    setFixedSize(w, h);
    // Two pixels more on each side than a thumbnail, matching the offset of -2 in PlaceFrame.
    frame_->resize(ImgWidth + 4, ImgHeight + 4);
}

// The content ends one gap below the last row, so the last scroll step shows that gap.
void TQBKImageList::PlaceSpacer() {
    const int w = width() - kCoverStripWidth;
    if (items_.empty()) {
        content_->resize(w, height());
        return;
    }
    // Seven thumbnails in 3 columns end in row 2: with cells 100 high and gaps of 10 that makes
    // 230 + 100 + 10 = 340. The content is at least as high as the list itself.
    const int bottom = ItemPos(Count() - 1).y() + ImgHeight + VSpace;
    content_->resize(w, std::max(bottom, height()));
}

// The scroll methods work on these cached values, so this has to run after each change of the
// content's height. rangeMax_ is the full content height, not the bar's maximum; the furthest
// position is rangeMax_ - barHeight_.
void TQBKImageList::RefreshScrollMetrics() {
    barHeight_ = viewport()->height();
    rangeMax_ = content_->height();
    scrollPos_ = verticalScrollBar()->value();
}

// Decodes a picture to exactly the given size, which is the size after turning; proportions are
// the caller's concern. For 100 × 60 with one quarter turn the file is read at 60 × 100 and then
// rotated. A null image means that the file cannot be opened or decoded, or that the size is
// empty.
QImage TQBKImageList::DecodePicture(const QString& file, QSize size, int quarterTurns) {
    // Brings any count into 0 to 3, negative ones included: -1 becomes 3.
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    // An A4 scan at 600 dpi is over Qt's default limit; formats without scaled decoding read
    // it whole before it is made small.
    RaisePictureAllocationLimit();
    PictureFile source(file);  // by the bytes of its name
    QImageReader& reader = source.Reader();
    if (!source.IsOpen() || !reader.canRead() || size.width() < 1 || size.height() < 1) return {};
    const QSize target = quarterTurns % 2 ? size.transposed() : size;
    // Decoding straight at the small size lets the JPEG decoder skip most of a large photo.
    // Other formats are scaled here in full colour: the reader would scale a 1-bit or palette
    // picture in its own format, and a plain pink page came out as black and white dots.
    const QImage::Format stored = reader.imageFormat();
    const bool palette = stored == QImage::Format_Mono || stored == QImage::Format_MonoLSB ||
                         stored == QImage::Format_Indexed8;
    if (!palette && reader.supportsOption(QImageIOHandler::ScaledSize)) reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // The image itself is checked as well, because a reader may not be able to tell its format
    // before reading.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
        image.format() == QImage::Format_Indexed8)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (quarterTurns != 0) image = image.transformed(QTransform().rotate(90.0 * quarterTurns));
    return image;
}

// Fits the picture into the box with its proportions kept and centres it on a transparent canvas
// of exactly the box's size. A 4000 × 3000 picture turned once counts as 3000 × 4000, so in a box
// of 100 × 100 it becomes 75 × 100 and starts at x = 12.
QImage TQBKImageList::FitPicture(const QString& file, QSize box, int quarterTurns) {
    quarterTurns = ((quarterTurns % 4) + 4) % 4;
    QSize full = PictureSizeOf(file);
    if (!full.isValid() || box.width() < 1 || box.height() < 1) return {};
    if (quarterTurns % 2) full.transpose();
    const QSize fitted = full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage picture = DecodePicture(file, fitted, quarterTurns);
    if (picture.isNull()) return {};
    QImage canvas(box, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawImage(QPoint((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2), picture);
    return canvas;
}

// With KeepAspect the picture is fitted into the cell; otherwise it is stretched to fill it, a
// turned one by way of a 100 × 100 image that the label scales.
QImage TQBKImageList::Thumbnail(const QString& file, int quarterTurns) const {
    if (KeepAspect) return FitPicture(file, QSize(ImgWidth, ImgHeight), quarterTurns);
    return quarterTurns != 0 ? RenderRotated(file, quarterTurns) : DecodePicture(file, QSize(ImgWidth, ImgHeight));
}

QImage TQBKImageList::RenderRotated(const QString& file, int r) {
    if (!IsFileAt(file)) return {};
    return DecodePicture(file, QSize(100, 100), r);
}

// Builds a thumbnail and its border at index i, counted from 0, and appends it. Callers pass
// Count(), which keeps the tag equal to the position in items_ plus one; clicks and drags rely on
// that.
TQBKImageItem* TQBKImageList::CreateItem(int i, const QImage& picture, const QString& path,
                                         int quarterTurns) {
    const QPoint pos = ItemPos(i);
    auto* border = new TQBKShape(content_, kThumbBorderColor, 1);
    border->setGeometry(pos.x() - 1, pos.y() - 1, ImgWidth + 2, ImgHeight + 2);
    border->show();
    auto* item = new TQBKImageItem(content_);
    item->setObjectName(QStringLiteral("Thumb%1").arg(i + 1));
    item->setPixmap(QPixmap::fromImage(picture));
    item->sourcePath_ = path;
    item->tag_ = i + 1;
    item->quarterTurns_ = quarterTurns;
    item->border_ = border;
    item->setGeometry(pos.x(), pos.y(), ImgWidth, ImgHeight);
    // Without tracking, moves would arrive only while a button is held, and the floating image
    // could not appear under a hovering mouse.
    item->setMouseTracking(true);
    item->installEventFilter(this);
    item->show();
    // Keeps the order from bottom to top as border, picture, selection frame.
    border->stackUnder(item);
    frame_->raise();
    items_.push_back(item);
    return item;
}

// The border is a sibling of the thumbnail, not its child, so it has to be deleted separately.
void TQBKImageList::DestroyItem(TQBKImageItem* item) {
    delete item->border_;
    delete item;
}

// Appends one picture or all pictures of a folder and returns how many were added; files that do
// not decode are collected in skipped_, which is emptied at each call. A single file is selected
// at once, but without a signal or a preview. The rotation applies to a single file only.
int TQBKImageList::AddImg(const QString& path, bool isFolder, int rotation) {
    ApplyLayout();
    verticalScrollBar()->setValue(0);
    skipped_.clear();
    int added = 0;
    if (isFolder) {
        QString folder = path.trimmed();
        // An empty or missing folder is replaced by the program's own folder.
        if (folder.isEmpty() || !IsFolderAt(folder)) folder = QCoreApplication::applicationDirPath();
        if (!folder.endsWith(u'/')) folder += u'/';
        // The names as the file system gives them (QDir would change those that are not UTF-8).
        QStringList names;
        for (const QString& name : platform::FolderEntriesAsQStrings(folder))
            if (kFolderSuffixes.contains(SuffixOf(name).toLower()) && IsFileAt(folder + name)) names << name;
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        if (progress_) {
            // With 5 names the range is 0 to 4: the bar is full after the fourth file, and the
            // fifth step lies outside the range and is ignored.
            progress_->setRange(0, std::max(0, static_cast<int>(names.size()) - 1));
            progress_->setValue(0);
        }
        const QPointer<TQBKImageList> alive(this);
        // ClearImgs raises generation_, so a changed value after processEvents() means the list
        // was emptied during the load.
        const int generation = generation_;
        for (const QString& name : names) {
            const QString file = folder + name;
            const QImage picture = Thumbnail(file, 0);
            if (picture.isNull()) {
                skipped_.append(file);
            } else {
                CreateItem(Count(), picture, file, 0);
                ++added;
                // The content grows with each picture, so new rows become visible while the load
                // is still running.
                PlaceSpacer();
            }
            if (progress_) progress_->setValue(progress_->value() + 1);
            // Let the window paint and answer input between files; stop if the list was cleared
            // or destroyed meanwhile.
            content_->update();
            QCoreApplication::processEvents();
            // alive has to be tested first, since generation_ may not be read once the list is
            // gone. The return value is a local, so no member is touched on this way out.
            if (!alive || generation != generation_) return added;
        }
        if (progress_) progress_->setValue(0);
        PlaceSpacer();
    } else if (IsFileAt(path)) {
        // Anything but 1, 2 or 3 quarter turns is taken as no rotation.
        const int turns = rotation >= 1 && rotation <= 3 ? rotation : 0;
        const QImage picture = Thumbnail(path, turns);
        if (picture.isNull()) {
            skipped_.append(path);
        } else {
            TQBKImageItem* item = CreateItem(Count(), picture, path, turns);
            item->setCursor(Qt::PointingHandCursor);
            PlaceSpacer();
            PlaceFrame(Count());
            currentIndex_ = Count();
            added = 1;
        }
    }
    RefreshScrollMetrics();
    return added;
}

// Takes a position from 1, which the caller has checked. The frame is raised because thumbnails
// made later would otherwise lie above it.
void TQBKImageList::PlaceFrame(int index) {
    const QPoint pos = ItemPos(index - 1);
    frame_->move(pos.x() - 2, pos.y() - 2);
    frame_->raise();
    frame_->show();
}

// Sets the widget whose size the preview takes and the function that shows the picture. Without a
// function a QLabel gets its pixmap set directly, through a guarded pointer as the label may be
// destroyed earlier; another kind of widget then shows nothing.
void TQBKImageList::SetPreviewImage(QWidget* preview, PreviewShow show) {
    preview_ = preview;
    previewShow_ = std::move(show);
    if (!previewShow_) {
        if (auto* label = qobject_cast<QLabel*>(preview)) {
            previewShow_ = [label = QPointer<QLabel>(label)](const QPixmap& picture) {
                if (label) label->setPixmap(picture);
            };
        }
    }
}

void TQBKImageList::ShowPreview(const TQBKImageItem* item) {
    if (!preview_ || !previewShow_ || item == nullptr) return;
    // The preview is decoded again at its own size rather than stretched up from the thumbnail.
    QSize size = preview_->size();
    auto* label = qobject_cast<QLabel*>(preview_.data());
    // A label that does not scale its contents draws the pixmap at its own size, so the
    // proportions are worked out here, with the sides exchanged for an odd number of turns. Other
    // widgets get a picture of their full size.
    if (label != nullptr && !label->hasScaledContents()) {
        QSize full = PictureSizeOf(item->sourcePath_);
        if (item->quarterTurns_ % 2) full.transpose();
        if (full.isValid()) size = full.scaled(size, Qt::KeepAspectRatio);
    }
    const QImage picture = KeepAspect ? FitPicture(item->sourcePath_, size, item->quarterTurns_)
                                      : DecodePicture(item->sourcePath_, size, item->quarterTurns_);
    // When the file can no longer be read, the thumbnail's own picture is shown instead.
    previewShow_(picture.isNull() ? item->pixmap() : QPixmap::fromImage(picture));
}

void TQBKImageList::ClearPreview() {
    if (preview_ && previewShow_) previewShow_(QPixmap());
}

void TQBKImageList::CopyContents(TQBKImageItem* from, TQBKImageItem* to) {
    to->setPixmap(from->pixmap());
    to->sourcePath_ = from->sourcePath_;
    to->quarterTurns_ = from->quarterTurns_;
}

// Exchanges picture, source path and turns of positions a and a+1; controls, tags and borders
// stay where they are.
void TQBKImageList::SwapWithNext(int a) {
    // a counts from 1 and has to be below Count(), which both callers check.
    TQBKImageItem* first = items_[a - 1];
    TQBKImageItem* second = items_[a];
    const QPixmap picture = first->pixmap();
    first->setPixmap(second->pixmap());
    second->setPixmap(picture);
    std::swap(first->sourcePath_, second->sourcePath_);
    std::swap(first->quarterTurns_, second->quarterTurns_);
}

void TQBKImageList::MoveNext() {
    // The floating image holds a copy of one thumbnail's picture and would show the old one after
    // the exchange.
    ShowDragImg(false);
    const int c = currentIndex_;
    if (c < 1 || c >= Count()) return;
    SwapWithNext(c);
    // The selection follows the picture to its new position, so repeated calls carry it on towards
    // the end.
    currentIndex_ = c + 1;
    PlaceFrame(currentIndex_);
}

void TQBKImageList::MovePrior() {
    ShowDragImg(false);
    const int c = currentIndex_;
    // The first picture has nothing before it, and 0 means that none is selected.
    if (c <= 1 || c > Count()) return;
    SwapWithNext(c - 1);
    currentIndex_ = c - 1;
    PlaceFrame(currentIndex_);
}

// Removes the selected picture. In the middle, the contents behind it move up one place and the
// last control is destroyed, so tags and positions stay without gaps: with 5 pictures and 2
// selected, 3 to 5 move to 2 to 4, and position 2 stays selected with the former third picture.
// Deleting the last one selects the one before it, or 0 when the list is empty.
void TQBKImageList::DeleteCurrent() {
    const int c = currentIndex_;
    if (c < 1 || c > Count()) return;
    ShowDragImg(false);
    if (c == Count()) {
        DestroyItem(items_.back());
        items_.pop_back();
        if (items_.empty())
            frame_->hide();
        else
            PlaceFrame(c - 1);
        currentIndex_ = c - 1;
    } else {
        for (int p = c + 1; p <= Count(); ++p) CopyContents(items_[p - 1], items_[p - 2]);
        DestroyItem(items_.back());
        items_.pop_back();
    }
    PlaceSpacer();
    if (!items_.empty()) {
        ShowPreview(Item(currentIndex_));
    } else {
        ShowDragImg(false);
        ClearPreview();
    }
    // Qt may already have pulled the bar back when the content shrank, so the position from before
    // is kept for the test below. With rows of 110 and a view of 340, content shrinking from 560
    // to 450 leaves 110 to scroll; the old position 220 is beyond that and goes back to 110.
    const int oldPos = scrollPos_;
    RefreshScrollMetrics();
    scrollPos_ = oldPos;
    // Once the shorter content no longer reaches the cached position, step back one row.
    if (rangeMax_ - barHeight_ < scrollPos_) {
        scrollPos_ -= VSpace + ImgHeight;
        verticalScrollBar()->setValue(std::max(0, scrollPos_));
    }
}

void TQBKImageList::ScrollNext() {
    ShowDragImg(false);
    // Nothing is left below the visible part, so the cached position must not grow past the
    // content.
    if (rangeMax_ - barHeight_ - scrollPos_ <= 0) return;
    scrollPos_ += VSpace + ImgHeight;
    verticalScrollBar()->setValue(scrollPos_);
}

void TQBKImageList::ScrollPrior() {
    ShowDragImg(false);
    const int step = VSpace + ImgHeight;
    // A position smaller than one step is not scrolled back to 0.
    if (scrollPos_ - step < 0) return;
    scrollPos_ -= step;
    verticalScrollBar()->setValue(scrollPos_);
}

void TQBKImageList::ShowDragImg(bool visible) {
    if (floatPanel_) floatPanel_->setVisible(visible);
}

// Turns the selected picture to an absolute angle, counted from the picture as stored and not
// added to its present turns. One counter-clockwise turn becomes r = 3. The thumbnail is made from
// the file again, so repeated turning does not wear the picture down; the preview is not redrawn
// here.
void TQBKImageList::RotateCurrent(bool counterClockwise, int quarterTurns) {
    TQBKImageItem* item = Item(currentIndex_);
    if (item == nullptr) return;
    ShowDragImg(false);
    int r = ((quarterTurns % 4) + 4) % 4;
    if (counterClockwise && r != 0) r = 4 - r;
    const QImage picture = Thumbnail(item->sourcePath_, r);
    // A file that vanished or no longer decodes leaves the thumbnail as it was.
    if (picture.isNull()) return;
    item->setPixmap(QPixmap::fromImage(picture));
    item->quarterTurns_ = r;
}

void TQBKImageList::ClearImgs() {
    ShowDragImg(false);
    frame_->hide();
    for (TQBKImageItem* item : items_) DestroyItem(item);
    items_.clear();
    // Tells a folder load that is waiting in processEvents() to stop instead of filling the
    // emptied list.
    ++generation_;
    ClearPreview();
    // The content has to be resized before the metrics are read, or they would keep the old
    // height.
    PlaceSpacer();
    RefreshScrollMetrics();
}

// Moves the frame and the selection without a signal or a preview; callers that need these add
// them. A position out of range leaves the selection as it is.
void TQBKImageList::SelectImg(int index) {
    if (index < 1 || index > Count()) return;
    PlaceFrame(index);
    currentIndex_ = index;
}

void TQBKImageList::ShowSelectedPreview() { ShowPreview(Item(currentIndex_)); }

void TQBKImageList::SelectNone() {
    frame_->hide();
    currentIndex_ = 0;
}

// Copies the thumbnail into the floating image and lays it exactly over the original, in the owner
// window's coordinates. The copied tag is what later links a press or a drop to the thumbnail.
// During a drag it does nothing, or passing over another thumbnail would exchange the picture
// being dragged.
void TQBKImageList::ShowFloatingOver(TQBKImageItem* item) {
    QWidget* form = OwnerForm();
    if (!floatPanel_ || dragging_ || form == nullptr) return;
    floatImage_->tag_ = item->tag_;
    floatImage_->sourcePath_ = item->sourcePath_;
    floatImage_->quarterTurns_ = item->quarterTurns_;
    floatImage_->setPixmap(item->pixmap());
    floatImage_->resize(item->size());
    floatPanel_->setGeometry(QRect(item->mapTo(form, QPoint(0, 0)), item->size()));
    floatPanel_->show();
    floatPanel_->raise();
}

void TQBKImageList::ThumbClicked(TQBKImageItem* item) {
    const int index = item->tag_;
    if (index < 1 || index > Count()) {
        currentIndex_ = 0;
        return;
    }
    PlaceFrame(index);
    currentIndex_ = index;
    emit OnImgClick(index);
    // The thumbnail is looked up only after OnImgClick: if a handler shortened the list,
    // ShowPreview may get null, which it accepts. OnImgSelect follows once the preview is up.
    ShowPreview(Item(index));
    emit OnImgSelect(index);
}

void TQBKImageList::DoubleClicked(int index) {
    if (index < 1 || index > Count()) return;
    // The selection, with its preview and signal, comes before OnImgDblClick, so handlers find the
    // double-clicked picture current. It is not repeated when the picture is selected already.
    if (index != currentIndex_) {
        SelectImg(index);
        ShowPreview(Item(index));
        emit OnImgSelect(index);
    }
    emit OnImgDblClick(index);
}

// Handles three kinds of watched widgets: the floating image, which is pressed, dragged and
// dropped; its panel; and the thumbnails. Returning true keeps an event from the widget itself.
bool TQBKImageList::eventFilter(QObject* watched, QEvent* event) {
    if (floatImage_ != nullptr && watched == floatImage_) {
        // Null for events that are not mouse events; it is used only in the mouse cases below.
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (mouse->button() != Qt::LeftButton) return true;
            // The second press of a double-click began a drag: it is taken back.
            dragging_ = false;
            inside_ = false;
            floatPanel_->hide();
            DoubleClicked(floatImage_->tag_);
            return true;
        case QEvent::MouseButtonPress:
            if (dragging_ || mouse->button() != Qt::LeftButton) return true;
            inside_ = false;
            dragging_ = true;
            // Remembers where in the picture it was grabbed, so the same point stays under the
            // cursor during the drag.
            grabX_ = mouse->position().toPoint().x();
            grabY_ = mouse->position().toPoint().y();
            if (floatImage_->tag_ >= 1 && floatImage_->tag_ <= Count()) {
                ShowPreview(Item(floatImage_->tag_));
                SelectImg(floatImage_->tag_);
                emit OnImgSelect(currentIndex_);
            } else {
                currentIndex_ = 0;
            }
            return true;
        case QEvent::MouseMove: {
            if (!dragging_) return true;
            const QPoint at = mouse->position().toPoint();
            // The mouse position is relative to the image, which moves along, so only the distance
            // from the grab point is added. Grabbed at x = 10 and now at 15, a panel at 200 moves
            // to 205.
            floatPanel_->move(floatPanel_->x() + at.x() - grabX_, floatPanel_->y() + at.y() - grabY_);
            floatPanel_->repaint();
            // dropRect_ is in the owner window's coordinates, so the global position is converted
            // before the test; the release passes on the last result.
            if (QWidget* form = OwnerForm())
                inside_ = dropRect_.contains(form->mapFromGlobal(mouse->globalPosition().toPoint()));
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!dragging_) return true;
            // The drag is ended and the panel hidden before the signal, so a handler may change or
            // clear the list.
            dragging_ = false;
            floatPanel_->hide();
            emit OnImgDropEnd(inside_, floatImage_, grabY_, grabX_);
            return true;
        default:
            return false;
        }
    }
    if (floatPanel_ && watched == floatPanel_.data()) {
        // Leaving the floating image without pressing puts the list back under the cursor.
        if (event->type() == QEvent::Leave && !dragging_) floatPanel_->hide();
        return false;
    }
    auto* item = dynamic_cast<TQBKImageItem*>(watched);
    // Other widgets, such as content_, go on to QScrollArea, which watches its content for size
    // changes.
    if (item == nullptr || std::find(items_.begin(), items_.end(), item) == items_.end())
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        DoubleClicked(item->tag_);
        return true;
    }
    // With dragging on, a thumbnail only brings up the floating image; that image then covers it
    // and receives the presses.
    if (floatPanel_) {
        if (event->type() == QEvent::MouseMove) ShowFloatingOver(item);
        return false;
    }
    // Without dragging, a click counts at the release and only inside the thumbnail, so moving off
    // before letting go cancels it.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && item->rect().contains(mouse->position().toPoint()))
            ThumbClicked(item);
    }
    return false;
}

void TQBKImageList::leaveEvent(QEvent* event) {
    // Moving onto the floating image, which covers a thumbnail, is not leaving.
    if (floatPanel_ && !dragging_ && !floatPanel_->geometry().contains(
                                         floatPanel_->parentWidget()->mapFromGlobal(QCursor::pos())))
        floatPanel_->hide();
    QScrollArea::leaveEvent(event);
}

}  // namespace maker
