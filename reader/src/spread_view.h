// Draws one two-page spread of the open book, scaled to the widget (zoom 1 fits it in).
#pragma once

#include <QImage>
#include <QWidget>

#include "reader_book.h"

namespace reader {

// The spread books are made for, in its own pixels.
constexpr int kSpreadWidth = 880;
constexpr int kSpreadHeight = 630;

// A stand-in cover for a book without one: its name, author and kind on a coloured card.
QImage MakeCard(const BookSummary& summary, QSize size);

// Draws spread `index` of book into target (keeping the spread's proportions, centred);
// highlight marks text characters [start, start + length) of a text book.
void DrawSpread(QPainter& painter, ReaderBook& book, int index, const QRectF& target,
                int highlightStart = -1, int highlightLength = 0);

class SpreadView : public QWidget {
    Q_OBJECT

public:
    explicit SpreadView(QWidget* parent = nullptr);

    void SetBook(ReaderBook* book);
    void SetSpread(int index);
    int Spread() const { return spread_; }
    void SetHighlight(int start, int length);

    // 1 fits the spread into the view; larger values grow the widget inside its scroll area.
    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);
    // The size the widget needs at the current zoom within an area of viewport.
    void FitTo(QSize viewport);

signals:
    // A click on the left (true) or right half of the spread.
    void HalfClicked(bool left);
    // The wheel turned: positive forward (towards the reader: next page).
    void Wheeled(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QRectF SpreadRect() const;

    ReaderBook* book_ = nullptr;
    int spread_ = 0;
    int highlightStart_ = -1;
    int highlightLength_ = 0;
    double zoom_ = 1.0;
    QSize viewport_;
    int wheelRemainder_ = 0;
};

}  // namespace reader
