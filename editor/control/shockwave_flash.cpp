/*
 * Lets the left mouse button drag a player window about or size it by its corners. A press goes to
 * the control's mouse tool first, and only when the tool accepts it are the start geometry, the
 * global press point and the kind of drag stored. Moves then work out the geometry from those
 * stored values, and the release tells the tool and ends the drag. With no button down, moves only
 * choose the cursor.
 */
#include "shockwave_flash.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <algorithm>

#include "control/qbk_maker_ctl_ctrl.h"

namespace editor {
namespace {

constexpr std::int16_t kFlashBook = 3;

}  // namespace

CShockwaveFlash::CShockwaveFlash(CQBKMakerCtlCtrl* control)
    : platform::FlashPlayer(control), control_(control) {
    // Moves without a button show what a press would do.
    setMouseTracking(true);
}

// The first match wins, so in a window smaller than one corner square every point sizes from the
// top left. Edges between the corners move the window.
CShockwaveFlash::Loop CShockwaveFlash::LoopAt(QPoint point) const {
    const bool left = point.x() < kCornerSquare;
    const bool right = point.x() >= width() - kCornerSquare;
    const bool top = point.y() < kCornerSquare;
    const bool bottom = point.y() >= height() - kCornerSquare;
    if (left && top) return Loop::SizeTopLeft;
    if (right && top) return Loop::SizeTopRight;
    if (right && bottom) return Loop::SizeBottomRight;
    if (left && bottom) return Loop::SizeBottomLeft;
    return Loop::Move;
}

// delta is the whole distance since the press, applied to the start geometry. Steps therefore
// never add up, and a side stopped at the minimum follows the pointer again once it comes back.
QRect CShockwaveFlash::LoopGeometry(QPoint delta) const {
    QRect g = startGeometry_;
    switch (loop_) {
        case Loop::Move:
            return g.translated(delta);
        case Loop::SizeTopLeft:
            // QRect's right() is left plus width minus 1, hence the 1 in these limits. With left
            // 100 and width 50, right() is 149 and left stops at 150 - kMinimumSide, leaving
            // exactly the minimum width.
            g.setLeft(std::min(g.left() + delta.x(), g.right() + 1 - kMinimumSide));
            g.setTop(std::min(g.top() + delta.y(), g.bottom() + 1 - kMinimumSide));
            break;
        case Loop::SizeTopRight:
            g.setRight(std::max(g.right() + delta.x(), g.left() + kMinimumSide - 1));
            g.setTop(std::min(g.top() + delta.y(), g.bottom() + 1 - kMinimumSide));
            break;
        case Loop::SizeBottomRight:
            g.setRight(std::max(g.right() + delta.x(), g.left() + kMinimumSide - 1));
            g.setBottom(std::max(g.bottom() + delta.y(), g.top() + kMinimumSide - 1));
            break;
        case Loop::SizeBottomLeft:
            g.setLeft(std::min(g.left() + delta.x(), g.right() + 1 - kMinimumSide));
            g.setBottom(std::max(g.bottom() + delta.y(), g.top() + kMinimumSide - 1));
            break;
        case Loop::None:
            break;
    }
    return g;
}

void CShockwaveFlash::ShowCursorFor(QPoint point) {
    switch (LoopAt(point)) {
        case Loop::SizeTopLeft:
        case Loop::SizeBottomRight:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case Loop::SizeTopRight:
        case Loop::SizeBottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            break;
        default:
            setCursor(Qt::PointingHandCursor);
            break;
    }
}

// Nothing escapes the input handlers.
void CShockwaveFlash::mousePressEvent(QMouseEvent* event) {
    // The right button is swallowed: no context menu, and the control never sees it.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    try {
        platform::FlashPlayer::mousePressEvent(event);
        // Accepted again because the base handler may have ignored the event, which would pass it
        // on to the parent.
        event->accept();
        if (control_ == nullptr || !control_->Mouse().PressInPlayer(this)) return;
        lastPoint_ = event->position().toPoint();
        // Global, because window coordinates shift as the window itself moves under the pointer.
        pressGlobal_ = event->globalPosition().toPoint();
        startGeometry_ = geometry();
        moving_ = true;
        loop_ = LoopAt(lastPoint_);
        if (loop_ != Loop::Move) ShowCursorFor(lastPoint_);
    } catch (...) {
    }
}

void CShockwaveFlash::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    try {
        if (moving_ && loop_ != Loop::None && (event->buttons() & Qt::LeftButton)) {
            setGeometry(LoopGeometry(event->globalPosition().toPoint() - pressGlobal_));
            return;
        }
        if (event->buttons() != Qt::NoButton || control_ == nullptr) return;
        if (control_->Selection() != nullptr && control_->BookKind() != kFlashBook)
            ShowCursorFor(event->position().toPoint());
        else
            unsetCursor();
    } catch (...) {
    }
}

void CShockwaveFlash::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    try {
        // The tool hears of every left release, even after a press it refused.
        if (control_ != nullptr) control_->Mouse().ReleaseInPlayer();
        moving_ = false;
        loop_ = Loop::None;
        platform::FlashPlayer::mouseReleaseEvent(event);
        event->accept();
    } catch (...) {
    }
}

void CShockwaveFlash::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace editor
