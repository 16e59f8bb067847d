// The Flash player child window the control shows for a Flash object of the current page.
#pragma once

#include <QPoint>
#include <QRect>

#include "document/qbk_object.h"
#include "platform/qt/flash_player.h"

namespace editor {

class CQBKMakerCtlCtrl;

// A press selects the movie's object and starts a move or size of the window itself: pressed
// in one of the four 20 × 20 corner squares it sizes from that corner, anywhere else it moves.
// The window follows the pointer until the release; the object keeps the position and size it
// was added with, so the window comes back there when its page is shown again. The right button
// is swallowed.
class CShockwaveFlash : public platform::FlashPlayer, public PlayerWindow {
    Q_OBJECT

public:
    static constexpr int kCornerSquare = 20;
    // Sizing never makes the window smaller than its corner squares.
    static constexpr int kMinimumSide = kCornerSquare;

    // What a left press at a point of the window starts.
    enum class Loop { None, Move, SizeTopLeft, SizeTopRight, SizeBottomRight, SizeBottomLeft };

    explicit CShockwaveFlash(CQBKMakerCtlCtrl* control);

    void LoadMovie(const QString& path) override { SetMovie(path); }
    // Deleting later lets a window be let go from inside its own event handler.
    void Close() override {
        hide();
        deleteLater();
    }

    // The loop a press at point (window pixels) starts.
    Loop LoopAt(QPoint point) const;
    bool Moving() const { return moving_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The window's geometry after the pointer moved by delta since the press.
    QRect LoopGeometry(QPoint delta) const;
    // The cursor over point: the sizing cursors over the corner squares, the hand elsewhere.
    void ShowCursorFor(QPoint point);

    CQBKMakerCtlCtrl* control_;
    QPoint lastPoint_;     // the press, in the window
    QPoint pressGlobal_;   // the press, on the screen
    QRect startGeometry_;  // the window's geometry at the press
    bool moving_ = false;
    Loop loop_ = Loop::None;
};

}  // namespace editor
