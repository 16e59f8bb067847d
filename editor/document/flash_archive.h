// A Flash movie on a page: shown in a player window while its page is current.
#pragma once

#include "qbk_object.h"

namespace editor {

// A Flash object has no selection frame, no handles and no link. Its player window is a real
// child window of the control, made when the page is drawn and let go whenever the page is
// left; the object keeps where it was added and what it plays to make the window again.
class CFlashArchive : public CQBKObject {
public:
    std::int16_t x = 0, y = 0, width = 0, height = 0;
    QString moviePath;
    PlayerWindowPtr playerWindow;

    void Draw(QPainter& painter, const QRect& clipRect, DrawHost& host) override;
    std::int16_t GetKind() const override { return kKindFlash; }
    void ReleaseWindow() override { playerWindow.reset(); }

    QRect Rect() const { return QRect(x, y, width, height); }
};

}  // namespace editor
