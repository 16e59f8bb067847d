// The maker's small widget classes: the skinned picture button, the picture, and the
// properties every component carries (its help keyword and its integer tag).
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

class QProgressBar;

namespace maker {

// The key of a component's text and skin pictures (its "HelpKeyword"), and its integer "Tag".
QString HelpKeyword(const QObject* component);
void SetHelpKeyword(QObject* component, const QString& keyword);
int TagOf(const QObject* component);
void SetTag(QObject* component, int tag);

// Names the widget (objectName, as the component is called) and sets its help keyword.
template <class W>
W* Named(W* widget, const char* name, const QString& keyword = {}) {
    widget->setObjectName(QString::fromLatin1(name));
    if (!keyword.isEmpty()) SetHelpKeyword(widget, keyword);
    return widget;
}

// A picture button with a normal, a mouse-over and a pressed picture; a normal picture sizes
// the button to itself. Without pictures it draws a plain rounded button with its caption, so a
// missing skin still leaves a usable button.
class TsuiImageButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TsuiImageButton(QWidget* parent = nullptr);

    enum class Picture { Normal, Over, Pressed };
    void SetPicture(Picture which, const QPixmap& picture);
    QPixmap PictureOf(Picture which) const;
    // Loads a picture from a file; false (and the picture unchanged) when it cannot be read.
    // Pictures are decoded when first shown (the normal one sizes the button from the file's
    // header at once): most buttons of a window sit on pages not shown yet, and most are never
    // pointed at before it is closed.
    bool LoadPicture(Picture which, const QString& path);
    // The hint shown over the button (the tool tip), empty for none.
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    // The picture the button shows at this moment.
    Picture Showing() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void NameForAssistiveTools();

    mutable QPixmap normal_;
    mutable QString normalFile_;  // the normal picture's file until decoded
    QSize normalSize_;            // and its size, from the file's header
    mutable QPixmap over_;
    mutable QPixmap pressed_;
    mutable QString overFile_;  // the over and pressed pictures' files until decoded
    mutable QString pressedFile_;
    QString hint_;
    bool hovered_ = false;
};

// A picture. With AutoSize (the default) a loaded picture sizes the widget to itself; without,
// the picture is stretched over the widget. Empty, it paints nothing, so the window's own
// background shows through.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);
    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const;
    // Loads a picture from a file; false (and the picture unchanged) when it cannot be read.
    bool LoadPicture(const QString& path);
    // The same for a picture of the program's own (a skin): its size is read at once (the
    // widget takes it with AutoSize), the picture itself is decoded when first painted or
    // asked for, so the pictures of pages not shown yet cost the start nothing.
    bool LoadPictureWhenShown(const QString& path);
    void Clear() { SetPicture(QPixmap()); }
    void SetAutoSize(bool on) { autoSize_ = on; }
    // Draws the picture whole with its shape kept, centred, instead of filling the widget.
    void SetKeepAspect(bool on) {
        keepAspect_ = on;
        update();
    }

signals:
    void MouseMoved(QMouseEvent* event);
    void MouseReleased(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    mutable QPixmap picture_;
    mutable QString pictureFile_;  // the loaded picture's file until decoded
    bool autoSize_ = true;
    bool keepAspect_ = false;
};

// A panel showing one colour (a colour swatch of the text-box tools).
class TColorPanel : public QWidget {
    Q_OBJECT

public:
    explicit TColorPanel(QWidget* parent = nullptr);
    // A Windows colour value (red in the low byte).
    std::uint32_t Color() const { return color_; }
    void SetColor(std::uint32_t color);

signals:
    // A left click on the panel (the host opens its colour dialog).
    void Clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::uint32_t color_ = 0;
};

// The maker's gauge: a plain bar without text, blue (14459235) on grey (12105912), named as the
// component is called.
QProgressBar* NewGauge(QWidget* parent, const char* name, const QRect& geometry);

// Windows colour value (0x00BBGGRR) to and from QColor.
QColor ColorOfRef(std::uint32_t colorRef);
std::uint32_t ColorRefOf(const QColor& color);

}  // namespace maker
