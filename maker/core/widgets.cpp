/*
 * Draws the maker's picture buttons, pictures and colour panels, and converts between Windows
 * colour values and QColor. Buttons and images can take a picture as a file name: the size is read
 * at once for the layout, and the pixels are decoded when a paint or a caller first asks for them.
 * The pending file name marks that state, so setting a picture directly must clear it. A button's
 * mouse state picks the picture to paint, and without one it draws a shaded box with a caption.
 * Keywords and tags are kept as dynamic Qt properties, so they work on any QObject.
 */
#include "widgets.h"
#include "media/file_names.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>

namespace maker {

QString HelpKeyword(const QObject* component) {
    return component->property("HelpKeyword").toString();
}
void SetHelpKeyword(QObject* component, const QString& keyword) {
    component->setProperty("HelpKeyword", keyword);
}
// A component without the property answers 0, the same as one tagged 0.
int TagOf(const QObject* component) { return component->property("Tag").toInt(); }
void SetTag(QObject* component, int tag) { component->setProperty("Tag", tag); }

// The bytes run blue, green, red from the top: 14459235 is 0xDCA163 and gives red 0x63, green
// 0xA1, blue 0xDC. The highest byte is ignored.
QColor ColorOfRef(std::uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}
QProgressBar* NewGauge(QWidget* parent, const char* name, const QRect& geometry) {
    auto* gauge = Named(new QProgressBar(parent), name);
    gauge->setTextVisible(false);
    gauge->setGeometry(geometry);
    gauge->setStyleSheet(QStringLiteral("QProgressBar { background: #b8b8b8; border: none; }"
                                        "QProgressBar::chunk { background: #63a1dc; }"));
    return gauge;
}

// The reverse of ColorOfRef; alpha is dropped, so a translucent colour comes back opaque.
std::uint32_t ColorRefOf(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

TsuiImageButton::TsuiImageButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TsuiImageButton::SetPicture(Picture which, const QPixmap& picture) {
    (which == Picture::Normal ? normal_ : which == Picture::Over ? over_ : pressed_) = picture;
    // A file name still waiting must go, or PictureOf would later decode it over the picture just
    // set.
    if (which == Picture::Normal) normalFile_.clear();
    if (which == Picture::Over) overFile_.clear();
    if (which == Picture::Pressed) pressedFile_.clear();
    if (which == Picture::Normal && !picture.isNull()) resize(picture.size());
    NameForAssistiveTools();
    update();
}

void TsuiImageButton::NameForAssistiveTools() {
    // A button that shows a picture (or no caption) is named by its hint, in the interface
    // language; a caption drawn in words names its button by itself.
    if (!normal_.isNull() || !normalFile_.isEmpty() || text().isEmpty()) setAccessibleName(hint_);
}

// Const for the callers, yet the first call decodes the file into the mutable pixmap. The name is
// cleared even when decoding gives a null picture, so a bad file is not read again at every paint.
QPixmap TsuiImageButton::PictureOf(Picture which) const {
    QPixmap& picture = which == Picture::Normal ? normal_ : which == Picture::Over ? over_ : pressed_;
    QString& file = which == Picture::Normal ? normalFile_ : which == Picture::Over ? overFile_ : pressedFile_;
    if (!file.isEmpty()) {
        picture = QPixmap::fromImage(ReadPicture(file));
        file.clear();
    }
    return picture;
}

bool TsuiImageButton::LoadPicture(Picture which, const QString& path) {
    const QSize size = PictureSizeOf(path);  // by the bytes of its name
    if (!size.isValid()) return false;
    (which == Picture::Normal ? normal_ : which == Picture::Over ? over_ : pressed_) = QPixmap();
    (which == Picture::Normal ? normalFile_ : which == Picture::Over ? overFile_ : pressedFile_) = path;
    // The other two pictures never change the button's size; they are stretched over it when
    // painted.
    if (which == Picture::Normal) {
        normalSize_ = size;
        resize(size);
        NameForAssistiveTools();
    }
    update();
    return true;
}

void TsuiImageButton::SetHint(const QString& hint) {
    hint_ = hint;
    setToolTip(hint);
    NameForAssistiveTools();
}

// Pressed or checked goes before hover, and a state without a picture falls through to the next: a
// held button with just an over picture shows Over while pointed at. Each picture is asked for
// when its state applies, which keeps unused ones undecoded. Normal is answered even when it is
// null, and paintEvent then draws the built-in look.
TsuiImageButton::Picture TsuiImageButton::Showing() const {
    if ((isDown() || isChecked()) && !PictureOf(Picture::Pressed).isNull()) return Picture::Pressed;
    if (hovered_ && !PictureOf(Picture::Over).isNull()) return Picture::Over;
    return Picture::Normal;
}

QSize TsuiImageButton::sizeHint() const {
    // Before decoding normal_ is still null, so the size from the file's header is used.
    if (!normalFile_.isEmpty()) return normalSize_;
    if (!normal_.isNull()) return normal_.size();
    // The caption gets 20 pixels of room and the button at least 60: a caption 30 wide gives 60,
    // one 70 wide gives 90.
    return QSize(qMax(60, fontMetrics().horizontalAdvance(text()) + 20), 26);
}

void TsuiImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap picture = PictureOf(Showing());
    if (!picture.isNull()) {
        if (!isEnabled()) painter.setOpacity(0.35);  // a button that cannot act now looks faded
        painter.drawPixmap(rect(), picture);
        return;
    }
    // The built-in look: a rounded, softly shaded button with the caption.
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the one-pixel outline runs through pixel centres and stays
    // sharp under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    const bool down = isDown() || isChecked();
    const QColor top = down ? QColor(0x9c, 0xc3, 0xe6) : hovered_ ? QColor(0xf2, 0xf8, 0xff)
                                                                  : QColor(0xfa, 0xfb, 0xfd);
    const QColor bottom = down ? QColor(0xbf, 0xd9, 0xf2) : QColor(0xd9, 0xe4, 0xf0);
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    painter.setBrush(shade);
    painter.setPen(isEnabled() ? QColor(0x7a, 0x96, 0xb4) : QColor(0xb0, 0xb0, 0xb0));
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(isEnabled() ? QColor(0x1e, 0x32, 0x4b) : QColor(0x90, 0x90, 0x90));
    // With neither picture nor caption the hint is drawn, so the button can still be told apart.
    QString caption = text().isEmpty() ? hint_ : text();
    caption = fontMetrics().elidedText(caption, Qt::ElideRight, width() - 6);
    painter.drawText(rect(), Qt::AlignCenter, caption);
}

void TsuiImageButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TsuiImageButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Without tracking Qt reports moves just while a mouse button is held, and MouseMoved would stay
// silent on plain pointing.
TImage::TImage(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    pictureFile_.clear();
    // A null picture leaves the size alone, so Clear() empties the widget without collapsing it.
    if (autoSize_ && !picture.isNull()) resize(picture.size());
    update();
}

// Decodes a waiting file once, as PictureOf does for the button.
const QPixmap& TImage::Picture() const {
    if (!pictureFile_.isEmpty()) {
        picture_ = QPixmap::fromImage(ReadPicture(pictureFile_));
        pictureFile_.clear();
    }
    return picture_;
}

bool TImage::LoadPicture(const QString& path) {
    // Decoded at once, so unlike LoadPictureWhenShown it also answers false for a file with a good
    // header but unreadable pixels.
    const QImage picture = ReadPicture(path);  // by the bytes of its name
    if (picture.isNull()) return false;
    SetPicture(QPixmap::fromImage(picture));
    return true;
}

bool TImage::LoadPictureWhenShown(const QString& path) {
    const QSize size = PictureSizeOf(path);  // by the bytes of its name
    if (!size.isValid()) return false;
    picture_ = QPixmap();
    pictureFile_ = path;
    if (autoSize_) resize(size);
    update();
    return true;
}

void TImage::paintEvent(QPaintEvent*) {
    // This call also decodes a waiting file, so it must come before the lines below, which read
    // picture_ directly.
    if (Picture().isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!keepAspect_) {
        painter.drawPixmap(rect(), picture_);
        return;
    }
    // A 200×100 picture in a 100×100 widget is fitted to 100×50 and placed 25 pixels from the top.
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect place(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(place, picture_);
}

// The event belongs to Qt and ends with this handler, so a receiver must use it during the signal
// and not keep it.
void TImage::mouseMoveEvent(QMouseEvent* event) { emit MouseMoved(event); }
// QWidget's own handler would ignore the press and let it pass on to the parent.
void TImage::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TImage::mouseReleaseEvent(QMouseEvent* event) { emit MouseReleased(event); }

TColorPanel::TColorPanel(QWidget* parent) : QWidget(parent) {}

void TColorPanel::SetColor(std::uint32_t color) {
    color_ = color & 0x00FFFFFF;
    update();
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the panel calls the click off, as with ordinary buttons.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
    QWidget::mouseReleaseEvent(event);
}

void TColorPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorOfRef(color_));
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace maker
