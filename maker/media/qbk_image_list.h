// TQBKImageList: the maker's grid of equally sized thumbnails with one selection frame, row
// scrolling driven by outside arrow buttons, an optional preview picture and an optional floating
// copy of a thumbnail that the user drags over the window; the host decides what a drop means.
#pragma once

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include <QProgressBar>

namespace maker {

// A plain rectangle outline (thumbnail border, selection frame); never takes the mouse.
class TQBKShape : public QWidget {
public:
    TQBKShape(QWidget* parent, QColor color, int penWidth);
    void SetColor(QColor color);
    QColor Color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    int penWidth_;
};

// One thumbnail, and the floating picture a drag carries: the picture stretched over the control,
// the full path of its source file, its 1-based position and the quarter turns it is shown with.
class TQBKImageItem : public QLabel {
    Q_OBJECT
public:
    explicit TQBKImageItem(QWidget* parent);
    const QString& SourcePath() const { return sourcePath_; }
    int Tag() const { return tag_; }
    int QuarterTurns() const { return quarterTurns_; }

private:
    friend class TQBKImageList;
    QString sourcePath_;
    int tag_ = 0;
    int quarterTurns_ = 0;   // clockwise, 0..3
    TQBKShape* border_ = nullptr;
};

class TQBKImageList : public QScrollArea {
    Q_OBJECT
public:
    // The right-hand strip where a scroll box would draw its vertical scroll bar; the list keeps it
    // empty and scrolls only through ScrollNext / ScrollPrior.
    static constexpr int kCoverStripWidth = 17;
    // Pen colour of every thumbnail's border (RGB 73, 145, 217).
    static const QColor kThumbBorderColor;
    // The selection colour the main window gives its lists (RGB 255, 200, 88).
    static const QColor kHostFrameColor;

    explicit TQBKImageList(QWidget* parent = nullptr);
    ~TQBKImageList() override;

    // Settings, written by the host before the first AddImg; every AddImg lays the list out again.
    int ImgCols = 3;
    int ImgRows = 5;
    int ImgWidth = 100;
    int ImgHeight = 100;
    std::uint8_t VSpace = 5;
    std::uint8_t HSpace = 5;
    // Thumbnails and the preview show a picture whole with its aspect ratio kept, centred on a
    // clear ground (a portrait photo stays upright and narrow); false stretches it over the
    // thumbnail, as a background that fills the page is shown.
    bool KeepAspect = true;

    // Writes the six layout settings at once (hosts configure their instance in one line).
    void Configure(int cols, int rows, int width, int height, std::uint8_t vSpace,
                   std::uint8_t hSpace);

    // Rectangle in the owner window's coordinates that counts as "inside" while dragging.
    void SetDropRect(const QRect& rect) { dropRect_ = rect; }
    QRect DropRect() const { return dropRect_; }
    // Optional picture outside the list that shows the selected thumbnail's picture. A QLabel is
    // filled by itself; any other picture widget needs show (a null picture clears it). The
    // picture is decoded at the widget's size; a QLabel without scaled contents keeps its shape.
    using PreviewShow = std::function<void(const QPixmap& picture)>;
    void SetPreviewImage(QWidget* preview, PreviewShow show = {});
    QWidget* PreviewImage() const { return preview_; }
    // Optional progress bar that a folder load drives.
    void SetLoadProgress(QProgressBar* progress) { progress_ = progress; }

    void SetShapeBorderColor(QColor color);
    QColor ShapeBorderColor() const;
    // True creates the floating drag image over the owner window (when the list has one and it
    // does not exist yet); false destroys it.
    void SetDragImage(bool on);
    bool DragImage() const { return floatPanel_ != nullptr; }

    // 1-based position of the selected thumbnail; 0 when nothing has been selected. It may name a
    // position that no longer exists after ClearImgs; every operation checks it against Count().
    int CurrentIndex() const { return currentIndex_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // Thumbnail at a 1-based position, or nullptr.
    TQBKImageItem* Item(int index) const;

    // Folder mode appends a thumbnail for every file of the folder matching "*.jpg;*.jpeg;*.bmp;
    // *.emf" in name order (an empty or missing folder lists the program's own folder) and keeps
    // the selection; files that cannot be decoded are left out. One-file mode appends the file
    // turned clockwise by rotation quarter turns (1..3 give a 100 x 100 rendering) and selects it;
    // a missing or undecodable file adds nothing. Answers the number of thumbnails added.
    int AddImg(const QString& path, bool isFolder, int rotation = 0);
    void MovePrior();
    void MoveNext();
    void DeleteCurrent();
    void ScrollNext();
    void ScrollPrior();
    void ShowDragImg(bool visible);
    // Redraws the selected thumbnail from its file: 0 quarter turns unturned, else turned by
    // quarterTurns (counter-clockwise when asked).
    void RotateCurrent(bool counterClockwise, int quarterTurns);
    void ClearImgs();
    void SelectImg(int index);
    // No thumbnail selected: the frame hidden, CurrentIndex 0.
    void SelectNone();
    // Shows the selected thumbnail's picture in the preview picture (a list that mirrors another
    // takes over its selection with SelectImg and this).
    void ShowSelectedPreview();

    // The file turned clockwise by r quarter turns, stretched into 100 x 100; null when the file is
    // missing or cannot be decoded.
    static QImage RenderRotated(const QString& file, int r);
    // The file decoded straight at size (stretched) and then turned clockwise by quarterTurns;
    // size is the size after turning. Null when it cannot be decoded.
    static QImage DecodePicture(const QString& file, QSize size, int quarterTurns = 0);
    // The file turned clockwise by quarterTurns and shrunk or grown to fit box with its aspect
    // ratio kept, centred on a transparent image of box's size; null when it cannot be decoded.
    static QImage FitPicture(const QString& file, QSize box, int quarterTurns = 0);

    // Run-time state that hosts and tests read.
    int ScrollPosition() const { return scrollPos_; }
    TQBKShape* SelectionFrame() const { return frame_; }
    QFrame* FloatingPanel() const { return floatPanel_; }
    TQBKImageItem* FloatingImage() const { return floatImage_; }
    bool IsInside() const { return inside_; }
    // Files of the last AddImg that matched but could not be decoded.
    const QStringList& SkippedFiles() const { return skipped_; }
    // Layout rule: top-left corner of thumbnail i (0-based) in the list's content.
    QPoint ItemPos(int i) const;

signals:
    // A drag ended: inside = the cursor lay in DropRect at the last move; dropImg carries the
    // source path and the 1-based index; posTop / posLeft are the grab offsets within the image.
    void OnImgDropEnd(bool ifIn, maker::TQBKImageItem* dropImg, int posTop, int posLeft);
    // A thumbnail was clicked while dragging is off.
    void OnImgClick(int index);
    // A thumbnail (or the floating drag image over it) was double-clicked; it is selected.
    void OnImgDblClick(int index);
    // The author selected a thumbnail: by a click, or by pressing on the floating drag image.
    // SelectImg and the list's own operations do not raise it.
    void OnImgSelect(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ApplyLayout();
    TQBKImageItem* CreateItem(int i, const QImage& picture, const QString& path, int quarterTurns);
    void DestroyItem(TQBKImageItem* item);
    void PlaceFrame(int index);
    void PlaceSpacer();
    void RefreshScrollMetrics();
    void ShowPreview(const TQBKImageItem* item);
    void ClearPreview();
    // The thumbnail of the file at the list's thumbnail size, by KeepAspect.
    QImage Thumbnail(const QString& file, int quarterTurns) const;
    void SwapWithNext(int a);
    void CopyContents(TQBKImageItem* from, TQBKImageItem* to);
    void ShowFloatingOver(TQBKImageItem* item);
    void ThumbClicked(TQBKImageItem* item);
    void DoubleClicked(int index);
    QWidget* OwnerForm() const;

    QWidget* content_;
    TQBKShape* frame_;
    std::vector<TQBKImageItem*> items_;
    QRect dropRect_;
    QPointer<QWidget> preview_;
    PreviewShow previewShow_;
    QPointer<QProgressBar> progress_;
    QPointer<QFrame> floatPanel_;
    TQBKImageItem* floatImage_ = nullptr;
    int currentIndex_ = 0;
    bool dragging_ = false;
    bool inside_ = false;
    int grabX_ = 0;
    int grabY_ = 0;
    // Cached scroll metrics: visible height, content height and position, in pixels.
    int barHeight_ = 0;
    int rangeMax_ = 0;
    int scrollPos_ = 0;
    // Bumped by ClearImgs so a folder load that lets input in stops when the list is cleared.
    int generation_ = 0;
    QStringList skipped_;
};

}  // namespace maker
