// Notebook_TxtPage page 2: the Flash movie of a Flash book, and the picture-book panel with its
// ordered picture list, the preview over the editor and the moves of the list's items.
#pragma once

#include <QRect>
#include <QStringList>

#include "maker_page.h"

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace maker {

class TImage;

// Where a picture of the given size lands in a control, centred: at its own size when it fits,
// else shrunk to fit with its aspect ratio kept.
QRect PreviewPlacement(const QSize& picture, const QSize& control);
// Draws the picture file into the control by PreviewPlacement over a white canvas of the
// control's size, decoded at the size shown; false when the file is missing or does not decode,
// and then the canvas says that the picture cannot be shown (no earlier picture stays).
bool ShowPicturePreview(const QString& path, TImage* control);
// True when the file begins like a Flash movie ("FWS", "CWS" or "ZWS").
bool IsFlashMovie(const QString& path);

// Makes item the picture-book list's row of the picture at path (byte-exact): its name and folder
// as the author reads them, the path itself kept in the first column's Qt::UserRole.
void SetPictureBookItem(QTreeWidgetItem* item, const QString& path);

class TTxtPageFlash : public TMakerPage {
    Q_OBJECT

public:
    explicit TTxtPageFlash(TFrmMain& main, QWidget* parent = nullptr);

    // Creates the preview Image_eBOOKPreview filling panel (the picture-book panel over the editor).
    void AttachPreview(QWidget* panel);

    // The buttons, the list's selection, its pop-up menu and the Delete key call these.
    void ImportSwfClick();
    void ImporteBOOKPicClick();
    // The project's movie, handed to the editor.
    void ImportSwf(const QString& movie);
    // Appends the JPEG and BMP files of the folder (by name) to the list; nothing for a folder
    // that does not exist.
    void ImportPictureFolder(const QString& folder);
    void List_eBOOKPicLibClick();
    void MoveClick(int tag);  // 0 up, 1 down
    void PMenu_eBOOKLibPopup();
    void RemoveSelected();
    // Empties the list and the preview and sets the label to "0/0".
    void ResetPictureBook();

    // The pictures' full paths (folder + file name) in page order.
    QStringList PicturePaths() const;
    // The first selected item's index in list order, −1 when none is selected.
    int SelectedIndex() const;

    TsuiImageButton* Btn_ImportSwf;        // "ImportSwf"
    QWidget* Panel_ImporteBOOKPic;         // the picture-book panel, shown for picture books
    TsuiImageButton* Btn_ImporteBOOKPic;   // "ImporteBOOKPic"
    QTreeWidget* List_eBOOKPicLib;         // file name, folder
    TsuiImageButton* Btn_eBOOKMoveUp;      // "eBOOKMoveUp" (list words, not layer words), tag 0
    TsuiImageButton* Btn_eBOOKMoveDown;    // "eBOOKMoveDown", tag 1
    QLabel* Lab_eBOOKPageNOa;              // "position/count"
    QMenu* PMenu_eBOOKLib;  // the picture-book list's pop-up menu
    QAction* N1;            // move to front, tag 0
    QAction* N2;            // move to back, tag 1
    QAction* N3;            // remove the selected pictures
    TImage* Image_eBOOKPreview = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPosition(int position);
    void SelectOnly(int index);

    bool quiet_ = false;  // selection set by code: no preview from the selection handler
};

}  // namespace maker
