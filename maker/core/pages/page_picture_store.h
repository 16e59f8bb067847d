// PageControl page 2, "PictureStoreHouse": the magazine's picture library. The project's picture
// list, this page's thumbnails and their mirror beside the editor (QBKImageList_MagLib) always
// show the same pictures in the same order with the same selection.
#pragma once

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

#include "maker_page.h"

class QComboBox;
class QFileSystemModel;
class QTimer;
class QTreeView;

namespace maker {

class TFrm_Prompt;
class TImage;
class TQBKImageList;

class TPagePictureStoreHouse : public TMakerPage {
    Q_OBJECT

public:
    TPagePictureStoreHouse(TFrmMain& main, QWidget* parent = nullptr);

    // The folder the tree shows.
    void SetRootPath(const QString& folder);
    // Where the tree opens the first time the page shows: the folder pictures were last added
    // from ([PictureLibrary] LastFolder of the written config.ini) while it exists, else the
    // user's picture folder, else home.
    QString StartFolder() const;
    // Remembers the folder pictures were added from for the next start.
    void RememberFolder(const QString& folder);
    // Where pictures can be: the home folder, the standard picture folder and every mounted
    // volume (USB sticks, other disks, phones), each once, as (caption, folder).
    QList<QPair<QString, QString>> Places() const;
    // Brings Cmb_Places up to date with the mounted volumes, keeping the chosen place while it is
    // there; a timer calls it while the page shows, so a stick plugged in appears by itself.
    void RefreshPlaces();
    // Where the mounted volumes come from (their root folders); tests hand in their own.
    using VolumeSource = std::function<QStringList()>;
    static VolumeSource SetVolumeSource(VolumeSource source);
    // The mounted volumes' root folders a user keeps files on (no system or memory file systems).
    static QStringList MountedVolumes();
    // The path selected in SelectPath, empty for none; SelectFile selects one (tests, hosts).
    QString SelectedPath() const;
    void SelectFile(const QString& path);
    // Empties both thumbnail lists and the preview (the project was discarded).
    void ClearLibrary();
    // The progress window of a folder add (made on first use).
    TFrm_Prompt* Prompt();
    // Joins the selection of the mirror beside the editor to this page's (the main window calls
    // it once both pages exist).
    void ConnectMirror();

    // Handlers.
    void Btn_AddPicToLibraryClick();
    void Btn_DeleteFromLibClick();
    void Btn_MoveToFrontClick();
    void Btn_MoveToBackClick();
    // Tag 0 turns left, tag 1 right.
    void RotateClick(int tag);
    void QBKImageList_TagImgClick(int index);

    QComboBox* Cmb_Places;  // the place the tree shows
    QTimer* PlacesTimer;
    QTreeView* SelectPath;
    QFileSystemModel* SelectPathModel;
    TQBKImageList* QBKImageList_Tag;
    TImage* Image_PictureLibPreview;
    TsuiImageButton* Btn_AddPicToLibrary;
    TsuiImageButton* Btn_DeleteFromLib;
    TsuiImageButton* Btn_MoveToFront;
    TsuiImageButton* Btn_MoveToBack;
    TsuiImageButton* Btn_RotateRight;
    TsuiImageButton* Btn_RotateLeft;
    TsuiImageButton* Btn_LibArrowLeft;
    TsuiImageButton* Btn_LibArrowRight;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TQBKImageList& MagLib() const;
    // The selected picture's project index (the mirror made to select it too); -1 for none.
    int SelectedPicture();
    // Adds one picture file to the project and both lists; false when it was left out.
    bool AddOnePicture(const QString& file);

    TFrm_Prompt* prompt_ = nullptr;
    // Roots the tree at the place holding the folder and opens the folder in it.
    void OpenAt(const QString& folder);
    bool rootChosen_ = false;  // the tree was pointed somewhere: the first showing keeps it
};

}  // namespace maker
