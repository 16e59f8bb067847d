// Mouse editing of the current page: presses select, and drags move, resize or rotate the
// selection through the page objects' own operations.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>

namespace editor {

class CQBKMakerCtlCtrl;
class CQBKObject;
class PlayerWindow;

// What the control does with the left button; the control forwards its mouse events here and
// the Flash player windows forward their presses and releases. Each step is dispatched to the
// selected object (MoveBy, ResizeBy, RotateTo) and the control repaints the rectangle the
// object answers.
class MouseTool {
public:
    enum DragMode : std::int16_t { kDragNone = 0, kDragMove = 1, kDragRotate = 2, kDragResize = 3 };

    explicit MouseTool(CQBKMakerCtlCtrl& control) : control_(control) {}

    // A left press at point (spread pixels).
    void Press(QPoint point);
    // The pointer moved to point, with or without the left button held.
    void Move(QPoint point, bool leftHeld);
    // The left button went up.
    void Release();

    // A left press in a player window: selects the Flash object showing in it and marks a
    // Flash drag. False when the window must not move or size itself (a Flash book).
    bool PressInPlayer(const PlayerWindow* window);
    // The left button went up in a player window.
    void ReleaseInPlayer();

    std::int16_t Mode() const { return dragMode_; }
    // The corner (1 to 4) during a resize; the pointer angle at the press during a rotation.
    std::int16_t HandleIndex() const { return handleIndex_; }
    QPoint LastPoint() const { return lastPoint_; }

private:
    // The topmost object of the current page's front run under point, or null.
    CQBKObject* FrontObjectAt(QPoint point) const;
    // Typing mode: opens the editor on the topmost text box whose text area holds point. False
    // when there is none.
    bool OpenTextBoxAt(QPoint point);
    // One step of the drag in progress towards point; answers the rectangle to repaint.
    QRect DragTo(QPoint point);

    CQBKMakerCtlCtrl& control_;
    QPoint lastPoint_;
    std::int16_t dragMode_ = kDragNone;
    std::int16_t handleIndex_ = 0;
    std::int16_t startRotation_ = 0;
    bool busy_ = false;  // a move step is being processed
    int gesture_ = 0;    // counts presses; names the drag in the undo history
};

}  // namespace editor
