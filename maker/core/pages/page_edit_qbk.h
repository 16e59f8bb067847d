// PageControl page 3, "EditQBKFile": the page editor control QBKMakerCtl1 with the side notebook
// Notebook_TxtPage, the page strip and the floating tool bar.
#pragma once

#include <QPoint>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "maker_page.h"

class QLabel;
class QStackedWidget;

namespace platform {
class RegistryStore;
class TQBKMakerCtl;
}  // namespace platform

namespace maker {

class TImage;
class TTxtPageFont;
class TTxtPageImport;
class TTxtPageFlash;
class TTxtPageMagPicture;
class TTxtPageTools;
class TTxtPageSeal;
class TTxtPageAudio;
class TTxtPageVideo;
class TTxtPageTextBox;
class TQBKImageItem;
class TQBKImageList;
struct TInputBox;

class TPageEditQBKFile : public TMakerPage {
    Q_OBJECT

public:
    static constexpr int kEditorWidth = 880;
    static constexpr int kEditorHeight = 630;
    static constexpr int kSideWidth = 150;

    TPageEditQBKFile(TFrmMain& main, QWidget* parent = nullptr);
    ~TPageEditQBKFile() override;

    // Creates the page editor control by its class identifier in Panel_Editor, registering
    // moduleDir's control module first when the class has no module; 880 × 630, white. On
    // failure the panel names the reason and Editor() stays null.
    bool HostEditor(const platform::RegistryStore& store, const QString& moduleDir);
    platform::TQBKMakerCtl* Editor() const { return QBKMakerCtl1.get(); }

    QStackedWidget* Notebook_TxtPage;
    TTxtPageFont* TxtPageFont;            // 0 "字体选择"
    TTxtPageImport* TxtPageImport;        // 1 "导入TXT文档"
    TTxtPageFlash* TxtPageFlash;          // 2 "Flash"
    TTxtPageMagPicture* TxtPageMagPicture;  // 3 "杂志-图片选择"
    TTxtPageTools* TxtPageTools;          // 4 tools
    TTxtPageSeal* TxtPageSeal;            // 5 seals
    TTxtPageAudio* TxtPageAudio;          // 6 audio
    TTxtPageVideo* TxtPageVideo;          // 7 video
    TTxtPageTextBox* TxtPageTextBox;      // 8 text boxes
    QWidget* Panel_Editor;
    QWidget* Panel_SelectTools;   // the floating tool bar
    // Over the top of the editor while it shows Preview's sample text (not the author's book).
    QLabel* Lab_SamplePreview;
    void PlaceToolBar();          // its place on entering the editing step
    TImage* Image_ToolsBar;       // its background, the grip that moves it
    std::array<TsuiImageButton*, 6> Btn_SelectTools;  // tags 0 to 5
    QWidget* Panel_ImporteBOOKPic;
    QWidget* Panel_eBOOKImage;

    // Ends an audio recording in progress; the audio page installs it.
    std::function<void()> StopAudioRecording;

    // --- Floating tool bar
    void SelectToolsClick(int tag);
    // Hides the floating drag image of every thumbnail list of the main window.
    void HideDragImages();

    // --- Drops onto the editor
    // Connects the drop of each thumbnail list that puts things onto the pages; lists that do
    // not exist (yet) are left out. The main window calls it once its pages are built.
    void ConnectDrops();
    // The dropped item's top-left corner: the cursor in the editor's coordinates minus the grab
    // offsets, each cut to 16 bits; nothing when the cursor is outside the editor.
    std::optional<QPoint> DropCorner(int posTop, int posLeft) const;
    // Left edge of a cover picture: it fills the page of the cover spread being shown.
    int CoverLeft() const;
    // A cover picture of a text book: on the cover spreads only.
    void AddCoverPicture(const QString& path);
    // A new picture keeps its proportions (turned as the library turned it): it fits inside the
    // 100 × 100 a new picture is given, centred on centre and moved onto the page centre lies on.
    // Answers the rectangle it takes on the spread.
    static QRect PicturePlace(const QString& path, int quarterTurns, QPoint centre);
    // The library picture at index (1-based) placed centred on centre of the current spread.
    void PlaceLibraryPicture(int index, QPoint centre);
    // The centre of the page a double-clicked picture goes to: the cover's or the back cover's
    // page on those spreads, else the left page.
    QPoint CurrentPageCentre() const;
    void MagLibDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft);
    // A double-click on a library thumbnail: as a drop in the middle of the current page.
    void MagLibDblClick(int index);
    // Seals and captures: a picture of its own proportions in the 100 × 100 at the corner.
    void PictureDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft);
    void EditDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft);
    void SelectInputDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft);
    void CoverInputBoxDropEnd(TQBKImageItem* dropImg, int posTop, int posLeft);
    // A double-click on a text-box template: as a drop in the middle of the current page (a
    // cover's template on the cover spread only, as its drop).
    void SelectInputDblClick(int index);
    void CoverInputBoxDblClick(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateSelectTools();
    // The magazine's and the cover's text box of a template, its corner at at.
    void PlaceSelectInput(TQBKImageItem* item, QPoint at);
    void PlaceCoverInputBox(TQBKImageItem* item, QPoint at);
    // AddTextBox of a template picture at the corner with the given colours and font.
    void AddTextBoxAt(TQBKImageItem* dropImg, QPoint at, std::int32_t frmColor, std::int32_t bkColor,
                      const QString& fontName, std::uint32_t fontColor, int fontSize, int fontStyle,
                      int fontAlign);

    QPoint toolsGrab_;
    bool toolsMoving_ = false;
    std::unique_ptr<platform::TQBKMakerCtl> QBKMakerCtl1;
};

}  // namespace maker
