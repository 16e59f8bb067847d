// The base of the pages of the main window's notebooks: each page owns its controls and
// handlers and reaches the program-wide values through the main window.
#pragma once

#include <QWidget>

class QLabel;

namespace maker {

class TFrmMain;
class TsuiImageButton;
class TQBKImageList;

class TMakerPage : public QWidget {
    Q_OBJECT

public:
    TMakerPage(TFrmMain& main, const char* name, QWidget* parent = nullptr);

protected:
    TFrmMain& Main() const { return main_; }
    // A label with its help keyword at (left, top), sized to width.
    QLabel* AddLabel(const char* name, const char* keyword, const QString& caption, int left,
                     int top, int width = 120);
    // A skinned picture button: keyword names its pictures, hint (may be empty) its hint.
    TsuiImageButton* AddButton(const char* name, const char* keyword, const QString& caption,
                               const QRect& geometry, const QString& hint = {});
    // The arrow pair under a thumbnail list, 24 × 24 each at (left, top) and 26 pixels further
    // right, on parent (this page when null): the left one (tag 0) scrolls the list back, the
    // right one (tag 1) on.
    void AddListArrows(TQBKImageList* list, const char* leftName, const char* rightName, int left,
                       int top, QWidget* parent = nullptr);

private:
    TFrmMain& main_;
};

}  // namespace maker
