// The base of every page object, and what drawing an object needs from the control.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>

class QPainter;

namespace editor {

// Kind codes of page objects; 2 and 3 are reserved and never created.
enum ObjectKind : std::int16_t {
    kKindNone = 0,
    kKindPicture = 1,
    kKindReserved2 = 2,
    kKindReserved3 = 3,
    kKindFlash = 4,
    kKindTextBlock = 5,
    kKindTextBox = 6,
};

// Link kinds of pictures and text.
enum LinkKind : std::int16_t {
    kLinkNone = 0,
    kLinkPage = 1,      // to a page of the book
    kLinkExternal = 2,  // to an address outside the book
};

// A Flash player window shown for a Flash object while its page is current. The control makes
// it; the document only keeps it and lets it go.
class PlayerWindow {
public:
    virtual ~PlayerWindow() = default;
    // Loads another movie into the window.
    virtual void LoadMovie(const QString& path) = 0;
    // Hides the window and disposes of it once the event in progress (if any) is done.
    virtual void Close() = 0;
};

struct PlayerWindowCloser {
    void operator()(PlayerWindow* window) const { window->Close(); }
};
using PlayerWindowPtr = std::unique_ptr<PlayerWindow, PlayerWindowCloser>;

// What an object's drawing asks of the control that shows it.
class DrawHost {
public:
    virtual ~DrawHost() = default;
    // A visible player window at rect (spread pixels) playing the movie.
    virtual PlayerWindowPtr CreatePlayerWindow(const QRect& rect, const QString& moviePath) = 0;
    // Starts the animation timer unless it runs already.
    virtual void StartAnimationTimer() = 0;
    // Time frame `frame` of a picture file for drawing at drawnSize (an empty size: the file's
    // own size); never smaller than drawnSize. A null image when it cannot be decoded.
    virtual QImage LoadPicture(const QString& path, int frame, QSize drawnSize) = 0;
};

// A link as pictures and text blocks carry it.
struct LinkFields {
    std::int16_t linkKind = kLinkNone;
    QString linkUrl;            // kind 2
    std::int16_t linkPage = 0;  // kind 1

    // Answers the kind; stores the page for kind 1 and the address for kind 2.
    std::int16_t Get(QString& url, std::int16_t& page) const;
    void Clear();
};

// A page object. Every operation of the base does nothing and answers 0, false or an empty
// rectangle, so a kind implements only what it supports. Coordinates are spread pixels; an
// invalid rectangle out of an operation is what must be repainted (empty: nothing).
class CQBKObject {
public:
    virtual ~CQBKObject() = default;

    // Draws the object on painter; clipRect is the part of the spread being repainted.
    virtual void Draw(QPainter& painter, const QRect& clipRect, DrawHost& host);
    virtual std::int16_t GetKind() const { return kKindNone; }
    // Turns the object so the pointer angle of point, taken at a press with the object at
    // startRotation and the pointer at startAngle, keeps its offset. Answers the pointer angle.
    virtual std::int16_t RotateTo(int startRotation, int startAngle, QPoint point,
                                  QRect& invalidRect);
    virtual bool HitTest(QPoint point) const;
    // Moves by delta; answers the rectangle to repaint.
    virtual QRect MoveBy(QPoint delta);
    // Drags corner cornerIndex (1 to 4) by delta; true when the size changed.
    virtual bool ResizeBy(int cornerIndex, QPoint delta, QRect& invalidRect);
    // The rotation zone (1 to 4) under point, or 0.
    virtual int HitRotateZone(QPoint point) const;
    // The corner handle (1 to 4) under point, or 0.
    virtual int HitCornerHandle(QPoint point) const;
    virtual void UpdateGeometry();
    virtual QRect GetBounds() const;
    virtual void DrawSelection(QPainter& painter) const;
    // Lets go of a window the object shows (Flash player windows).
    virtual void ReleaseWindow();
    virtual std::int16_t GetLink(QString& url, std::int16_t& page) const;
    virtual std::int16_t GetLinkKind() const;
    virtual void ClearLink();

protected:
    CQBKObject() = default;
};

}  // namespace editor
